// The board's records. Documents are immutable values: every edit builds new
// lists and new records for what it changes only, so history entries share
// everything else.
export const emptyDoc = () => ({ bg: { kind: 'transparent' }, elements: [], connectors: [], hubs: [], groups: [] });
export const defaultConnectorStyle = Object.freeze({ strokeDash: 'solid', strokeWidth: 2, strokeColor: '#185FA5', curveTension: 1 });
export const defaultLineStyle = Object.freeze({ strokeColor: '#1a1a1a', strokeWidth: 2, strokeDash: 'solid', arrowStart: false, arrowEnd: false });
export const defaultDimensionStyle = Object.freeze({
    labelText: '',
    tickAngle: 0,
    tickMode: 'parallel',
    tickSize: 15,
    labelOffset: 0,
    strokeColor: '#e24b4a',
    strokeWidth: 1.5,
    fontSize: 10,
    labelFill: '#e24b4a',
    labelColor: '#ffffff',
});
export const DEFAULT_TEXT_CONTENT = '双击编辑文字';
export const textDefaults = {
    fontSize: 24,
    color: '#1a1a1a',
    fontFamily: 'sans-serif',
    align: 'left',
    bold: false,
    bgColor: 'transparent',
    borderRadius: 0,
    strokeWidth: 0,
    strokeColor: '#000000',
    direction: 'horizontal',
};
export const shapeDefaults = { fillColor: '#007bff', strokeWidth: 0, strokeColor: 'transparent' };
export const imageDefaults = { borderRadius: 0, strokeWidth: 0, strokeColor: 'transparent', fit: 'cover' };
export const hubKey = (dir, elementId, side) => `${dir}:${elementId}:${side}`;
/** Makes element ids from one counter shared by the page; the clock and randomness come in so tests can pin them. */
export function createIdMaker(now = Date.now, random = Math.random) {
    let counter = 0;
    return (prefix) => {
        counter += 1;
        const tail = random().toString(36).split('.')[1] ?? '';
        return `${prefix}_${now().toString(36)}_${counter}_${tail.slice(0, 4)}`;
    };
}
export const makeElementId = createIdMaker();
export const initialSettings = () => ({
    selectedId: null,
    tool: 'select',
    annotationKind: 'point',
    shapeKind: 'rect',
    connectorStyle: defaultConnectorStyle,
    mergeOutput: true,
    mergeInput: true,
    labelFollowCurve: false,
    smartConnect: false,
    alignEnabled: true,
    showGrid: false,
    snapToGrid: false,
    gridSize: 20,
});
/** What a reset of all pages does to the settings; the board and its history stay. */
export const resetSettings = (s) => ({
    ...s,
    connectorStyle: defaultConnectorStyle,
    labelFollowCurve: true,
    smartConnect: true,
});
