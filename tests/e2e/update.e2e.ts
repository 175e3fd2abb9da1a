// The update road, the launch report, the privacy notice and the about
// dialogs in the real app, against a loopback server standing in for the
// maker's code-hosting site and web site.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { launchApp, waitFor, WAIT_MS, windowScreenshot, type AppSession } from './harness';
import { clickMenuItem, scriptedDialogLog, waitForShell } from './shellHelpers';

const MANIFEST_PATH = '/velmora/velmora-update/raw/master/update.json';
const REPORT_PATH = '/api/public/track-launch';
const GOOD_NAME = 'Velmora_1.6.0_amd64.deb';
const BAD_NAME = 'Velmora_1.6.1_amd64.deb';

const work = mkdtempSync(join(tmpdir(), 'velmora-update-e2e-'));
const shots = process.env.VELMORA_E2E_SHOTS;

function minisign(args: string[]): void {
  execFileSync('minisign', args, { stdio: 'ignore' });
}

// A fresh key pair for this run: the build's key is handed to the test app
// through its test hook, the secret key never leaves the temporary folder.
function makeSignedPackages() {
  minisign(['-G', '-W', '-f', '-p', join(work, 'key.pub'), '-s', join(work, 'key.sec')]);
  minisign(['-G', '-W', '-f', '-p', join(work, 'other.pub'), '-s', join(work, 'other.sec')]);
  const pkg = randomBytes(256 * 1024);
  writeFileSync(join(work, GOOD_NAME), pkg);
  minisign(['-S', '-s', join(work, 'key.sec'), '-m', join(work, GOOD_NAME), '-x', join(work, 'good.minisig')]);
  // Signed, but by a key this build does not trust.
  minisign(['-S', '-s', join(work, 'other.sec'), '-m', join(work, GOOD_NAME), '-x', join(work, 'bad.minisig')]);
  const b64 = (file: string) => readFileSync(join(work, file)).toString('base64');
  return { pkg, pubkey: b64('key.pub'), goodSig: b64('good.minisig'), badSig: b64('bad.minisig') };
}

interface Manifest {
  version: string;
  name: string;
  signature: string;
}

class LoopbackSite {
  server: Server;
  origin = '';
  manifest: Manifest = { version: '1.6.0', name: GOOD_NAME, signature: '' };
  reports: unknown[] = [];
  /** Package GETs wait after their first half until the test releases them. */
  private gate: Promise<void> = Promise.resolve();
  private open: () => void = () => undefined;

  constructor(private readonly pkg: Buffer) {
    this.server = createServer((req, res) => {
      const url = req.url ?? '';
      if (url === MANIFEST_PATH) {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end(
          JSON.stringify({
            version: this.manifest.version,
            date: '2026-12-01T08:00:00Z',
            body: '### v1.6.0\n**新功能**\n- **更新校验** 安装包签名 <验证> 后才会打开\n感谢使用',
            platforms: { 'linux-x86_64': { url: `${this.origin}/pkg/${this.manifest.name}`, signature: this.manifest.signature } },
          }),
        );
        return;
      }
      if (url === REPORT_PATH && req.method === 'POST') {
        const chunks: Buffer[] = [];
        req.on('data', (c: Buffer) => chunks.push(c));
        req.on('end', () => {
          this.reports.push({ contentType: req.headers['content-type'], body: JSON.parse(Buffer.concat(chunks).toString('utf8')) });
          res.writeHead(204).end();
        });
        return;
      }
      if (url.startsWith('/pkg/')) {
        res.writeHead(200, { 'Content-Type': 'application/vnd.debian.binary-package', 'Content-Length': String(this.pkg.length) });
        if (req.method === 'HEAD') return void res.end();
        const half = this.pkg.length / 2;
        res.write(this.pkg.subarray(0, half));
        void this.gate.then(() => res.end(this.pkg.subarray(half)));
        return;
      }
      res.writeHead(404).end();
    });
  }

  async start(): Promise<void> {
    await new Promise<void>((r) => this.server.listen(0, '127.0.0.1', r));
    const addr = this.server.address();
    this.origin = `http://127.0.0.1:${typeof addr === 'object' && addr ? addr.port : 0}`;
  }

