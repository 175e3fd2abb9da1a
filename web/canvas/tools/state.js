export const noHover = Object.freeze({ corners: Object.freeze({}), target: null, handle: null, label: null, overAnchor: false });
export const noGuides = Object.freeze({ xs: Object.freeze([]), ys: Object.freeze([]) });
export const initialStage = () => ({
    view: { ox: -400, oy: -300, zoom: 1 },
    autoFit: { count: 0, adjusted: false },
    multi: [],
    connectorId: null,
    mark: null,
    editing: null,
    gesture: null,
    preview: null,
    hover: noHover,
    guides: noGuides,
    marquee: null,
    handMode: false,
});
export const HINT_MARKS_ON_IMAGES = '标注工具只能用在图片元素上';
export const HINT_LOCKED_DELETE = '所选元素已锁定，删除已跳过';
