// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { decodeCtc } from './ctc';
import { parseOcrDictionary } from './types';
const DICT = ['a', 'b', 'c', '\u3000'];
/** One step per entry: the class that wins with probability p, the rest shared. */
function probs(classes, steps) {
    const out = new Float32Array(steps.length * classes);
    steps.forEach(([k, p], s) => {
        for (let c = 0; c < classes; c++)
            out[s * classes + c] = c === k ? p : (1 - p) / (classes - 1);
    });
    return out;
}
describe('decodeCtc', () => {
    it.each([
        ['one class over several steps is one character', 5, [[1, 0.9], [1, 0.7], [0, 0.9]], 'a', [0.8]],
        ['a blank between repeats gives two', 5, [[2, 0.9], [0, 0.9], [2, 0.6]], 'bb', [0.9, 0.6]],
        ['a class without an entry gives nothing', 8, [[1, 0.9], [6, 0.9], [3, 0.9]], 'ac', [0.9, 0.9]],
        ['ideographic spaces at the ends are trimmed', 5, [[4, 0.9], [1, 0.9], [4, 0.9]], 'a', [0.9]],
        ['the class after the dictionary reads as a space', 6, [[1, 0.9], [5, 0.8], [2, 0.9]], 'a b', [0.9, 0.8, 0.9]],
        ['a space at the end is trimmed', 6, [[1, 0.9], [5, 0.8]], 'a', [0.9]],
    ])('%s', (_n, classes, steps, text, confidences) => {
        const line = decodeCtc(probs(classes, steps), steps.length, classes, DICT);
        expect(line.text).toBe(text);
        line.chars.forEach((c, i) => expect(c.c).toBeCloseTo(confidences[i], 5));
        expect(line.score).toBeCloseTo(confidences.reduce((a, b) => a + b, 0) / Math.max(1, confidences.length), 5);
    });
    it('turns logits into the arg-max probability by softmax', () => {
        // Logits 2, 0, 0, 0, 0: softmax gives e² / (e² + 4).
        const line = decodeCtc(new Float32Array([0, 2, 0, 0, 0]), 1, 5, DICT);
        expect(line.text).toBe('a');
        expect(line.chars[0].c).toBeCloseTo(Math.exp(2) / (Math.exp(2) + 4), 6);
    });
    it('gives score 0 without characters', () => {
        expect(decodeCtc(probs(5, [[0, 0.9]]), 1, 5, DICT)).toEqual({ text: '', score: 0, chars: [] });
    });
});
describe('parseOcrDictionary', () => {
    it.each([
        ['a\nb\nc', ['a', 'b', 'c']],
        ['a\r\nb\r\n\r\nc\r\n', ['a', 'b', 'c']],
        ['a\n\n\nb\n', ['a', 'b']],
        [' \n\u3000\n', [' ', '\u3000']],
    ])('%j', (text, entries) => {
        expect(parseOcrDictionary(text)).toEqual(entries);
    });
});
