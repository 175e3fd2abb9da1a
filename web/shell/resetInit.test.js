import { describe, expect, it, vi } from 'vitest';
import { resetKeys } from '../common/storage';
import { RESET_CONFIRM_TEXT, RESET_EVENT, resetToInitialState } from './resetInit';
import { RESET_KEYS } from './testing/resetKeys';
const KEPT = [
    'app_appearance',
    'velmora_machine_id',
    'velmora_privacy_notice_ack',
    'export_settings_modifier_size',
    'export_settings_modifier_filter',
    'export_settings_modifier_rotate',
    'config_templates_exif-preset',
    'vq_colorpicker_recent_colors_v1',
    'vq_colorpicker_user_gradients_v2',
    'infoCard.lastValues.v1',
    'infoCard.lastSegs.v1',
    'infoCard.layer.abc',
    'watermark-show-drag-frame',
    'removebg_trim',
];
function setup(answer, failingKey) {
    const log = [];
    const store = new Map([...RESET_KEYS, ...KEPT].map((k) => [k, 'v']));
    const storage = {
        removeItem: (k) => {
            if (k === failingKey)
                throw new Error('storage busy');
            log.push(`remove ${k}`);
            store.delete(k);
        },
    };
    const target = new EventTarget();
    target.addEventListener(RESET_EVENT, (e) => log.push(`event ${e.detail}`));
    const ref = (name) => ({
        current: name === null ? null : { reset: () => log.push(`reset ${name}`), handleDownload: async () => undefined },
    });
    // Only the page on show (the collage) has a handle.
    const handles = [ref(null), ref(null), ref('collage'), ref(null), ref(null), ref(null), ref(null), ref(null), ref(null)];
    const confirm = vi.fn(async () => answer);
    const deps = { confirm, storage, handles, clearStats: () => log.push('clear stats'), target };
    return { log, store, deps, confirm };
}
describe('resetToInitialState', () => {
    it('asks first, removes the 19 keys in order, then fires the event, resets the page, clears counters', async () => {
        const { log, store, deps, confirm } = setup(true);
        await expect(resetToInitialState(deps)).resolves.toBe(true);
        expect(confirm).toHaveBeenCalledWith(RESET_CONFIRM_TEXT, { title: '重置初始化', kind: 'warning' });
        expect(resetKeys()).toEqual(RESET_KEYS);
        expect(log).toEqual([...RESET_KEYS.map((k) => `remove ${k}`), 'event null', 'reset collage', 'clear stats']);
        expect([...store.keys()].sort()).toEqual([...KEPT].sort());
    });
    // Regression: one key that could not be removed used to stop the loop and
    // leave every later key in place.
    it('removes the other keys when one removal fails', async () => {
        const { store, deps, log } = setup(true, 'collage-cell-ratios');
        vi.spyOn(console, 'warn').mockImplementation(() => undefined);
        await resetToInitialState(deps);
        expect([...store.keys()].sort()).toEqual(['collage-cell-ratios', ...KEPT].sort());
        expect(log.slice(-3)).toEqual(['event null', 'reset collage', 'clear stats']);
    });
    it('changes nothing and fires nothing when the user declines', async () => {
        const { log, store, deps } = setup(false);
        await expect(resetToInitialState(deps)).resolves.toBe(false);
        expect(log).toEqual([]);
        expect(store.size).toBe(RESET_KEYS.length + KEPT.length);
    });
    it('still fires the event without any storage', async () => {
        const { log, deps } = setup(true);
        await resetToInitialState({ ...deps, storage: null });
        expect(log).toEqual(['event null', 'reset collage', 'clear stats']);
    });
});
