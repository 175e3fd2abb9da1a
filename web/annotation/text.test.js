import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { TextMeasure, fallbackLineMeasurer, wrapPlain } from './text';
const fixed = new TextMeasure(fallbackLineMeasurer);
describe('wrapping', () => {
    // 0.62 × 10 px = 6.2 px per character: 3 characters fit in 20 px.
    it.each([
        ['', 20, ['']],
        ['abcdefg', 20, ['abc', 'def', 'g']],
        ['ab\r\ncd\rde\n\nf', 20, ['ab', 'cd', 'de', '', 'f']],
        ['😀😀😀😀', 20, ['😀😀😀', '😀']],
        ['a👍🏽b', 20, ['a👍🏽', 'b']],
        ['abcdefg', 0, ['abcdefg']],
        ['abcdefg', -5, ['abcdefg']],
        ['abcdefg', 1, ['a', 'b', 'c', 'd', 'e', 'f', 'g']],
        ['中文English', 20, ['中文E', 'ngl', 'ish']],
    ])('%j in %d px', (text, max, lines) => {
        expect(fixed.wrap(text, 10, max)).toEqual(lines);
    });
});
/**
 * A measurer whose whole lines differ from the sum of their characters, as
 * a shaping engine's do: pairs kern by up to ±1 % of the font size (within the tolerance the cache allows for), and a
 * line gets a small rounding of its own.
 */
function kerningMeasurer(seed) {
    const base = (cp) => 0.45 + ((cp * 2654435761 + seed) % 1000) / 1700;
    const kern = (a, b) => (((a * 31 + b * 17 + seed) % 81) - 40) / 4000;
    const f = Object.assign((text, px) => {
        f.calls++;
        const cps = Array.from(text).map((c) => c.codePointAt(0) ?? 0);
        let w = 0;
        cps.forEach((cp, i) => {
            w += base(cp) * px;
            if (i > 0)
                w += kern(cps[i - 1], cp) * px;
        });
        return Math.round(w * 64) / 64;
    }, { calls: 0 });
    return f;
}
const textArb = fc
    .array(fc.oneof(fc.constantFrom(...'的一是不了人我在有他这中大来上个国到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新什打便位因重被走电四第门相次东政海口使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市眼体别处总才场师书比住员九笑性通目华报立马命张活难神数件安表原车白应路期叫死常提感金何更反合放做系计或司利受光王果亲界及今京务制解各任至清物台象记边共风战干接它许八特觉望直服毛林题建南度统色字请交爱让认算论百吃义科怎元社术结六功指思非流每青管夫连远资队跑写万花 abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789.,;:!?-—（）😀👍'.split('')), fc.constant('\n')), { maxLength: 120 })
    .map((chars) => chars.join(''));
describe('cached measuring', () => {
    it('breaks exactly where measuring each growing line breaks', () => {
        fc.assert(fc.property(textArb, fc.integer({ min: 8, max: 80 }), fc.integer({ min: 0, max: 2000 }), fc.integer({ min: 0, max: 9999 }), (text, px, max, seed) => {
            const whole = kerningMeasurer(seed);
            expect(new TextMeasure(whole).wrap(text, px, max)).toEqual(wrapPlain(whole, text, px, max));
        }), { numRuns: 400 });
    });
    it('measures each character once per font when warm', () => {
        const whole = kerningMeasurer(7);
        const m = new TextMeasure(whole);
        const label = '东京塔 Tokyo tower 夜景，第二张照片的主体部分'.repeat(4);
        m.wrap(label, 64, 900);
        const cold = whole.calls;
        whole.calls = 0;
        m.wrap(label, 64, 900);
        // Warm: only the confirmations near each break remain.
        expect(whole.calls).toBeLessThan(cold / 4);
        expect(whole.calls).toBeLessThan(Array.from(label).length / 4);
    });
});
