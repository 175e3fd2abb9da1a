// The computer's font families for the font menus, asked for on first use.
import { useCallback, useState } from 'react';
import { queryLocalFonts } from '../../framework/fonts';
import { queryLocalFontFamilies } from '../fills';
export function useLocalFonts() {
    const [families, setFamilies] = useState([]);
    const request = useCallback(() => {
        queryLocalFontFamilies(setFamilies, () => queryLocalFonts());
    }, []);
    return { families, request };
}
