// The spinners of the AI erase and background-removal pages turn by one
// keyframe rule, added to the document once.
const RULE_ID = 'airemove-spin-style';
export function ensureSpinRule() {
    if (typeof document === 'undefined' || document.getElementById(RULE_ID))
        return;
    const style = document.createElement('style');
    style.id = RULE_ID;
    style.textContent = '@keyframes airemove-spin { from { transform: rotate(0deg); } to { transform: rotate(360deg); } }';
    document.head.appendChild(style);
}
