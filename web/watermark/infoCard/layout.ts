// Where every piece of an info card goes, from the card record, the image
// width and a text measurer. Drawing only follows this plan.
import type { WatermarkLayer } from '../layers';
import { calculatePosition, quoteFontFamilies, WatermarkLayout, wrapTextByWidth, type TextMeasurer } from '../layout';
import { weekdayOf, clockText } from './dates';
import { lineWraps, type InfoCardConfig, type InfoCardLine } from './model';

export type InfoCardIconKind = 'sun' | 'cloud' | 'rain' | 'snow' | 'pin' | 'footprints';

export interface InfoCardTextItem {
  text: string;
  x: number;
  baseline: number;
  size: number;
  font: string;
  color: string;
}

export interface InfoCardIcon {
  kind: InfoCardIconKind;
  cx: number;
  cy: number;
  size: number;
  color: string;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface InfoCardLayout {
  box: Rect;
  bar?: Rect & { color: string };
  mainDivider?: Rect & { color: string };
  items: InfoCardTextItem[];
  icons: InfoCardIcon[];
  grid?: { dividers: Rect[]; dividerWidth: number; color: string; items: InfoCardTextItem[] };
  rating?: { x: number; y: number; radius: number; gap: number; count: 5; full: number; half: boolean; color: string; outlineWidth: number };
  titleBars: Array<{ y: number; height: number; color: string; text: InfoCardTextItem }>;
  dashes: Array<{ x1: number; x2: number; y: number }>;
  textShadow: boolean;
  rotationCenterX: number;
  rotationCenterY: number;
}

const EMOJI_FAMILIES = '"Segoe UI Emoji","Apple Color Emoji","Noto Color Emoji",sans-serif';

const ICON_INK: Record<InfoCardIconKind, [left: number, width: number]> = {
  pin: [0.3, 0.6],
  footprints: [0.486, 0.88],
  sun: [0.46, 0.92],
  cloud: [0.42, 0.84],
  rain: [0.42, 0.84],
  snow: [0.42, 0.84],
};

export function weatherIcon(text: string): InfoCardIconKind {
  if (/[雪雹]/.test(text)) return 'snow';
  if (/[雨雷]/.test(text)) return 'rain';
  if (/[阴云雾霾]|多云/.test(text)) return 'cloud';
  if (/晴|太阳/.test(text)) return 'sun';
  return 'cloud';
}

function iconOf(line: InfoCardLine, shown: string): InfoCardIconKind | undefined {
  if (line.id === 'steps') return 'footprints';
  if (line.id === 'location') return 'pin';
  if (line.id === 'weather') return weatherIcon(shown);
  return undefined;
}

/** Full and half stars of a rating value. */
export function ratingStars(text: string): { value: number; full: number; half: boolean } {
  const n = Number(String(text).trim());
  const value = Number.isFinite(n) && String(text).trim() !== '' ? Math.min(5, Math.max(0, n)) : 0;
  let full = Math.floor(value);
  const frac = value - full;
  let half = false;
  if (frac >= 0.75) full += 1;
  else if (frac >= 0.25) half = true;
  if (full >= 5) {
    full = 5;
    half = false;
  }
  return { value, full, half };
}

interface Item {
  line: InfoCardLine;
  text: string;
  lines: string[];
  size: number;
  font: string;
  color: string;
  width: number;
  height: number;
  ascent: number;
  icon?: InfoCardIconKind;
  iconSize: number;
  lead: number;
  iconAdvance: number;
  wraps: boolean;
  hang: number;
  labelWidth: number;
}

type Row =
  | { kind: 'grid' }
  | { kind: 'rating' }
  | { kind: 'title'; item: Item }
  | { kind: 'dashed' }
  | { kind: 'mainSides'; item: Item }
  | { kind: 'trails'; item: Item; trails: Item[] }
  | { kind: 'plain'; item: Item };

const roleOf = (l: InfoCardLine): string => l.role ?? (l.id === 'time' ? 'main' : 'sub');

/** Whether the card's text and icons cast a shadow: only without a panel behind them. */
export function cardTextShadow(card: Pick<InfoCardConfig, 'bgOpacity'>): boolean {
  return (card.bgOpacity ?? 0) <= 0.02;
}

export function buildInfoCardLayout(layer: WatermarkLayer, W: number, H: number, measure: TextMeasurer): InfoCardLayout | null {
  const card: InfoCardConfig | undefined = layer.infoCard;
  if (!card?.lines) return null;
  const drawn = card.lines.filter((l) => l.enabled !== false && l.text.trim() !== '');
  if (drawn.length === 0) return null;

  // 1. Fonts and bar.
  const pct = (v: number | undefined, d: number) => (typeof v === 'number' && Number.isFinite(v) ? v : d);
  const Fm = Math.max(6, (W * pct(card.mainFontPercent, 5.2)) / 100);
  const Fs = Math.max(6, (W * pct(card.subFontPercent, 2.7)) / 100);
  const Fv = Math.max(6, (W * pct(card.metricFontPercent, 3.4)) / 100);
  const Fl = Math.max(5, 0.62 * Fs);
  const barColor = card.barColor ?? '';
  const b = barColor ? Math.max(1, (W * pct(card.barWidthPercent, 0.62)) / 100) : 0;
  const families = quoteFontFamilies(layer.fontFamily || 'Microsoft YaHei');
  const mainColor = card.mainColor ?? '#FFFFFF';
  const subColor = card.subColor ?? '#FFFFFF';
  const fontOf = (bold: boolean, size: number, emoji = false) => `${bold ? 'bold' : 'normal'} ${size}px ${emoji ? quoteFontFamilies(EMOJI_FAMILIES) : families}`;

  // 3. Text items.
  const timeLine = card.lines.find((l) => l.id === 'time');
  const timeWeekday = timeLine ? weekdayOf(timeLine.text) : undefined;
  const makeItem = (line: InfoCardLine): Item => {
    const main = roleOf(line) === 'main';
    const size = main ? Fm : Fs;
    const font = fontOf(main, size, line.kind === 'emoji');
    let text = line.kind === 'clock' ? clockText(line.text) : line.text;
    if (line.id === 'weather' && timeWeekday) text = `${timeWeekday} ${line.text.trim()}`;
    const labelText = line.canvasLabel ? `${line.label}：` : '';
    if (line.canvasLabel) text = `${labelText}${line.text}`;
    const m = measure(font, text);
    const icon = iconOf(line, text);
    const iconSize = 0.82 * size;
    const lead = roleOf(line) === 'trail' ? 0.3 * size : 0;
    const iconAdvance = icon ? lead + iconSize * ICON_INK[icon][1] + 0.3 * size : 0;
    const wraps = lineWraps(line);
    return {
      line,
      text,
      lines: [text],
      size,
      font,
      color: main ? mainColor : subColor,
      width: m.width,
      height: 1.18 * size,
      ascent: m.ascent !== undefined && m.ascent > 0 ? m.ascent : 0.82 * size,
      icon,
      iconSize,
      lead,
      iconAdvance,
      wraps,
      hang: line.canvasLabel ? measure(font, labelText).width : 0,
      labelWidth: 0,
    };
  };

  // 2 + 4. Grid cells, rating, sides.
  const metricLines = drawn.filter((l) => l.kind === 'metric');
  const ratingLine = drawn.find((l) => l.kind === 'rating');
  const sideLines = drawn.filter((l) => roleOf(l) === 'side');
  const hasSides = sideLines.length > 0;
  const cells = metricLines.map((l) => {
    const value = l.text.trim();
    const vFont = fontOf(true, Fv);
    const lFont = fontOf(false, Fl);
    const vm = measure(vFont, value);
    const lm = measure(lFont, l.label);
    return {
      value,
      label: l.label,
      vFont,
      lFont,
      vWidth: vm.width,
      lWidth: lm.width,
      width: Math.max(vm.width, lm.width),
      vAscent: vm.ascent !== undefined && vm.ascent > 0 ? vm.ascent : 0.82 * Fv,
      lAscent: lm.ascent !== undefined && lm.ascent > 0 ? lm.ascent : 0.82 * Fl,
    };
  });
  const g = Math.max(2, 0.018 * W);
  const v = cells.length >= 2 ? Math.max(1, 0.0012 * W) : 0;
  const gridWidth = cells.reduce((s, c) => s + c.width, 0) + Math.max(0, cells.length - 1) * (2 * g + v);
  const gridHeight = 1.06 * Fv + 1.24 * Fl;
  const R = Math.max(3, 0.5 * Fs);
  const starGap = 0.4 * R;
  const ratingWidth = 10 * R + 4 * starGap;
  const ratingHeight = 1.18 * Fs;
  const sides = sideLines.map(makeItem);

  // 6. Rows.
  const rows: Row[] = [];
  let gridPlaced = false;
  let ratingPlaced = false;
  for (const line of drawn) {
    if (line.kind === 'metric') {
      if (!gridPlaced) rows.push({ kind: 'grid' });
      gridPlaced = true;
      continue;
    }
    if (line === ratingLine) {
      if (!ratingPlaced) rows.push({ kind: 'rating' });
      ratingPlaced = true;
      continue;
    }
    if (line.kind === 'rating') continue;
    const role = roleOf(line);
    if (role === 'side') continue;
    if (line.titleBar) {
      rows.push({ kind: 'title', item: makeItem(line) });
      continue;
    }
    const item = makeItem(line);
    if (role === 'trail') {
      const prev = rows[rows.length - 1];
      if (prev?.kind === 'plain') {
        rows[rows.length - 1] = { kind: 'trails', item: prev.item, trails: [item] };
        continue;
      }
      if (prev?.kind === 'trails') {
        prev.trails.push(item);
        continue;
      }
    }
    if (role === 'main' && hasSides) {
      rows.push({ kind: 'mainSides', item });
      continue;
    }
    if (line.dashedBefore) rows.push({ kind: 'dashed' });
    rows.push({ kind: 'plain', item });
  }

  // 7. Spacing.
  const P = Math.max(2, 0.016 * W);
  const Q = Math.max(2, 0.011 * W);
  const c = b > 0 ? Math.max(2, 0.009 * W) : 0;
  const r = Math.max(1, 0.008 * W);
  const Hs = 1.18 * Fs;
  const s = Math.max(1, 0.004 * W);
  const sideBlock = sides.length > 0 ? sides.length * Hs + (sides.length - 1) * s : 0;
  const titleHeight = 1.7 * Fs;
  const dashedHeight = 1.4 * Fs;
  const m = Math.max(2, 0.009 * W);
  const t = Math.max(8, 1.2 * Fs);
  const widestSide = Math.max(0, ...sides.map((x) => x.width + x.iconAdvance));

  // 8. Content width; wrapping items follow it.
  const allItems: Item[] = [];
  for (const row of rows) {
    if (row.kind === 'title' || row.kind === 'mainSides' || row.kind === 'plain') allItems.push(row.item);
    if (row.kind === 'trails') allItems.push(row.item, ...row.trails);
  }
  let C = Math.max(1, gridWidth, ratingLine ? ratingWidth : 0);
  const anyNonWrapping = allItems.some((i) => !i.wraps);
  for (const i of allItems) if (!i.wraps) C = Math.max(C, i.width + i.iconAdvance);
  for (const row of rows) {
    if (row.kind === 'mainSides') C = Math.max(C, row.item.width + (sides.length > 0 ? 2 * m + b + widestSide : 0));
    if (row.kind === 'trails') {
      C = Math.max(C, row.item.width + row.trails.reduce((sum, tr) => sum + (tr.icon ? tr.iconAdvance : t) + tr.width, 0));
    }
  }
  const wrapWidth = !anyNonWrapping && cells.length === 0 && !ratingLine ? 0.62 * W : C;
  for (const i of allItems) {
    if (!i.wraps) continue;
    i.lines = wrapTextByWidth(measure, i.text, i.font, wrapWidth, i.hang);
    i.width = Math.max(0, ...i.lines.map((l, k) => measure(i.font, l).width + (k > 0 ? i.hang : 0)));
    i.height = i.lines.length * 1.18 * i.size;
  }
  for (const i of allItems) C = Math.max(C, i.width + i.iconAdvance);

  // 9. Row heights.
  const heightOf = (row: Row): number => {
    switch (row.kind) {
      case 'grid':
        return gridHeight;
      case 'rating':
        return ratingHeight;
      case 'title':
        return titleHeight;
      case 'dashed':
        return dashedHeight;
      case 'mainSides':
        return Math.max(row.item.height, sideBlock);
      case 'trails':
        return Math.max(row.item.height, ...row.trails.map((x) => x.height));
      case 'plain':
        return row.item.height;
    }
  };
  const heights = rows.map(heightOf);
  const contentHeight = heights.reduce((a, h) => a + h, 0) + Math.max(0, rows.length - 1) * r;

  // 10. Card box.
  const hasTitle = rows.some((x) => x.kind === 'title');
  const Lp = hasSides ? P : P + b + c;
  const Tp = hasTitle ? 0 : Q;
  const width = Lp + C + P;
  const height = Tp + contentHeight + Q;
  const pos = calculatePosition(
    W,
    H,
    width,
    height,
    layer.position,
    WatermarkLayout.calculateXOffset(layer, W),
    WatermarkLayout.calculateYOffset(layer, H),
    layer.customX,
    layer.customY,
  );
  const x0 = pos.x + Lp;

  const out: InfoCardLayout = {
    box: { x: pos.x, y: pos.y, width, height },
    items: [],
    icons: [],
    titleBars: [],
    dashes: [],
    textShadow: cardTextShadow(card),
    rotationCenterX: pos.x + width / 2,
    rotationCenterY: pos.y + height / 2,
  };
  if (!hasTitle && !hasSides && b > 0) out.bar = { x: pos.x, y: pos.y, width: b, height, color: barColor };

  const pushText = (item: Item, text: string, x: number, baseline: number) =>
    out.items.push({ text, x, baseline, size: item.size, font: item.font, color: item.color });
  const pushIcon = (item: Item, x: number, cy: number) => {
    if (item.icon) out.icons.push({ kind: item.icon, cx: x, cy, size: item.iconSize, color: item.color });
  };

  // 11. Rows in place.
  let y = pos.y + Tp;
  rows.forEach((row, index) => {
    const rh = heights[index];
    const mid = y + rh / 2;
    switch (row.kind) {
      case 'rating': {
        const stars = ratingStars(ratingLine!.text);
        out.rating = { x: x0 + R, y: mid, radius: R, gap: starGap, count: 5, full: stars.full, half: stars.half, color: mainColor, outlineWidth: Math.max(1, 0.18 * R) };
        break;
      }
      case 'title':
        out.titleBars.push({
          y,
          height: 1.7 * row.item.size,
          color: barColor || '#12B76A',
          text: { text: row.item.text, x: pos.x + Lp + C / 2 - row.item.width / 2, baseline: y + 0.85 * Fs + row.item.ascent / 2, size: row.item.size, font: row.item.font, color: '#FFFFFF' },
        });
        break;
      case 'dashed':
        out.dashes.push({ x1: x0, x2: x0 + C, y: mid });
        break;
      case 'grid': {
        const dividers: Rect[] = [];
        const items: InfoCardTextItem[] = [];
        let cx = x0;
        cells.forEach((cell, k) => {
          items.push({ text: cell.value, x: cx + (cell.width - cell.vWidth) / 2, baseline: y + cell.vAscent, size: Fv, font: cell.vFont, color: mainColor });
          items.push({ text: cell.label, x: cx + (cell.width - cell.lWidth) / 2, baseline: y + 1.06 * Fv + cell.lAscent, size: Fl, font: cell.lFont, color: subColor });
          if (k < cells.length - 1) dividers.push({ x: cx + cell.width + g + v / 2, y: y + 0.08 * gridHeight, width: v, height: 0.84 * gridHeight });
          cx += cell.width + 2 * g + v;
        });
        out.grid = { dividers, dividerWidth: v, color: subColor, items };
        break;
      }
      case 'mainSides': {
        const item = row.item;
        pushText(item, item.text, x0, mid + item.ascent / 2);
        if (sides.length > 0) {
          out.mainDivider = { x: x0 + item.width + m + b / 2, y: y + 0.12 * rh, width: b, height: 0.76 * rh, color: barColor || '#FFFFFF' };
          const xs = x0 + item.width + 2 * m + b;
          const top = mid - sideBlock / 2;
          sides.forEach((side, k) => {
            const centre = top + k * (Hs + s) + Hs / 2;
            pushText(side, side.text, xs + side.iconAdvance, centre + side.ascent / 2);
            if (side.icon) pushIcon(side, xs + side.iconSize * ICON_INK[side.icon][0], centre + side.ascent / 2 - 0.35 * side.size);
          });
        }
        break;
      }
      case 'trails': {
        const item = row.item;
        pushText(item, item.text, x0, mid + item.ascent / 2);
        let x = x0 + item.width;
        for (const tr of row.trails) {
          if (tr.icon) {
            pushIcon(tr, x + tr.lead + tr.iconSize * ICON_INK[tr.icon][0], mid + tr.ascent / 2 - 0.35 * tr.size);
            pushText(tr, tr.text, x + tr.iconAdvance, mid + tr.ascent / 2);
            x += tr.iconAdvance + tr.width;
          } else {
            x += t;
            pushText(tr, tr.text, x, mid + tr.ascent / 2);
            x += tr.width;
          }
        }
        break;
      }
      case 'plain': {
        const item = row.item;
        if (item.icon) pushIcon(item, x0 + item.iconSize * ICON_INK[item.icon][0], y + item.ascent - 0.35 * item.size);
        item.lines.forEach((text, k) => pushText(item, text, x0 + item.iconAdvance + (k > 0 ? item.hang : 0), y + item.ascent + k * 1.18 * item.size));
        break;
      }
    }
    y += rh + r;
  });
  return out;
}
