import { useEffect, useRef, useState } from 'react';
const isSpace = (e) => e.code === 'Space' || e.key === ' ' || e.key === 'Spacebar';
/** Whether a key press goes to text entry, where Space and shortcuts belong to the field. */
export function isTypingTarget(target) {
    if (!(target instanceof HTMLElement))
        return false;
    return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}
/** Whether Space is held (for hand panning), outside text entry. */
export function useSpaceHeld(enabled) {
    const [spaceHeld, setSpaceHeld] = useState(false);
    const spaceHeldRef = useRef(false);
    useEffect(() => {
        const set = (v) => {
            spaceHeldRef.current = v;
            setSpaceHeld(v);
        };
        if (!enabled) {
            set(false);
            return undefined;
        }
        const down = (e) => {
            if (!isSpace(e) || isTypingTarget(e.target))
                return;
            // Swallowed so the page does not scroll and a focused button is not pressed.
            e.preventDefault();
            if (!e.repeat)
                set(true);
        };
        const up = (e) => {
            if (isSpace(e))
                set(false);
        };
        const blur = () => set(false);
        window.addEventListener('keydown', down);
        window.addEventListener('keyup', up);
        window.addEventListener('blur', blur);
        return () => {
            window.removeEventListener('keydown', down);
            window.removeEventListener('keyup', up);
            window.removeEventListener('blur', blur);
        };
    }, [enabled]);
    return { spaceHeld, spaceHeldRef };
}
