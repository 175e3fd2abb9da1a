const turns = async (n) => {
    for (let i = 0; i < n; i++)
        await new Promise((r) => setTimeout(r, 0));
};
export function makeFakeHost(options = {}) {
    const files = new Map(Object.entries(options.existing ?? {}));
    const alerts = [];
    const confirms = [];
    const renders = [];
    const downloads = [];
    let inFlight = 0;
    let maxInFlight = 0;
    const folderAnswers = [...(options.folderAnswers ?? [])];
    const saveAnswers = [...(options.saveAnswers ?? [])];
    const encoded = (r, type, quality) => `${type}|${quality}|${r.content}`;
    const host = {
        depth: options.depth ?? 1,
        isNativeShell: () => options.native ?? true,
        pickFolder: async () => folderAnswers.shift() ?? null,
        confirm: async (message) => {
            confirms.push(message);
            return options.confirmAnswer ?? true;
        },
        alert: (message) => alerts.push(message),
        pace: async () => undefined,
        log: { warn: () => undefined, error: () => undefined },
        io: {
            async render(req) {
                inFlight++;
                maxInFlight = Math.max(maxInFlight, inFlight);
                try {
                    await turns(options.delays?.[req.image.name] ?? 0);
                    const failure = options.renderFails?.[req.image.name];
                    if (failure)
                        throw new Error(failure);
                    const texts = req.config.marks.join(',');
                    const r = { width: 4, height: 3, content: `${req.image.id}[${texts}]`, released: 0, release: () => r.released++ };
                    renders.push(r);
                    return r;
                }
                finally {
                    inFlight--;
                }
            },
            async write(r, path, type, quality) {
                const failure = options.writeFails?.(path);
                if (typeof failure === 'string')
                    throw new Error(failure);
                if (failure instanceof Error)
                    throw failure;
                files.set(path, encoded(r, type, quality));
                return true;
            },
            exists: async (path) => files.has(path),
            async encode(r, type, quality) {
                return new TextEncoder().encode(encoded(r, type, quality));
            },
            askSavePath: async () => saveAnswers.shift() ?? null,
            async download(r, fileName, type) {
                downloads.push(`${fileName}:${encoded(r, type, 0.9)}`);
            },
        },
    };
    return { host, files, alerts, confirms, renders, downloads, maxInFlight: () => maxInFlight };
}
export function img(name, extra = {}) {
    return { id: `id-${name}`, name, path: '', size: 1, objectUrl: `blob:${name}`, originalImage: null, ...extra };
}
/** A disk import: path and folder known. */
export const disk = (folder, name, extra = {}) => img(name, { path: `${folder}/${name}`, sourceDir: folder, ...extra });
const stamp = (image) => image.exifDateTime?.slice(0, 16) ?? '';
/** A page like the watermark page: marks, a suffix, its own capture time per photo and a question when it was typed over. */
export const fakePage = {
    mode: 'fake',
    defaultSuffix: '_水印',
    forPhoto: (config, image) => ({ marks: config.marks.map((m) => (m.startsWith('{time}') ? `{time}${stamp(image)}` : m)) }),
    batchQuestion: (config, selected) => config.marks.some((m) => m.startsWith('{time}') && stamp(selected) !== '' && m !== `{time}${stamp(selected)}`) ? { message: 'typed over?', title: 'fake' } : null,
    renderOnPage: () => Promise.reject(new Error('not in Node')),
};
/** The settings of a run of the fake page; `marks` replaces its drawing settings. */
export function settingsFor(images, extra = {}) {
    const { marks = ['mark'], ...rest } = extra;
    return {
        page: fakePage,
        images,
        selectedImageId: images[0]?.id ?? null,
        config: { marks },
        processingOptions: { format: 'jpeg', quality: 0.8, autoFormat: false },
        outputFolder: '',
        fileNameMode: 'suffix',
        customSuffix: '',
        renameBase: '',
        ...rest,
    };
}
