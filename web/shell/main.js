import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { StrictMode, useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import * as framework from '../framework';
import { App } from './App';
import { AppErrorBoundary } from './AppErrorBoundary';
import { AutomationCrashProbe } from './automationProbe';
import { installGlobalErrorHandlers } from './errorLog';
import '../watermark';
import '../ai/testProbe';
import { setDocCornerDetector } from '../adjust';
import { aiDocCornerDetector, hostBackend, setInferenceBackend } from '../ai';
// Errors thrown while the interface is still being built must reach the log too.
installGlobalErrorHandlers();
// Every pool is sized from the app's cores; asked once, before the first import or batch needs them.
void framework.usableCores();
const automation = framework.underAutomation();
// Models run in the host; "自动校正" finds the paper's corners with one.
if (framework.isNativeShell())
    setInferenceBackend(hostBackend);
setDocCornerDetector(aiDocCornerDetector);
// End-to-end tests drive the real page; they reach the host through the same
// module the interface uses. Only exposed when the host runs under automation.
if (automation) {
    window.__velmoraTest = framework;
}
// The engines' probes (and the worker only they use) exist in the test
// build's bundle alone: a production build drops this branch and, with it,
// the modules.
if (import.meta.env.MODE === 'automation' && automation) {
    void import('../adjust/engine/testProbe');
    void import('../watermark/testProbe');
    void import('../ai-pages/ocr/testProbe');
}
// Marks the first frame after the interface's first commit. Counted from the
// render call it came too early: React commits in a later task, after the
// browser may already have painted the empty page.
let firstPaintAsked = false;
function FirstPaintMark() {
    useEffect(() => {
        if (firstPaintAsked)
            return;
        firstPaintAsked = true;
        framework.recordFirstPaint();
    }, []);
    return null;
}
createRoot(document.getElementById('root')).render(_jsx(StrictMode, { children: _jsxs(AppErrorBoundary, { children: [_jsx(App, {}), automation ? _jsx(AutomationCrashProbe, {}) : null, _jsx(FirstPaintMark, {})] }) }));
