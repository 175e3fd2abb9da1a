// The page's models: whether each is on disk, the mode and model choice,
// the download confirmation and the download itself (joined with one
// already running elsewhere; the banner and badges follow the status store).
import { useCallback, useEffect, useState } from 'react';
import { downloadModel, isModelDownloaded, statusKey, subscribeModelStatus } from '../../../ai';
import { probeWebgpu } from '../engineApi';
import { upscaleModels } from '../runner';
import { useUpscaleContext } from './UpscaleProvider';
export function useUpscaleModels() {
    const { setAi, setModelId, setConfigFields, modelId } = useUpscaleContext();
    const [installed, setInstalled] = useState({});
    const [download, setDownload] = useState(null);
    const [confirm, setConfirm] = useState(null);
    const models = upscaleModels();
    const chosenModel = models.find((m) => m.id === modelId) ?? null;
    // Models: the one-shot probe and whether each model is on disk.
    useEffect(() => {
        void probeWebgpu();
        let alive = true;
        for (const m of upscaleModels()) {
            void isModelDownloaded(m).then((yes) => alive && setInstalled((s) => ({ ...s, [m.id]: yes })));
        }
        return () => {
            alive = false;
        };
    }, []);
    const chooseModel = useCallback((m) => {
        setAi(true);
        setModelId(m.id);
        if (m.targetScale > 0)
            setConfigFields({ scale: m.targetScale, targetWidth: 0, targetHeight: 0 });
    }, [setAi, setModelId, setConfigFields]);
    const onMode = useCallback((toAi) => {
        if (!toAi) {
            setAi(false);
            setModelId(null);
            setConfigFields({ scale: 2, targetWidth: 0, targetHeight: 0 });
            return;
        }
        const m = chosenModel ?? models.find((x) => installed[x.id]) ?? null;
        setAi(true);
        if (m)
            chooseModel(m);
    }, [chosenModel, models, installed, setAi, setModelId, setConfigFields, chooseModel]);
    const onModelCard = useCallback((m) => {
        if (download)
            return;
        if (installed[m.id])
            chooseModel(m);
        else
            setConfirm(m);
    }, [download, installed, chooseModel]);
    // The banner and the badges follow the status store: a download started in
    // "模型管理" shows here too, and one that ends anywhere marks its model.
    useEffect(() => subscribeModelStatus((list) => {
        const ours = upscaleModels();
        const running = list.find((st) => !st.done && ours.some((m) => m.id === statusKey(st.model)));
        const model = running ? ours.find((m) => m.id === statusKey(running.model)) : undefined;
        setDownload(running && model ? { model, received: running.received, total: running.total ?? model.sizeBytes } : null);
        for (const st of list) {
            if (st.done && !st.error && ours.some((m) => m.id === statusKey(st.model)))
                setInstalled((s) => ({ ...s, [statusKey(st.model)]: true }));
        }
    }), []);
    const startDownload = useCallback(async (m) => {
        setConfirm(null);
        setDownload({ model: m, received: 0, total: m.sizeBytes });
        const r = await downloadModel(m);
        if (r.ok) {
            setInstalled((s) => ({ ...s, [m.id]: true }));
            chooseModel(m);
        }
    }, [chooseModel]);
    return { models, chosenModel, installed, download, confirm, setConfirm, onMode, onModelCard, startDownload };
}
