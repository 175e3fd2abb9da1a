// The computer's font families for the font menus, asked for on first use.
import { useCallback, useState } from 'react';
import { queryLocalFonts } from '../../framework/fonts';
import { queryLocalFontFamilies } from '../fills';

export function useLocalFonts(): { families: string[]; request: () => void } {
  const [families, setFamilies] = useState<string[]>([]);
  const request = useCallback(() => {
    queryLocalFontFamilies(setFamilies, () => queryLocalFonts());
  }, []);
  return { families, request };
}
