import { jsx as _jsx } from "react/jsx-runtime";
import { useState } from 'react';
/**
 * A text field for a value typed in a fixed form (a date, a time): what the
 * user types stays as typed, each readable text is stored at once, and
 * leaving the field shows the stored value again.
 */
export function TypedField({ value, parse, onChange, placeholder, className, 'aria-label': label }) {
    const [typed, setTyped] = useState(null);
    const invalid = typed !== null && typed.trim() !== '' && parse(typed) === null;
    return (_jsx("input", { type: "text", inputMode: "numeric", className: `${className ?? ''}${invalid ? ' typed-invalid' : ''}`, "aria-label": label, "aria-invalid": invalid || undefined, placeholder: placeholder, value: typed ?? value, onChange: (e) => {
            setTyped(e.target.value);
            const parsed = parse(e.target.value);
            if (parsed !== null)
                onChange(parsed);
        }, onBlur: () => setTyped(null) }));
}
