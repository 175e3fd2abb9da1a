// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { configOf, EMPTY_CONFIGS, selected, withFields, withoutCurrent } from './configState';
import { defaultUpscaleConfig } from './engineApi';

describe('per-image settings', () => {
  it('edits without a selection wait for the next selected image that has none of its own', () => {
    let s = withFields(EMPTY_CONFIGS, null, { scale: 3 });
    expect(configOf(s, null).scale).toBe(3);
    s = withFields(s, 'b', { sharpen: 10 });
    s = selected(s, 'a');
    expect(configOf(s, 'a').scale).toBe(3);
    expect(s.pending).toBeNull();
    // "b" kept its own settings; a later pending config would not replace them either.
    s = selected(withFields(s, null, { scale: 4 }), 'b');
    expect(configOf(s, 'b')).toEqual({ ...defaultUpscaleConfig, sharpen: 10 });
    expect(s.pending).toBeNull();
  });

  it('an image without an entry shows the pending settings, else the defaults', () => {
    expect(configOf(withFields(EMPTY_CONFIGS, null, { method: 'lanczos3' }), 'x').method).toBe('lanczos3');
    expect(configOf(EMPTY_CONFIGS, 'x')).toEqual(defaultUpscaleConfig);
  });

  it('"清除结果" forgets only the selected image’s settings', () => {
    const s = withFields(withFields(EMPTY_CONFIGS, 'a', { scale: 4 }), 'b', { scale: 3 });
    const after = withoutCurrent(s, 'a');
    expect(configOf(after, 'a').scale).toBe(2);
    expect(configOf(after, 'b').scale).toBe(3);
  });
});
