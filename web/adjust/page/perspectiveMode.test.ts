// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { defaultModifierConfig, type ImageModifierConfig } from '../engine/config';
import { enterPerspective, exitPerspective, resetCorners } from './perspectiveMode';

const framed = { tl: { x: 0.1, y: 0.1 }, tr: { x: 0.9, y: 0.1 }, br: { x: 0.9, y: 0.9 }, bl: { x: 0.1, y: 0.9 } };
const dragged = { ...framed, tl: { x: 0.3, y: 0.2 } };
const start: ImageModifierConfig = { ...defaultModifierConfig(), rotation: 90, perspectiveCorners: framed, perspectiveStyle: 'rectify' };

describe('perspective mode', () => {
  it('entering rectify keeps earlier corners; skew discards them', () => {
    expect(enterPerspective(start, 'rectify').config.perspectiveCorners).toEqual(framed);
    const skew = enterPerspective(start, 'skew').config;
    expect(skew).not.toHaveProperty('perspectiveCorners');
    expect(skew.perspectiveStyle).toBe('skew');
  });

  it.each([
    ['confirm', dragged],
    ['cancel', framed],
  ] as const)('leaving with %s', (how, corners) => {
    const { config, state } = enterPerspective(start, 'rectify');
    const moved = { ...config, perspectiveCorners: dragged };
    expect(exitPerspective(moved, state, how).perspectiveCorners).toEqual(corners);
  });

  it('cancel after a detection keeps the detected corners', () => {
    const detected = { ...start, perspectiveCorners: dragged };
    const { config, state } = enterPerspective(detected, 'rectify', detected);
    expect(exitPerspective({ ...config, perspectiveCorners: framed }, state, 'cancel').perspectiveCorners).toEqual(dragged);
  });

  it('重置四角 removes the corners and nothing else', () => {
    const r = resetCorners(start);
    expect(r).not.toHaveProperty('perspectiveCorners');
    expect(r.rotation).toBe(90);
  });
});
