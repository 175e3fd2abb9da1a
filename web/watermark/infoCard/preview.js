// Small schematic pictures of the card templates for their choice buttons.
import { resolveInfoCardTemplate } from './model';
const MAIN = '#495057';
const MID = '#868E96';
const LIGHT = '#ADB5BD';
const rect = (x, y, w, h, fill, r = 1) => `<rect x="${x}" y="${y}" width="${w}" height="${h}" rx="${r}" fill="${fill}"/>`;
function starShape(cx, cy, R, fill) {
    const pts = [];
    for (let i = 0; i < 10; i++) {
        const r = i % 2 === 0 ? R : 0.42 * R;
        const a = -Math.PI / 2 + (i * Math.PI) / 5;
        pts.push(`${(cx + r * Math.cos(a)).toFixed(2)},${(cy + r * Math.sin(a)).toFixed(2)}`);
    }
    return `<polygon points="${pts.join(' ')}" fill="${fill}"/>`;
}
export function templatePreviewSvg(templateId, accent = '#868E96') {
    const id = resolveInfoCardTemplate(templateId).id;
    let body;
    switch (id) {
        case 'work':
            body =
                rect(4, 3, 68, 8, accent, 2) +
                    rect(30, 6, 16, 2, '#FFFFFF') +
                    rect(6, 14, 2, 10, accent) +
                    rect(10, 14, 24, 9, MAIN) +
                    rect(38, 15, 14, 3, MID) +
                    rect(38, 20, 10, 3, LIGHT) +
                    [26, 29, 32, 35].map((y, i) => rect(10, y, i % 2 ? 36 : 44, 2, i % 2 ? LIGHT : MID)).join('');
            break;
        case 'mood':
            body =
                rect(6, 6, 20, 20, accent, 5) +
                    `<circle cx="13" cy="13" r="1.5" fill="#FFFFFF"/><circle cx="19" cy="13" r="1.5" fill="#FFFFFF"/>` +
                    `<path d="M11 18 Q16 23 21 18" stroke="#FFFFFF" stroke-width="1.5" fill="none" stroke-linecap="round"/>` +
                    rect(30, 8, 30, 4, MAIN) +
                    rect(30, 16, 24, 3, MID) +
                    rect(6, 30, 40, 3, LIGHT);
            break;
        case 'sightseeing':
            body = rect(4, 5, 2, 28, accent) + rect(9, 5, 50, 10, MAIN) + rect(9, 19, 36, 3, MID) + rect(9, 25, 30, 3, LIGHT) + rect(9, 31, 42, 3, LIGHT);
            break;
        case 'food':
            body =
                rect(4, 5, 2, 28, accent) +
                    rect(9, 5, 50, 10, MAIN) +
                    rect(9, 19, 36, 3, MID) +
                    rect(9, 25, 30, 3, LIGHT) +
                    [0, 1, 2, 3, 4].map((k) => starShape(12 + k * 7, 33, 2.6, accent)).join('');
            break;
        case 'hiking':
            body =
                rect(4, 4, 2, 30, accent) +
                    rect(9, 4, 40, 9, MAIN) +
                    [9, 30, 51].map((x) => rect(x, 16, 16, 7, MID)).join('') +
                    rect(27, 16, 1, 7, LIGHT, 0) +
                    rect(48, 16, 1, 7, LIGHT, 0) +
                    rect(9, 27, 30, 3, LIGHT) +
                    rect(9, 32, 22, 3, LIGHT);
            break;
        default:
            body =
                rect(4, 5, 2, 28, accent) +
                    rect(9, 5, 28, 12, MAIN) +
                    rect(40, 5, 1, 12, LIGHT, 0) +
                    rect(44, 6, 16, 3, MID) +
                    rect(44, 12, 12, 3, MID) +
                    rect(9, 22, 40, 3, LIGHT) +
                    rect(9, 28, 30, 3, LIGHT);
    }
    return `<svg xmlns="http://www.w3.org/2000/svg" width="76" height="38" viewBox="0 0 76 38" preserveAspectRatio="none">${body}</svg>`;
}
