// The fixed table of collage and split templates. Layout parts are written as
// fractions of the canvas ("x y width height", parts separated by ";") so the
// table reads like the layouts a designer draws; they are parsed once.
const LAYOUTS = [
    ['puzzle-2-1', '2图模式：上下均分', '0 0 1 1/2; 0 1/2 1 1/2', 'B'],
    ['puzzle-2-2', '2图模式：左右均分', '0 0 1/2 1; 1/2 0 1/2 1', 'A'],
    ['puzzle-2-3', '2图模式：上窄下宽(1:2)', '0 0 1 1/3; 0 1/3 1 2/3', 'B'],
    ['puzzle-2-4', '2图模式：上宽下窄(2:1)', '0 0 1 2/3; 0 2/3 1 1/3', 'B'],
    ['puzzle-2-5', '2图模式：左窄右宽(1:2)', '0 0 1/3 1; 1/3 0 2/3 1', 'A'],
    ['puzzle-2-6', '2图模式：左宽右窄(2:1)', '0 0 2/3 1; 2/3 0 1/3 1', 'A'],
    ['puzzle-3-1', '3图模式：3行1列', '0 0 1 1/3; 0 1/3 1 1/3; 0 2/3 1 1/3', 'B'],
    ['puzzle-3-2', '3图模式：左1右2组合', '0 0 1/2 1; 1/2 0 1/2 1/2; 1/2 1/2 1/2 1/2', 'A'],
    ['puzzle-3-3', '3图模式：左2右1组合', '0 0 1/2 1/2; 0 1/2 1/2 1/2; 1/2 0 1/2 1', 'A'],
    ['puzzle-3-4', '3图模式：上1下2组合', '0 0 1 1/2; 0 1/2 1/2 1/2; 1/2 1/2 1/2 1/2', 'B'],
    ['puzzle-3-5', '3图模式：上2下1组合', '0 0 1/2 1/2; 1/2 0 1/2 1/2; 0 1/2 1 1/2', 'B'],
    ['puzzle-3-6', '3图模式：1行3列', '0 0 1/3 1; 1/3 0 1/3 1; 2/3 0 1/3 1', 'A'],
    ['puzzle-4-1', '4图模式：2×2田字格', '0 0 1/2 1/2; 1/2 0 1/2 1/2; 0 1/2 1/2 1/2; 1/2 1/2 1/2 1/2', 'C'],
    ['puzzle-4-2', '4图模式：4行1列', '0 0 1 1/4; 0 1/4 1 1/4; 0 1/2 1 1/4; 0 3/4 1 1/4', 'B'],
    ['puzzle-4-3', '4图模式：1行4列', '0 0 1/4 1; 1/4 0 1/4 1; 1/2 0 1/4 1; 3/4 0 1/4 1', 'A'],
    ['puzzle-4-4', '4图模式：左2右1组合（上小下大）', '0 0 1/2 1/3; 0 1/3 1/2 1/3; 0 2/3 1/2 1/3; 1/2 0 1/2 1', 'A'],
    ['puzzle-4-5', '4图模式：左2右2组合（错位分割）', '0 0 1/2 1/3; 0 1/3 1/2 2/3; 1/2 0 1/2 2/3; 1/2 2/3 1/2 1/3', 'A'],
    ['puzzle-4-6', '4图模式：上1下3组合', '0 0 1 1/2; 0 1/2 1/3 1/2; 1/3 1/2 1/3 1/2; 2/3 1/2 1/3 1/2', 'B'],
    ['puzzle-5-1', '5图模式：左2右3组合', '0 0 1/2 1/2; 0 1/2 1/2 1/2; 1/2 0 1/2 1/3; 1/2 1/3 1/2 1/3; 1/2 2/3 1/2 1/3', 'A'],
    ['puzzle-5-2', '5图模式：上2下3组合', '0 0 1/2 1/2; 1/2 0 1/2 1/2; 0 1/2 1/3 1/2; 1/3 1/2 1/3 1/2; 2/3 1/2 1/3 1/2', 'B'],
    ['puzzle-5-3', '5图模式：上3下2组合', '0 0 1/3 1/2; 1/3 0 1/3 1/2; 2/3 0 1/3 1/2; 0 1/2 1/2 1/2; 1/2 1/2 1/2 1/2', 'B'],
    ['puzzle-5-4', '5图模式：左4右1组合', '0 0 1/2 1/4; 0 1/4 1/2 1/4; 0 1/2 1/2 1/4; 0 3/4 1/2 1/4; 1/2 0 1/2 1', 'A'],
    ['puzzle-5-5', '5图模式：5行1列（上中下底最底均分）', '0 0 1 1/5; 0 1/5 1 1/5; 0 2/5 1 1/5; 0 3/5 1 1/5; 0 4/5 1 1/5', 'B'],
    ['puzzle-5-6', '5图模式：不规则交错分割', '0 0 1/3 1/3; 0 1/3 1/3 2/3; 1/3 0 2/3 2/3; 1/3 2/3 1/3 1/3; 2/3 2/3 1/3 1/3', 'C'],
    ['puzzle-6-1', '6图模式：上3下3对称组合', '0 0 1/3 1/2; 1/3 0 1/3 1/2; 2/3 0 1/3 1/2; 0 1/2 1/3 1/2; 1/3 1/2 1/3 1/2; 2/3 1/2 1/3 1/2', 'B'],
    ['puzzle-6-2', '6图模式：3×2错位组合', '0 0 1/2 1/3; 0 1/3 1/2 1/3; 0 2/3 1/2 1/3; 1/2 0 1/2 1/3; 1/2 1/3 1/2 1/3; 1/2 2/3 1/2 1/3', 'A'],
    ['puzzle-6-3', '6图模式：上3下3组合', '0 0 1/3 1/3; 1/3 0 1/3 1/3; 2/3 0 1/3 1/3; 0 1/3 2/3 2/3; 2/3 1/3 1/3 1/3; 2/3 2/3 1/3 1/3', 'C'],
    ['puzzle-6-4', '6图模式：左2右4组合', '0 0 1/2 1/2; 0 1/2 1/2 1/2; 1/2 0 1/2 1/4; 1/2 1/4 1/2 1/4; 1/2 1/2 1/2 1/4; 1/2 3/4 1/2 1/4', 'A'],
    ['puzzle-6-5', '6图模式：左5右1', '0 0 1/2 1/5; 0 1/5 1/2 1/5; 0 2/5 1/2 1/5; 0 3/5 1/2 1/5; 0 4/5 1/2 1/5; 1/2 0 1/2 1', 'A'],
    ['puzzle-6-6', '6图模式：上4下2组合', '0 0 1/4 1/2; 1/4 0 1/4 1/2; 1/2 0 1/4 1/2; 3/4 0 1/4 1/2; 0 1/2 1/2 1/2; 1/2 1/2 1/2 1/2', 'B'],
    ['puzzle-7-1', '7图模式：上3下4组合', '0 0 1/3 1/2; 1/3 0 1/3 1/2; 2/3 0 1/3 1/2; 0 1/2 1/4 1/2; 1/4 1/2 1/4 1/2; 1/2 1/2 1/4 1/2; 3/4 1/2 1/4 1/2', 'B'],
    ['puzzle-7-2', '7图模式：左3右4组合', '0 0 1/2 1/3; 0 1/3 1/2 1/3; 0 2/3 1/2 1/3; 1/2 0 1/2 1/4; 1/2 1/4 1/2 1/4; 1/2 1/2 1/2 1/4; 1/2 3/4 1/2 1/4', 'A'],
    ['puzzle-7-3', '7图模式：左2中3右2组合', '0 0 1/4 1/2; 0 1/2 1/4 1/2; 1/4 0 1/2 1/4; 1/4 1/4 1/2 1/2; 1/4 3/4 1/2 1/4; 3/4 0 1/4 1/2; 3/4 1/2 1/4 1/2', 'A'],
    ['puzzle-7-4', '7图模式：左2中2右3组合', '0 0 1/3 1/2; 0 1/2 1/3 1/2; 1/3 0 1/3 1/2; 1/3 1/2 1/3 1/2; 2/3 0 1/3 1/3; 2/3 1/3 1/3 1/3; 2/3 2/3 1/3 1/3', 'A'],
    ['puzzle-7-5', '7图模式：上3中1下3组合', '0 0 1/3 1/4; 1/3 0 1/3 1/4; 2/3 0 1/3 1/4; 0 1/4 1 1/2; 0 3/4 1/3 1/4; 1/3 3/4 1/3 1/4; 2/3 3/4 1/3 1/4', 'B'],
    ['puzzle-7-6', '7图模式：左5右2组合', '0 0 1/2 1/5; 0 1/5 1/2 1/5; 0 2/5 1/2 1/5; 0 3/5 1/2 1/5; 0 4/5 1/2 1/5; 1/2 0 1/2 1/2; 1/2 1/2 1/2 1/2', 'A'],
    ['puzzle-8-1', '8图模式：左4右4组合', '0 0 1/2 1/4; 0 1/4 1/2 1/4; 0 1/2 1/2 1/4; 0 3/4 1/2 1/4; 1/2 0 1/2 1/4; 1/2 1/4 1/2 1/4; 1/2 1/2 1/2 1/4; 1/2 3/4 1/2 1/4', 'A'],
    ['puzzle-8-2', '8图模式：上3中2下3组合', '0 0 1/3 1/3; 1/3 0 1/3 1/3; 2/3 0 1/3 1/3; 0 1/3 1/2 1/3; 1/2 1/3 1/2 1/3; 0 2/3 1/3 1/3; 1/3 2/3 1/3 1/3; 2/3 2/3 1/3 1/3', 'B'],
    ['puzzle-8-3', '8图模式：上3中3下2组合', '0 0 1/3 1/4; 1/3 0 1/3 1/4; 2/3 0 1/3 1/4; 0 1/4 1/3 1/4; 1/3 1/4 1/3 1/4; 2/3 1/4 1/3 1/4; 0 1/2 1/2 1/2; 1/2 1/2 1/2 1/2', 'B'],
    ['puzzle-8-4', '8图模式：上4下4组合', '0 0 1/4 1/2; 1/4 0 1/4 1/2; 1/2 0 1/4 1/2; 3/4 0 1/4 1/2; 0 1/2 1/4 1/2; 1/4 1/2 1/4 1/2; 1/2 1/2 1/4 1/2; 3/4 1/2 1/4 1/2', 'B'],
    ['puzzle-8-5', '8图模式：左3中2右3组合', '0 0 1/3 1/3; 0 1/3 1/3 1/3; 0 2/3 1/3 1/3; 1/3 0 1/3 1/2; 1/3 1/2 1/3 1/2; 2/3 0 1/3 1/3; 2/3 1/3 1/3 1/3; 2/3 2/3 1/3 1/3', 'A'],
    ['puzzle-8-6', '8图模式：上4中2下2组合', '0 0 1/4 1/3; 1/4 0 1/4 1/3; 1/2 0 1/4 1/3; 3/4 0 1/4 1/3; 0 1/3 1/2 1/3; 1/2 1/3 1/2 1/3; 0 2/3 1/2 1/3; 1/2 2/3 1/2 1/3', 'B'],
    ['puzzle-9-1', '9图模式：上3中3下3组合', '0 0 1/3 1/3; 1/3 0 1/3 1/3; 2/3 0 1/3 1/3; 0 1/3 1/3 1/3; 1/3 1/3 1/3 1/3; 2/3 1/3 1/3 1/3; 0 2/3 1/3 1/3; 1/3 2/3 1/3 1/3; 2/3 2/3 1/3 1/3', 'C'],
    ['puzzle-9-2', '9图模式：上3中3下3', '0 0 1/3 1/4; 1/3 0 1/3 1/4; 2/3 0 1/3 1/4; 0 1/4 1/3 1/4; 0 1/2 1/3 1/4; 1/3 1/4 2/3 1/2; 0 3/4 1/3 1/4; 1/3 3/4 1/3 1/4; 2/3 3/4 1/3 1/4', 'C'],
    ['puzzle-9-3', '9图模式：上4中1下4组合', '0 0 1/4 1/4; 1/4 0 1/4 1/4; 1/2 0 1/4 1/4; 3/4 0 1/4 1/4; 0 1/4 1 1/2; 0 3/4 1/4 1/4; 1/4 3/4 1/4 1/4; 1/2 3/4 1/4 1/4; 3/4 3/4 1/4 1/4', 'B'],
    ['puzzle-9-4', '9图模式：左3中3右3', '0 0 1/3 1/4; 0 1/4 1/3 1/4; 0 1/2 1/3 1/2; 1/3 0 1/3 1/3; 1/3 1/3 1/3 1/3; 1/3 2/3 1/3 1/3; 2/3 0 1/3 1/2; 2/3 1/2 1/3 1/4; 2/3 3/4 1/3 1/4', 'A'],
    ['puzzle-9-5', '9图模式：上5下4', '0 0 1/2 2/3; 1/2 0 1/4 1/3; 3/4 0 1/4 1/3; 1/2 1/3 1/4 1/3; 3/4 1/3 1/4 1/3; 0 2/3 1/4 1/3; 1/4 2/3 1/4 1/3; 1/2 2/3 1/4 1/3; 3/4 2/3 1/4 1/3', 'C'],
    ['puzzle-9-6', '9图模式：左3中3右3错落组合', '0 0 1/3 1/3; 0 1/3 1/3 1/3; 0 2/3 1/3 1/3; 1/3 0 1/3 1/4; 1/3 1/4 1/3 1/2; 1/3 3/4 1/3 1/4; 2/3 0 1/3 1/3; 2/3 1/3 1/3 1/3; 2/3 2/3 1/3 1/3', 'A'],
];
function fraction(text) {
    const [num, den] = text.split('/');
    return den === undefined ? Number(num) : Number(num) / Number(den);
}
function parseParts(text) {
    return text.split(';').map((part) => {
        const [x, y, width, height] = part.trim().split(/\s+/).map(fraction);
        return { x, y, width, height };
    });
}
function layoutTemplate([id, name, parts, gapRule]) {
    const layoutParts = parseParts(parts);
    return { id, name, type: 'grid', group: 'puzzle', layout: { type: `${layoutParts.length}-images`, parts: layoutParts }, gapRule };
}
export const collageTemplates = [
    { id: 'grid-3x3', name: '经典九宫格', type: 'grid', rows: 3, cols: 3, group: 'puzzle' },
    ...LAYOUTS.map(layoutTemplate),
    { id: 'free', name: '自由拼图', type: 'creative', group: 'puzzle' },
    { id: 'split-3x3', name: '1拆9（3x3）', type: 'grid', rows: 3, cols: 3, group: 'split' },
    { id: 'split-2x3', name: '1拆6（2x3）', type: 'grid', rows: 2, cols: 3, group: 'split' },
    { id: 'split-2x2', name: '1拆4（2x2）', type: 'grid', rows: 2, cols: 2, group: 'split' },
    { id: 'split-free', name: '自由分图', type: 'creative', group: 'split' },
];
const BY_ID = new Map(collageTemplates.map((t) => [t.id, t]));
export function templateById(id) {
    return id ? BY_ID.get(id) : undefined;
}
/** At most this many rows and columns in the free grids. */
export const MAX_GRID_TRACKS = 10;
/** What a template starts with when the page comes to it from another group. */
export function collageDefaultsFor(_templateId) {
    return { width: 900, height: 900, gap: 0, bgColor: '#FFFFFF' };
}
export function isSplitTemplate(templateId) {
    return templateById(templateId)?.group === 'split';
}
export function isFreeGridTemplate(templateId) {
    return templateId === 'free' || templateId === 'split-free';
}
export function templateGridSize(templateId, rows, cols) {
    const t = templateById(templateId);
    return t?.rows && t.cols ? { rows: t.rows, cols: t.cols } : { rows, cols };
}
export function splitTileCount(templateId, rows, cols) {
    if (!isSplitTemplate(templateId))
        return 1;
    const size = templateGridSize(templateId, rows, cols);
    return size.rows * size.cols;
}
const LAYOUT_ID = /^puzzle-(\d+)-(\d+)$/;
/** N and k of "puzzle-<N>-<k>", or null for the other templates. */
export function layoutNumbers(templateId) {
    const m = templateId ? LAYOUT_ID.exec(templateId) : null;
    return m ? { count: Number(m[1]), index: Number(m[2]) } : null;
}
/** The layout's name without its "<N>图模式：" prefix. */
export function shortLayoutName(template) {
    return template.name.replace(/^\d+图模式：/, '');
}
/** The text of the template menu's button. */
export function templateButtonLabel(templateId) {
    const t = templateById(templateId);
    if (!t)
        return '---请选择模板---';
    const n = layoutNumbers(t.id);
    return n ? `${n.count}图模式：布局${n.index}` : t.name;
}
/** The layout templates of one image count, in menu order. */
export function layoutsWithCount(count) {
    return collageTemplates.filter((t) => layoutNumbers(t.id)?.count === count);
}
