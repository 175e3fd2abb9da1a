// The maker's web site comes from the host, which has it from the build
// (one setting for the address the page shows and the HTTP scope it may reach).
import { useEffect, useState } from 'react';
import { commands, isNativeShell } from '../../framework';
import { DEFAULT_SITE_URL } from './contacts';
let cached = null;
export function siteUrl() {
    if (!isNativeShell())
        return Promise.resolve(DEFAULT_SITE_URL);
    cached ??= commands
        .getRemoteSettings()
        .then((s) => s.siteUrl || DEFAULT_SITE_URL)
        .catch(() => {
        cached = null;
        return DEFAULT_SITE_URL;
    });
    return cached;
}
export function useSiteUrl() {
    const [url, setUrl] = useState(DEFAULT_SITE_URL);
    useEffect(() => {
        let live = true;
        void siteUrl().then((u) => live && setUrl(u));
        return () => {
            live = false;
        };
    }, []);
    return url;
}
