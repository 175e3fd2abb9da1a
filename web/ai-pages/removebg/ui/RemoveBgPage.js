import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
// The background-removal page: mark the subject (or not), cut it out, tune
// the edge and fix it by hand without running the model again.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from 'react';
import { confirmDialog, isTypingTarget, useSpaceHeld } from '../../../common';
import { commands } from '../../../framework';
import { context2d, createCanvas } from '../../../imaging/canvas';
import { imageFormatOf, loadExportSettings, saveExportSettings, useSharedImageContext, useSharedImageSelection, } from '../../../library';
import { BATCH_PACING_MS, yieldFramesRaced } from '../../../library';
import { aiAlert, errorMessage } from '../../shared/alert';
import { aiEngines, loadSourceCanvas } from '../../shared/engines';
import { DownloadDialog } from '../../shared/ui/DownloadDialog';
import { ensureSpinRule } from '../../shared/ui/spin';
import { useZoomView } from '../../shared/ui/useZoomView';
import { ViewToolbar } from '../../shared/ui/ViewToolbar';
import '../../shared/ui/aipages.css';
import { placeMatte } from '../fixMasks';
import { brushMax, cutoutExportSettings, DEFAULT_SLIDERS, EMPTY_MARKS, formatBytes, hintArea, hintCrop, lassoMax, marksReducer, } from '../model';
import { BackdropBar } from './BackdropBar';
import { RemoveBgHeader } from './RemoveBgHeader';
import { useRemoveBgContext } from './RemoveBgProvider';
import { RemoveBgSidePanel } from './RemoveBgSidePanel';
import { RemoveBgStage } from './RemoveBgStage';
import { useCutout } from './useCutout';
import { useRemoveBgModel } from './useRemoveBgModel';
const GUARD_TEXT = '切换图片将清除当前抠图结果，确定要切换吗？';
export function RemoveBgPage() {
    const ctx = useRemoveBgContext();
    const { cutout, setCutout, setCutoutState, setResultUrl, trimTransparent, setTrimTransparent } = ctx;
    const { getImageById } = useSharedImageContext();
    const { selectedImageId, registerSelectGuard, unregisterSelectGuard } = useSharedImageSelection();
    const image = (selectedImageId ? getImageById(selectedImageId) : undefined) ?? null;
    const model = useRemoveBgModel();
    const [source, setSource] = useState(null);
    const [runError, setRunError] = useState('');
    const [running, setRunning] = useState(false);
    const runningRef = useRef(false);
    const [tool, setTool] = useState('brush');
    const [brushSize, setBrushSize] = useState(48);
    const [marks, dispatch] = useReducer(marksReducer, EMPTY_MARKS);
    const [fixMode, setFixMode] = useState('off');
    const [lasso, setLasso] = useState([]);
    const [lassoFeather, setLassoFeather] = useState(1);
    const [sliders, setSliders] = useState({ ...DEFAULT_SLIDERS });
    const [hand, setHand] = useState(false);
    const [compare, setCompare] = useState(false);
    const [backdrop, setBackdrop] = useState('checker');
    const [customColor, setCustomColor] = useState('#ffffff');
    const [askDownload, setAskDownload] = useState(false);
    const areaRef = useRef(null);
    const { spaceHeld } = useSpaceHeld(true);
    const size = source ? { width: source.width, height: source.height } : null;
    const bMax = brushMax(size);
    const lMax = lassoMax(size);
    // Only PNG and WebP, and never over the source: the shared settings are put right on showing the page.
    const [settings, setSettingsState] = useState(() => {
        const stored = loadExportSettings('airemove');
        const fixed = cutoutExportSettings(stored);
        if (fixed !== stored)
            saveExportSettings('airemove', fixed);
        return fixed;
    });
    const changeSettings = useCallback((patch) => {
        setSettingsState((s) => {
            const next = cutoutExportSettings({ ...s, ...patch });
            saveExportSettings('airemove', next);
            return next;
        });
    }, []);
    const result = useCutout({ cutout, sliders, polygons: marks.polygons, lassoFeather, setCutoutState, onError: setRunError });
    const view = useZoomView(areaRef, size, `${selectedImageId}|${cutout ? 'r' : 's'}|${source ? 1 : 0}`, compare);
    useEffect(() => ensureSpinRule(), []);
    // Step 2: a newly selected picture starts with nothing marked.
    useEffect(() => {
        setRunError('');
        setCompare(false);
        setTool('brush');
        dispatch({ type: 'clear' });
        setLasso([]);
        setFixMode('off');
        setSliders({ ...DEFAULT_SLIDERS });
        if (!image) {
            setSource(null);
            return undefined;
        }
        let live = true;
        loadSourceCanvas(image).then((c) => {
            if (!live)
                return;
            setSource(c);
            setBrushSize((b) => Math.min(b, brushMax(c)));
            setLassoFeather((f) => Math.min(f, lassoMax(c)));
        }, () => live && setRunError(`图片加载失败：${image.name}`));
        return () => {
            live = false;
        };
        // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [selectedImageId, image?.objectUrl]);
    // A cut-out switches the lasso on in erase mode; without one it is off.
    const hasResult = !!cutout;
    useEffect(() => {
        setFixMode(hasResult ? 'erase' : 'off');
        setLasso([]);
        if (!hasResult)
            setCompare(false);
    }, [hasResult]);
    /** Step 4: one run at a time, refused through the reference so a second click during the first await does nothing. */
    const run = useCallback(async () => {
        if (runningRef.current || !source || !model.entry || cutout)
            return;
        runningRef.current = true;
        setRunning(true);
        setRunError('');
        setResultUrl(null);
        setCutout(null);
        setCompare(false);
        dispatch({ type: 'dropFixes' });
        setLasso([]);
        try {
            await yieldFramesRaced(BATCH_PACING_MS);
            if (!(await model.ensure()))
                return;
            const entry = model.entry;
            const area = hintArea(marks.rects, marks.strokes);
            let matte;
            let region = null;
            if (area) {
                const crop = hintCrop(area, source.width, source.height);
                const piece = createCanvas(crop.x1 - crop.x0, crop.y1 - crop.y0);
                const g = context2d(piece, true);
                if (!g)
                    throw new Error('无法创建图片上下文');
                g.drawImage(source, crop.x0, crop.y0, piece.width, piece.height, 0, 0, piece.width, piece.height);
                const out = await aiEngines().removeBackground(piece, entry);
                matte = placeMatte(out.matte, crop.x0, crop.y0, source.width, source.height);
                region = { x: crop.x0, y: crop.y0, w: crop.x1 - crop.x0, h: crop.y1 - crop.y0 };
            }
            else
                matte = (await aiEngines().removeBackground(source, entry)).matte;
            setCutout(await aiEngines().holdCutout(source, matte, region));
            await yieldFramesRaced(0);
        }
        catch (e) {
            setRunError(errorMessage(e) || '抠图失败');
        }
        finally {
            runningRef.current = false;
            setRunning(false);
        }
    }, [source, model, cutout, marks.rects, marks.strokes, setResultUrl, setCutout]);
    const clearMarks = useCallback(() => {
        dispatch({ type: 'clear' });
        setLasso([]);
    }, []);
    const clearResult = useCallback(() => {
        clearMarks();
        setResultUrl(null);
        setCutout(null);
        setSliders({ ...DEFAULT_SLIDERS });
        view.fit();
    }, [clearMarks, setResultUrl, setCutout, view]);
    // The select guard: switching away from a cut-out asks first.
    const resultRef = useRef(cutout);
    resultRef.current = cutout;
    useEffect(() => {
        registerSelectGuard(async () => (resultRef.current ? confirmDialog(GUARD_TEXT, { title: 'Velmora', kind: 'warning' }) : true));
        return () => unregisterSelectGuard();
    }, [registerSelectGuard, unregisterSelectGuard]);
    // Keys.
    useEffect(() => {
        const onKey = (e) => {
            if (isTypingTarget(e.target))
                return;
            if (e.key === 'Escape')
                return setLasso([]);
            if (!image || running || compare)
                return;
            const mod = e.ctrlKey || e.metaKey;
            const key = e.key.toLowerCase();
            if (mod && key === 'z') {
                e.preventDefault();
                dispatch({ type: 'undo' });
            }
            else if (mod && key === 'q') {
                e.preventDefault();
                clearMarks();
            }
            else if (mod || e.altKey || cutout)
                return;
            else if (key === 'b')
                setTool('brush');
            else if (key === 'm')
                setTool('rect');
            else if (tool === 'brush' && (e.key === '[' || e.code === 'BracketLeft'))
                setBrushSize((b) => Math.max(4, b - 5));
            else if (tool === 'brush' && (e.key === ']' || e.code === 'BracketRight'))
                setBrushSize((b) => Math.min(bMax, b + 5));
        };
        window.addEventListener('keydown', onKey);
        return () => window.removeEventListener('keydown', onKey);
    }, [image, running, compare, cutout, tool, bMax, clearMarks]);
    const pickFolder = () => {
        commands.selectOutputFolder().then((folder) => folder && changeSettings({ outputFolder: folder }), () => aiAlert('当前环境不支持选择导出位置（仅桌面版可用）'));
    };
    const originalFormat = useMemo(() => {
        const sub = image?.mimeType?.split('/')[1];
        return sub ? sub.toUpperCase() : (imageFormatOf(image?.name)?.toUpperCase() ?? null);
    }, [image]);
    return (_jsxs("div", { className: "aipage", children: [_jsx(RemoveBgHeader, { entry: model.entry, status: model.status, fraction: model.fraction, onDownload: () => setAskDownload(true), hasImage: !!source, hasResult: hasResult, running: running, onClear: clearResult, onRun: () => void run() }), model.error && model.status === 'error' ? _jsx("div", { className: "aipage-banner", children: model.error }) : null, runError ? _jsx("div", { className: "aipage-banner", "data-role": "run-error", children: runError }) : null, _jsxs("div", { className: "aipage-body", children: [_jsxs("div", { className: "aipage-main", children: [_jsx(ViewToolbar, { view: view, hand: hand, onHand: () => setHand((h) => !h), handOnTitle: "\u6293\u624B\u5DF2\u5F00\u542F\uFF0C\u62D6\u52A8\u5E73\u79FB", handOffTitle: "\u5F00\u542F\u6293\u624B\uFF0C\u62D6\u52A8\u5E73\u79FB\u56FE\u7247\uFF08\u6309\u4F4F\u7A7A\u683C\u4E34\u65F6\u6293\u624B\uFF09", compare: compare, canCompare: hasResult, compareOffTitle: "\u8BF7\u5148\u62A0\u56FE\u540E\u518D\u5BF9\u6BD4", onCompare: () => {
                                    setLasso([]);
                                    setCompare((c) => !c);
                                } }), _jsx(RemoveBgStage, { areaRef: areaRef, source: source, result: result, view: view, tool: tool, brushSize: brushSize, strokes: marks.strokes, rects: marks.rects, onStroke: (stroke) => dispatch({ type: 'addStroke', stroke }), onRect: (rect) => dispatch({ type: 'addRect', rect }), fixMode: fixMode, lasso: lasso, onLasso: setLasso, onPolygon: (pts) => {
                                    setLasso([]);
                                    if (fixMode !== 'off')
                                        dispatch({ type: 'setPolygons', polygons: [...marks.polygons, { kind: fixMode, pts }] });
                                }, hand: hand, spaceHeld: spaceHeld, comparing: compare, running: running, backdrop: backdrop, customColor: customColor }), hasResult ? _jsx(BackdropBar, { value: backdrop, onChange: setBackdrop, color: customColor, onColor: setCustomColor }) : null] }), _jsx(RemoveBgSidePanel, { tool: tool, onTool: setTool, brushSize: brushSize, brushMax: bMax, onBrushSize: setBrushSize, hasResult: hasResult, comparing: compare, undoCount: marks.undo.length, onUndo: () => dispatch({ type: 'undo' }), onClearMarks: clearMarks, fixMode: fixMode, onFixMode: (m) => {
                            setLasso([]);
                            setFixMode(m);
                        }, lassoFeather: lassoFeather, lassoMax: lMax, onLassoFeather: setLassoFeather, onClearFix: () => dispatch({ type: 'setPolygons', polygons: [] }), sliders: sliders, onSliders: (patch) => setSliders((s) => ({ ...s, ...patch })), size: size, strokes: marks.strokes, rects: marks.rects, polygons: marks.polygons, modelName: model.entry?.name ?? null, originalFormat: originalFormat, resultSize: cutout ? `${cutout.width} × ${cutout.height} px` : null, settings: settings, onSettings: changeSettings, onPickFolder: pickFolder, trim: trimTransparent, onTrim: setTrimTransparent })] }), askDownload && model.entry ? (_jsx(DownloadDialog, { title: "\u4E0B\u8F7D\u62A0\u56FE\u6A21\u578B", name: model.entry.name || 'BiRefNet 通用抠图', size: formatBytes(model.entry.sizeBytes), usage: model.entry.description || '一键抠出主体（商品/人物/动物/物体），MIT 可商用', onCancel: () => setAskDownload(false), onStart: () => {
                    setAskDownload(false);
                    void model.download();
                } })) : null] }));
}
