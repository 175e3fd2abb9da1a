// Writes THIRD_PARTY_LICENSES.md into the interface build: the npm packages
// whose code ends up in the bundle (found from the bundle's own modules, so
// a dependency that is declared but tree-shaken away is not listed) and the
// Debian packages of the libraries the host links against, each with its
// licence as the package itself states it.
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join, sep } from 'node:path';
/** Runtime packages behind the host's pkg-config modules (CMakeLists.txt). */
export const DEBIAN_RUNTIME_PACKAGES = [
    'libwebkit2gtk-4.1-0',
    'libjavascriptcoregtk-4.1-0',
    'libgtk-3-0',
    'libsoup-3.0-0',
    'libglib2.0-0',
    'libcurl4',
    'libbrotli1',
    'libsodium23',
    'libfontconfig1',
    'libpng16-16',
    'zlib1g',
];
/**
 * npm packages the host ships rather than the bundle: ONNX Runtime's library
 * (from onnxruntime-node) is copied beside the executable.
 */
export const HOST_NPM_PACKAGES = ['onnxruntime-node'];
/** The package a module path belongs to ("react", "@scope/name"), or null. */
export function packageOfModule(id) {
    const norm = id.split(sep).join('/').replace(/^\0/, '');
    const at = norm.lastIndexOf('/node_modules/');
    if (at < 0)
        return null;
    const parts = norm.slice(at + '/node_modules/'.length).split('/');
    if (parts[0].startsWith('@'))
        return parts.length > 1 ? `${parts[0]}/${parts[1]}` : null;
    return parts[0] || null;
}
function readNpmPackage(root, name) {
    const dir = join(root, 'node_modules', name);
    const manifestPath = join(dir, 'package.json');
    if (!existsSync(manifestPath))
        return null;
    const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
    const licenseFile = readdirSync(dir).find((f) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(f));
    const repo = manifest.repository;
    const repoUrl = typeof repo === 'string' ? repo : typeof repo === 'object' && repo ? String(repo.url ?? '') : '';
    return {
        name,
        version: String(manifest.version ?? ''),
        license: typeof manifest.license === 'string' ? manifest.license : '见许可文件',
        homepage: String(manifest.homepage ?? repoUrl.replace(/^git\+/, '').replace(/\.git$/, '')),
        licenseText: licenseFile ? readFileSync(join(dir, licenseFile), 'utf8').trim() : '',
    };
}
function readDebianPackage(name) {
    let version = '';
    try {
        version = execFileSync('dpkg-query', ['-W', '-f=${Version}', name], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
    }
    catch {
        return null;
    }
    const copyrightPath = `/usr/share/doc/${name}/copyright`;
    const text = existsSync(copyrightPath) ? readFileSync(copyrightPath, 'utf8') : '';
    const licenses = [...new Set([...text.matchAll(/^License:\s*(.+)$/gm)].map((m) => m[1].trim()))];
    return { name, version, licenses, copyrightPath };
}
function cell(text) {
    return text.replace(/\|/g, '\\|').replace(/\n/g, ' ');
}
export function renderLicences(npm, debian) {
    const out = [];
    out.push('# Velmora 第三方组件与许可说明', '');
    out.push('本文件在构建时根据实际打包进应用的 npm 组件和宿主程序所链接的 Debian 软件包自动生成。', '');
    out.push('## 1. 使用的模型与组件', '');
    out.push('本版本未内置任何 AI 模型文件；AI 功能的模型在首次使用时单独下载，其许可随模型说明一并提供。', '');
    out.push('### 界面组件（npm）', '', '| 组件 | 版本 | 主页 |', '|---|---|---|');
    for (const p of npm)
        out.push(`| ${cell(p.name)} | ${cell(p.version)} | ${p.homepage ? `<${p.homepage}>` : '—'} |`);
    out.push('', '### 系统库（Debian 软件包）', '', '| 软件包 | 版本 |', '|---|---|');
    for (const p of debian)
        out.push(`| ${cell(p.name)} | ${cell(p.version)} |`);
    out.push('', '## 2. 各组件的许可情况', '');
    out.push('| 组件 | 许可 |', '|---|---|');
    for (const p of npm)
        out.push(`| ${cell(p.name)} | ${cell(p.license)} |`);
    for (const p of debian)
        out.push(`| ${cell(p.name)} | ${cell(p.licenses.join(', ') || '见版权文件')} |`);
    out.push('', '## 3. 使用说明', '');
    out.push('- Velmora 本身免费提供；上述组件的版权归各自的作者所有，按其许可条款使用与再分发。', '- 界面组件随应用一同打包，其许可全文见第 4 节。', '- 系统库由操作系统的软件包提供，未经修改；完整的版权与许可声明位于系统中对应的版权文件（见第 4 节），常见许可的全文位于 /usr/share/common-licenses。', '');
    out.push('## 4. 许可全文', '');
    for (const p of npm) {
        out.push(`### ${p.name} ${p.version}（${p.license}）`, '');
        out.push(p.licenseText ? ['```text', p.licenseText, '```'].join('\n') : '该组件未附带单独的许可文件，许可标识见第 2 节。', '');
    }
    out.push('### Debian 软件包', '');
    for (const p of debian)
        out.push(`- ${p.name}：${p.copyrightPath}`);
    out.push('');
    return out.join('\n');
}
/** Emits THIRD_PARTY_LICENSES.md next to the page in every production build. */
export function thirdPartyLicenses(root) {
    return {
        name: 'velmora-third-party-licenses',
        apply: 'build',
        generateBundle(_options, bundle) {
            const names = new Set();
            for (const chunk of Object.values(bundle)) {
                if (chunk.type !== 'chunk')
                    continue;
                // Only code that survived tree-shaking is shipped.
                for (const [id, mod] of Object.entries(chunk.modules)) {
                    const name = mod.renderedLength > 0 ? packageOfModule(id) : null;
                    if (name)
                        names.add(name);
                }
            }
            for (const n of HOST_NPM_PACKAGES)
                names.add(n);
            const npm = [...names]
                .sort()
                .map((n) => readNpmPackage(root, n))
                .filter((p) => p !== null);
            const debian = DEBIAN_RUNTIME_PACKAGES.map(readDebianPackage).filter((p) => p !== null);
            this.emitFile({ type: 'asset', fileName: 'THIRD_PARTY_LICENSES.md', source: renderLicences(npm, debian) });
        },
    };
}
