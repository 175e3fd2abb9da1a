// Small boards and a recording 2D context for the renderer's Node tests.
import type { CanvasElement, Connector, FreeCanvasDoc, ImageElement } from '../model/records';
import { defaultConnectorStyle, emptyDoc } from '../model/records';
import { TextLayout } from '../render/textLayout';

export const fakeText = (): TextLayout => new TextLayout((text, font) => [...text].length * (Number(/(\d+(?:\.\d+)?)px/.exec(font)?.[1] ?? 10) * 0.6));

export function shape(id: string, extra: Partial<CanvasElement> = {}): CanvasElement {
  return {
    id,
    kind: 'shape',
    shapeKind: 'rect',
    x: 0,
    y: 0,
    w: 100,
    h: 50,
    baseW: 100,
    baseH: 50,
    rotation: 0,
    opacity: 1,
    z: 1,
    fillColor: '#007bff',
    strokeWidth: 0,
    strokeColor: 'transparent',
    ...extra,
  } as CanvasElement;
}

export function image(id: string, extra: Partial<ImageElement> = {}): ImageElement {
  return {
    ...(shape(id) as object),
    kind: 'image',
    src: `blob:${id}`,
    imageId: `lib-${id}`,
    naturalW: 400,
    naturalH: 200,
    annotations: [],
    borderRadius: 0,
    strokeWidth: 0,
    strokeColor: 'transparent',
    fit: 'cover',
    ...extra,
  } as ImageElement;
}

export function text(id: string, content: string, extra: Partial<CanvasElement> = {}): CanvasElement {
  return {
    ...(shape(id) as object),
    kind: 'text',
    content,
    fontSize: 20,
    color: '#1a1a1a',
    fontFamily: 'sans-serif',
    align: 'left',
    bold: false,
    bgColor: 'transparent',
    borderRadius: 0,
    strokeWidth: 0,
    strokeColor: '#000000',
    direction: 'horizontal',
    ...extra,
  } as CanvasElement;
}

export function connector(id: string, from: string, to: string, extra: Partial<Connector> = {}): Connector {
  return { id, from: { type: 'element', elementId: from, side: 'right' }, to: { type: 'element', elementId: to, side: 'left' }, ...defaultConnectorStyle, ...extra };
}

export function board(elements: CanvasElement[], connectors: Connector[] = []): FreeCanvasDoc {
  return { ...emptyDoc(), elements, connectors };
}

/**
 * A 2D context that records what is drawn: method calls with rounded
 * numbers, and every style set. Reads give back what was set.
 */
export function recordingContext(): { ctx: CanvasRenderingContext2D; log: string[] } {
  const log: string[] = [];
  const state: Record<string | symbol, unknown> = { globalAlpha: 1 };
  const fmt = (a: unknown): string => (typeof a === 'number' ? String(Math.round(a * 100) / 100) : typeof a === 'string' ? a : Array.isArray(a) ? `[${a.map(fmt).join(' ')}]` : 'obj');
  const ctx = new Proxy(state, {
    get(target, key) {
      if (key in target) return target[key];
      if (key === 'measureText') return (s: string) => ({ width: s.length * 10 });
      return (...args: unknown[]) => {
        log.push(`${String(key)}(${args.map(fmt).join(',')})`);
      };
    },
    set(target, key, value) {
      target[key] = value;
      log.push(`${String(key)}=${fmt(value)}`);
      return true;
    },
  });
  return { ctx: ctx as unknown as CanvasRenderingContext2D, log };
}