  holdDownloads(): void {
    this.gate = new Promise((r) => {
      this.open = r;
    });
  }

  releaseDownloads(): void {
    this.open();
  }
}

async function shot(driver: WebDriver, name: string): Promise<void> {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, `${name}.png`), await windowScreenshot(driver), 'base64');
}

/** The element once it shows; looked up again each time, as a re-render may replace it while it fades in. */
async function waitForCss(driver: WebDriver, css: string) {
  return waitFor(`${css} on screen`, async () => {
    const [el] = await driver.findElements(By.css(css));
    return el && (await el.isDisplayed()) ? el : null;
  });
}

describe('update check, launch report and about dialogs in the real app', () => {
  const keys = makeSignedPackages();
  const site = new LoopbackSite(keys.pkg);
  const dialogScript = join(work, 'answers.json');
  const openerLog = join(work, 'opened.log');
  let app: AppSession;
  // The page's alert() is the host's message box, which the test build
  // answers from the dialog script and logs.
  const messages = () => scriptedDialogLog(dialogScript).filter((d) => d.kind === 'message').map((d) => String(d.message));
  const nextMessage = (seen: number) => waitFor('a message box', () => messages()[seen]);

  beforeAll(async () => {
    await site.start();
    site.manifest = { version: '1.6.0', name: GOOD_NAME, signature: keys.goodSig };
    const bin = join(work, 'bin');
    mkdirSync(bin, { recursive: true });
    writeFileSync(join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openerLog}'\n`);
    chmodSync(join(bin, 'xdg-open'), 0o755);
    site.holdDownloads();
    app = await launchApp({
      env: {
        VELMORA_TEST_URL_ORIGIN: site.origin,
        VELMORA_TEST_UPDATE_PUBKEY: keys.pubkey,
        VELMORA_TEST_DIALOGS: dialogScript,
        PATH: `${bin}:${process.env.PATH}`,
      },
    });
    await waitForShell(app.driver);
  });
  afterAll(async () => {
    await app?.stop();
    site.server.close();
    rmSync(work, { recursive: true, force: true });
  });

  it('a newer version opens the dialog with its notes at start', async () => {
    const dialog = await waitForCss(app.driver, '.update-dialog');
    expect(await dialog.findElement(By.css('.update-cards')).getText()).toContain('v1.6.0');
    const item = await dialog.findElement(By.css('.notes-item'));
    expect(await item.getText()).toBe('更新校验 安装包签名 <验证> 后才会打开');
    expect(await item.findElement(By.css('strong')).getText()).toBe('更新校验');
    await shot(app.driver, 'update-dialog');
  });

  it('the notice shows 3 s after the first start', async () => {
    const banner = await waitForCss(app.driver, '.fln-banner');
    const shownAt = (await app.driver.executeScript('return performance.now()')) as number;
    expect(shownAt).toBeGreaterThanOrEqual(3000);
    expect(await banner.getText()).toContain('匿名使用统计');
    await shot(app.driver, 'privacy-banner');
    await banner.findElement(By.css('.fln-btn')).click();
    await app.driver.wait(async () => (await app.driver.findElements(By.css('.fln-banner'))).length === 0, WAIT_MS);
    expect(await app.driver.executeScript("return localStorage.getItem('velmora_privacy_notice_ack')")).toBe('1');
  });

  it('the download shows progress, and the verified package goes to the opener', async () => {
    writeFileSync(dialogScript, JSON.stringify([{ ask: true }]));
    await app.driver.findElement(By.css('.update-btn-primary')).click();
    const text = await waitFor('progress between 0 and 100', async () => {
      const t = await app.driver.findElement(By.css('.update-progress-text')).getText();
      const m = /(\d+)%/.exec(t);
      return m && Number(m[1]) > 0 && Number(m[1]) < 100 ? t : null;
    });
    expect(text).toMatch(/正在下载更新\.\.\. \d+%/);
    await shot(app.driver, 'update-progress');
    site.releaseDownloads();
    const expected = join(app.appDataDir, 'updates', GOOD_NAME);
    const opened = await waitFor('the opener', () => existsSync(openerLog) && readFileSync(openerLog, 'utf8').trim());
    expect(opened).toBe(expected);
    expect(readFileSync(expected).equals(keys.pkg)).toBe(true);
    // Closed after the question.
    await app.driver.wait(async () => (await app.driver.findElements(By.css('.update-dialog'))).length === 0, WAIT_MS);
  });

  it('a package signed with another key is refused, removed and the dialog stays', async () => {
    site.manifest = { version: '1.6.1', name: BAD_NAME, signature: keys.badSig };
    await clickMenuItem(app.driver, '关于', '检查更新');
    await waitForCss(app.driver, '.update-dialog');
    const seen = messages().length;
    await app.driver.findElement(By.css('.update-btn-primary')).click();
    const message = await nextMessage(seen);
    expect(message.startsWith('下载更新失败，请稍后重试！\n\n技术原因：')).toBe(true);
    expect(message).toContain('更新密钥');
    expect(existsSync(join(app.appDataDir, 'updates', BAD_NAME))).toBe(false);
    expect(readFileSync(openerLog, 'utf8').trim().split('\n')).toHaveLength(1);
    expect(await app.driver.findElements(By.css('.update-dialog'))).toHaveLength(1);
    await app.driver.findElement(By.css('.update-btn-later')).click();
  });

  it('the same version is up to date', async () => {
    site.manifest = { version: '1.5.2', name: GOOD_NAME, signature: keys.goodSig };
    const seen = messages().length;
    await clickMenuItem(app.driver, '关于', '检查更新');
    expect(await nextMessage(seen)).toBe('当前已是最新版本！');
    expect(await app.driver.findElements(By.css('.update-dialog'))).toHaveLength(0);
  });

  it.each([
    ['关于', '关于应用', '.about-app-container', 'about-page'],
    ['关于', '开源许可', '.licence-modal .license-text', 'licences'],
    ['关于', '捐赠', '.donation-modal', 'donation'],
    ['工具', '使用教程', '.tutorial-modal', 'tutorial'],
    ['工具', '更新日志', '.changelog-modal', 'changelog'],
    ['工具', '模型管理', '.mm-modal', 'model-management'],
  ])('%s > %s opens its surface', async (menu, item, css, name) => {
    await clickMenuItem(app.driver, menu, item);
    const el = await waitForCss(app.driver, css);
    await shot(app.driver, name);
    if (name === 'licences') {
      const text = await el.getText();
      for (const pkg of ['react', 'marked', 'dompurify', 'onnxruntime-node', 'libwebkit2gtk-4.1-0', 'libsodium23']) expect(text).toContain(pkg);
    }
    if (name === 'about-page') {
      await clickMenuItem(app.driver, '关于', '关于应用');
    } else if (name === 'model-management') {
      await app.driver.findElement(By.css('.mm-close')).click();
    } else {
      await app.driver.findElement(By.css('.about-modal .close-button')).click();
    }
    await app.driver.wait(async () => (await app.driver.findElements(By.css(css))).length === 0, WAIT_MS);
  });

  it('the launch report arrives once per start with the same identifier, and the notice stays away', async () => {
    await waitFor('the first report', () => site.reports.length >= 1);
    expect(site.reports).toHaveLength(1);
    const first = site.reports[0] as { contentType: string; body: Record<string, string> };
    expect(first.contentType).toBe('application/json');
    expect(Object.keys(first.body).sort()).toEqual(['app_version', 'channel', 'machine_id', 'package_type']);
    expect(first.body).toMatchObject({ app_version: '1.5.2', channel: 'normal', package_type: 'setup' });
    expect(first.body.machine_id).toMatch(/^[0-9a-f]{32}$/);
    expect(readFileSync(join(app.appDataDir, 'machine_id.txt'), 'utf8').trim()).toBe(first.body.machine_id);

    await app.restart();
    await waitForShell(app.driver);
    await waitFor('the second report', () => site.reports.length >= 2);
    expect((site.reports[1] as { body: Record<string, string> }).body).toEqual(first.body);
    // Past the notice's delay on the page's own clock: still no banner.
    await waitFor('4 s after start', async () => ((await app.driver.executeScript('return performance.now()')) as number) > 4000, 20000);
    expect(await app.driver.findElements(By.css('.fln-banner'))).toHaveLength(0);
    expect(site.reports).toHaveLength(2);
  });
});
