// @vitest-environment node
import { expect, it } from 'vitest';
import { drawableSizeError } from './limits';

it.each([
  [16384, 16384, null],
  [16384, 16385, '图片过大（16384×16385，超过 268435456 像素），无法绘制'],
  [0, 10, '图片尺寸为 0，无法处理'],
])('a %i×%i canvas: %s', (w, h, error) => {
  expect(drawableSizeError(w, h)).toBe(error);
});
