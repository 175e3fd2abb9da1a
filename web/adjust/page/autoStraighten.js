export const AUTO_DETECT_IDLE = Object.freeze({ status: 'idle' });
export const MODEL_NOT_REGISTERED = '文档检测模型未在 modelManager 注册表里';
/** Where no detector was installed (the app installs the AI subsystem's at start). */
export const unavailableDetector = {
    hasModelFile: () => Promise.reject(new Error(MODEL_NOT_REGISTERED)),
    downloadModel: () => Promise.reject(new Error(MODEL_NOT_REGISTERED)),
    detect: () => Promise.reject(new Error(MODEL_NOT_REGISTERED)),
};
let current = unavailableDetector;
export function docCornerDetector() {
    return current;
}
export function setDocCornerDetector(detector) {
    current = detector ?? unavailableDetector;
}
export const AUTO_TEXTS = {
    preparing: '正在准备图片…',
    noSelection: '没有选中的图片',
    notLoaded: '图片尚未加载完成，请稍候重试',
    loadFailed: '图片加载失败',
    badSize: '图片尺寸读取失败',
    downloading: '首次使用，正在下载检测模型（4.5MB）…',
    notFound: '没识别出纸张的四个角 —— 换张边界更清楚的试试，或手动拖角',
    found: '已自动框出四角（预览显示原图供微调），按「完成」即把文档拉正',
};
/** Thrown by `loadPicture` when the step's message is the whole failure text. */
export class AutoDetectFailure extends Error {
}
const reason = (e) => (e instanceof Error && e.message ? e.message : typeof e === 'string' && e ? e : '未知原因');
/** The detected corners (fractions of the rotated picture), or null after a reported failure. */
export async function runAutoDetect(deps) {
    const fail = (message) => {
        deps.onState({ status: 'error', message });
        return null;
    };
    deps.onState({ status: 'running', message: AUTO_TEXTS.preparing });
    try {
        let { picture, width, height } = await deps.loadPicture();
        if (!(width > 0 && height > 0))
            return fail(AUTO_TEXTS.badSize);
        if (deps.rotation !== 0) {
            const rotated = deps.rotate(picture, width, height, deps.rotation);
            if (rotated) {
                if (deps.rotation === 90 || deps.rotation === 270)
                    [width, height] = [height, width];
                picture = rotated;
            }
        }
        if (!(await deps.detector.hasModelFile())) {
            deps.onState({ status: 'running', message: AUTO_TEXTS.downloading });
            try {
                await deps.detector.downloadModel();
            }
            catch (e) {
                return fail(`模型下载失败：${reason(e)}`);
            }
        }
        await deps.yieldToScreen();
        const found = await deps.detector.detect(picture, width, height);
        if (!found)
            return fail(AUTO_TEXTS.notFound);
        deps.onState({ status: 'ok', message: AUTO_TEXTS.found });
        return found.corners;
    }
    catch (e) {
        if (e instanceof AutoDetectFailure)
            return fail(e.message);
        return fail(`自动检测失败：${reason(e)}`);
    }
}
