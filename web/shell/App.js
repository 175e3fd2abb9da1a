import { jsx as _jsx, jsxs as _jsxs } from "react/jsx-runtime";
import { useCallback, useEffect, useState } from 'react';
import { confirmDialog, isNativeShell } from '../common';
import { storageArea } from '../common/storage';
import { exposeForAutomation, shell } from '../framework';
import { loadAppearance, saveAppearance } from './appearance';
import { useBatchStats } from './batchStats';
import { ChangelogModal, DonationModal, ModelManagerModal, PrivacyNoticeBanner, ThirdPartyLicensesModal, TutorialModal, UpdateDialog, } from './dialogs';
import { FIT_DELAY_MS, fitWindow } from './fitWindow';
import { useFocusRule } from './focusRule';
import { trackLaunch } from './launchReport';
import { NavBar } from './NavBar';
import { HANDLE_ORDER, usePageHandles } from './pageHandles';
import { entryOf } from './registry';
import { PageArea } from './PageArea';
import { AppProviders } from './providers';
import { useOptionalExifContext } from '../adjust/exif';
import { useOptionalAnnotationContext } from '../annotation';
import { SharedImageLibrary } from '../library/ui';
import { ProcessingSidebar } from '../export';
import { AutomationPanelProbe } from '../export';
import { underAutomation } from '../framework/automation';
import { resetToInitialState } from './resetInit';
import { TitleBar } from './TitleBar';
import { checkForUpdate, downloadAndRunUpdate } from './update';
import { APP_NAME } from './version';
import './theme.css';
import './shell.css';
const CLOSED = {
    changelog: false,
    modelManager: false,
    donation: false,
    tutorial: false,
    licences: false,
    update: false,
};
// Message boxes and questions of the update road.
const UPDATE_ENV = {
    alert: (text) => window.alert(text),
    confirm: (text) => confirmDialog(text, { title: APP_NAME, kind: 'info' }),
};
export function openExternalLink(url) {
    if (!isNativeShell()) {
        window.open(url, '_blank', 'noopener,noreferrer');
        return;
    }
    shell.open(url).catch((err) => console.error('打开外部链接失败:', err));
}
export function App() {
    return (_jsx(AppProviders, { children: _jsx(AppFrame, {}) }));
}
function AppFrame() {
    const [page, setPage] = useState('main');
    const [tab, setTab] = useState('watermark');
    const [mainSubMode, setMainSubMode] = useState('adjust');
    const [adjustPanel, setAdjustPanel] = useState('rotate');
    const [appearance, setAppearance] = useState(() => loadAppearance());
    const [aboutReturn, setAboutReturn] = useState({ page: 'main', tab: 'watermark' });
    const [dialogs, setDialogs] = useState(CLOSED);
    const [updateInfo, setUpdateInfo] = useState(null);
    const [checkingUpdate, setCheckingUpdate] = useState(false);
    const batch = useBatchStats(page);
    const handles = usePageHandles();
    const exifCounts = useOptionalExifContext()?.allModifiedCounts;
    const annotationMarks = useOptionalAnnotationContext()?.allAnnotations;
    const openDialog = useCallback((key) => setDialogs((d) => ({ ...d, [key]: true })), []);
    const closeDialog = useCallback((key) => setDialogs((d) => ({ ...d, [key]: false })), []);
    useFocusRule();
    useEffect(() => {
        document.title = APP_NAME;
        const blockContextMenu = (e) => e.preventDefault();
        window.addEventListener('contextmenu', blockContextMenu);
        const fitTimer = setTimeout(() => {
            // End-to-end tests wait for the fit before they measure the window.
            void fitWindow().finally(() => exposeForAutomation('fitWindowDone', true));
        }, FIT_DELAY_MS);
        void trackLaunch().catch(() => undefined);
        void checkForUpdate(true, UPDATE_ENV)
            .then((info) => {
            if (info) {
                setUpdateInfo(info);
                setDialogs((d) => ({ ...d, update: true }));
            }
        })
            .catch(() => undefined);
        return () => {
            window.removeEventListener('contextmenu', blockContextMenu);
            clearTimeout(fitTimer);
        };
    }, []);
    const setBackdrop = useCallback((previewBackdrop) => {
        setAppearance((prev) => {
            const next = { ...prev, previewBackdrop };
            saveAppearance(next);
            return next;
        });
    }, []);
    const navigate = useCallback((nextPage, nextTab) => {
        if (nextTab)
            setTab(nextTab);
        setPage(nextPage);
    }, []);
    const onNavSelect = useCallback((item) => navigate(item.page, item.tab), [navigate]);
    const toggleAbout = () => {
        if (page === 'about') {
            setTab(aboutReturn.tab);
            setPage(aboutReturn.page);
        }
        else {
            setAboutReturn({ page, tab });
            setPage('about');
        }
    };
    const manualUpdateCheck = async () => {
        setCheckingUpdate(true);
        try {
            const info = await checkForUpdate(false, UPDATE_ENV);
            if (info) {
                setUpdateInfo(info);
                openDialog('update');
            }
        }
        finally {
            setCheckingUpdate(false);
        }
    };
    const reset = () => resetToInitialState({
        confirm: confirmDialog,
        storage: storageArea(),
        handles: HANDLE_ORDER.map((k) => handles[k]),
        clearStats: batch.clear,
    });
    const plain = appearance.previewBackdrop === 'plain';
    return (_jsxs("div", { className: plain ? 'app app--preview-plain' : 'app', children: [_jsx(TitleBar, { aboutOpen: page === 'about', checkingUpdate: checkingUpdate, backdrop: appearance.previewBackdrop, onToggleAbout: toggleAbout, onCheckUpdate: () => void manualUpdateCheck(), onOpenLicences: () => openDialog('licences'), onOpenDonation: () => openDialog('donation'), onOpenTutorial: () => openDialog('tutorial'), onOpenChangelog: () => openDialog('changelog'), onOpenModelManager: () => openDialog('modelManager'), onReset: () => void reset(), onBackdropChange: setBackdrop }), _jsx(NavBar, { page: page, tab: tab, onSelect: onNavSelect }), _jsx("main", { className: "app-main", children: _jsx(PageArea, { page: page, tab: tab, mainSubMode: mainSubMode, onSubModeChange: setMainSubMode, adjustPanel: adjustPanel, onAdjustPanelChange: setAdjustPanel, handles: handles, onImagesProcessed: batch.report, about: {
                        onNavigate: navigate,
                        onOpenDonation: () => openDialog('donation'),
                        onOpenThirdPartyLicenses: () => openDialog('licences'),
                        previewBackdrop: appearance.previewBackdrop,
                        onPreviewBackdropChange: setBackdrop,
                        onExternalLink: openExternalLink,
                    } }) }), page !== 'about' ? (_jsxs("div", { className: "shared-library-wrapper", children: [_jsx(SharedImageLibrary, { annotationMode: page === 'annotation', exifMode: page === 'main' && tab === 'modify' && mainSubMode === 'exif', exifCountOf: (id) => exifCounts?.[id] ?? 0, annotationCountOf: (id) => annotationMarks?.[id]?.length ?? 0 }), _jsx(ProcessingSidebar, { currentPage: page, mainSubMode: mainSubMode, stats: batch.stats, handles: handles, Buttons: entryOf(page, tab)?.Sidebar })] })) : null, _jsx(DonationModal, { isOpen: dialogs.donation, onClose: () => closeDialog('donation') }), _jsx(ChangelogModal, { isOpen: dialogs.changelog, onClose: () => closeDialog('changelog') }), _jsx(ThirdPartyLicensesModal, { isOpen: dialogs.licences, onClose: () => closeDialog('licences'), onExternalLink: openExternalLink }), _jsx(ModelManagerModal, { isOpen: dialogs.modelManager, onClose: () => closeDialog('modelManager') }), _jsx(TutorialModal, { isOpen: dialogs.tutorial, onClose: () => closeDialog('tutorial'), onExternalLink: openExternalLink }), _jsx(UpdateDialog, { isOpen: dialogs.update, onClose: () => closeDialog('update'), updateInfo: updateInfo, onDownload: async (onProgress) => {
                    // Closed after the question whatever the answer; a failure keeps it open.
                    if (await downloadAndRunUpdate(updateInfo, onProgress, UPDATE_ENV))
                        closeDialog('update');
                }, onExternalLink: openExternalLink }), _jsx(PrivacyNoticeBanner, {}), underAutomation() ? _jsx(AutomationPanelProbe, { onStatsUpdate: batch.report }) : null] }));
}
