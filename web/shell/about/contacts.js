// The maker's own values: handles, chat groups, download pages and their
// codes, and the QR images. They are build settings (Vite environment
// variables, see README "Build settings"); the defaults are neutral
// placeholders so a build without them shows nothing misleading.
const env = import.meta.env;
const setting = (name, fallback) => env[name]?.trim() || fallback;
export const MAKER_HANDLE = 'Kestrune';
export const BUILD_DATE = '2026-10-31';
export const CONTACTS = {
    chatGroup: setting('VITE_VELMORA_CHAT_GROUP', '000000000'),
    chatGroupUrl: setting('VITE_VELMORA_CHAT_GROUP_URL', 'https://velmora.app/community'),
    sisterProduct: setting('VITE_VELMORA_SISTER_PRODUCT', 'Velmora 工具箱'),
    sisterChatGroup: setting('VITE_VELMORA_SISTER_CHAT_GROUP', '000000001'),
    downloadPageUrl: setting('VITE_VELMORA_DOWNLOAD_PAGE_URL', 'https://velmora.app/download'),
    videoChannels: [
        { platform: '抖音', handle: setting('VITE_VELMORA_DOUYIN_HANDLE', '@velmora'), videoUrl: env.VITE_VELMORA_DOUYIN_VIDEO_URL?.trim() || undefined },
        { platform: '哔哩哔哩', handle: setting('VITE_VELMORA_BILIBILI_HANDLE', '@velmora'), videoUrl: env.VITE_VELMORA_BILIBILI_VIDEO_URL?.trim() || undefined },
    ],
    cloudDrives: [
        { name: setting('VITE_VELMORA_DRIVE1_NAME', '网盘 A'), url: setting('VITE_VELMORA_DRIVE1_URL', 'https://velmora.app/mirror/a'), code: setting('VITE_VELMORA_DRIVE1_CODE', '0000'), badge: '推荐' },
        { name: setting('VITE_VELMORA_DRIVE2_NAME', '网盘 B'), url: setting('VITE_VELMORA_DRIVE2_URL', 'https://velmora.app/mirror/b'), code: setting('VITE_VELMORA_DRIVE2_CODE', '0000') },
        { name: setting('VITE_VELMORA_DRIVE3_NAME', '网盘 C'), url: setting('VITE_VELMORA_DRIVE3_URL', 'https://velmora.app/mirror/c'), code: setting('VITE_VELMORA_DRIVE3_CODE', '0000') },
    ],
    qr: {
        wechat: setting('VITE_VELMORA_QR_WECHAT', './about/qr-placeholder.svg'),
        alipay: setting('VITE_VELMORA_QR_ALIPAY', './about/qr-placeholder.svg'),
        follow: setting('VITE_VELMORA_QR_FOLLOW', './about/qr-placeholder.svg'),
    },
};
/** The maker's web site when the host has not answered (outside the app). */
export const DEFAULT_SITE_URL = 'https://velmora.app';
