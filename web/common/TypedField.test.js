import { jsx as _jsx } from "react/jsx-runtime";
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TypedField } from './TypedField';
import { parseTypedDate } from './typedDate';
function DateField({ onStore }) {
    const [value, setValue] = useState('2020-01-02');
    return (_jsx(TypedField, { "aria-label": "\u62CD\u6444\u65E5\u671F", value: value, parse: parseTypedDate, onChange: (v) => {
            setValue(v);
            onStore(v);
        } }));
}
describe('TypedField', () => {
    afterEach(cleanup);
    it('keeps a date typed key by key, stores it once readable, and shows the stored form on leaving', () => {
        const stored = vi.fn();
        render(_jsx(DateField, { onStore: stored }));
        const field = screen.getByLabelText('拍摄日期');
        for (const text of ['2', '2024', '2024/5', '2024/5/']) {
            fireEvent.change(field, { target: { value: text } });
            expect(field.value).toBe(text);
        }
        expect(stored).not.toHaveBeenCalled();
        expect(field.getAttribute('aria-invalid')).toBe('true');
        fireEvent.change(field, { target: { value: '2024/5/1' } });
        expect(stored).toHaveBeenLastCalledWith('2024-05-01');
        fireEvent.blur(field);
        expect(field.value).toBe('2024-05-01');
    });
    it('an unreadable text left behind stores nothing and shows the stored value again', () => {
        const stored = vi.fn();
        render(_jsx(DateField, { onStore: stored }));
        const field = screen.getByLabelText('拍摄日期');
        fireEvent.change(field, { target: { value: '2024-02-30' } });
        fireEvent.blur(field);
        expect(stored).not.toHaveBeenCalled();
        expect(field.value).toBe('2020-01-02');
    });
});
