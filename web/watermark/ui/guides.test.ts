// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { operationGuides } from './guides';

describe('the rotate guide', () => {
  // The rotate panel turns by right angles only; a guide promising fine
  // turning sends the user looking for a control that is not there.
  it('names the panel’s three turns and promises no free angle', () => {
    const text = operationGuides.rotate.items.find((i) => i.heading === '旋转')?.text ?? '';
    for (const label of ['左旋 90°', '右旋 90°', '旋转 180°']) expect(text).toContain(label);
    expect(text).not.toMatch(/任意角度|微调/);
  });
});
