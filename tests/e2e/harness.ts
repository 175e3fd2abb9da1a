// Starts the real app under its own Xvfb display (with openbox as window
// manager) and drives it through WebKitWebDriver.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, mkdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { Builder, type WebDriver } from 'selenium-webdriver';

export const REPO = resolve(__dirname, '../..');
export const APP_BINARY = process.env.VELMORA_BINARY ?? join(REPO, 'cmake-build/test/velmora');

export interface LaunchOptions {
  /** Screen size of the private X server. */
  screen?: { width: number; height: number };
  /** Start openbox (maximise, centring and drags need a window manager). */
  windowManager?: boolean;
  /** Extra environment for the app (test hooks). */
  env?: Record<string, string>;
  /** Reuse a home folder (to test what survives a restart). */
  home?: string;
  /** Another build of the app (e.g. a copy without its web-process extension). */
  binary?: string;
}

export interface AppSession {
  driver: WebDriver;
  display: string;
  /** The app's home; XDG folders live below it. */
  home: string;
  /** $XDG_DATA_HOME/com.velmora.desk */
  appDataDir: string;
  env: Record<string, string>;
  /** Restarts the app with the same home (the X server stays). */
  restart(): Promise<void>;
  stop(): Promise<void>;
}

const children = new Set<ChildProcess>();
process.on('exit', () => {
  for (const c of children) c.kill('SIGKILL');
});

function start(cmd: string, args: string[], env: Record<string, string>): ChildProcess {
  const child = spawn(cmd, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
  children.add(child);
  child.on('exit', () => children.delete(child));
  child.stderr?.on('data', (d: Buffer) => {
    if (process.env.VELMORA_E2E_VERBOSE) process.stderr.write(`[${cmd}] ${d.toString()}`);
  });
  return child;
}

async function freePort(): Promise<number> {
  return new Promise((res, rej) => {
    const srv = createServer();
    srv.listen(0, '127.0.0.1', () => {
      const addr = srv.address();
      srv.close(() => (typeof addr === 'object' && addr ? res(addr.port) : rej(new Error('no port'))));
    });
  });
}

export const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/**
 * How long a test waits for a condition before it gives up. A bound against
 * hangs, not a speed expectation: the machine may be running eight builds.
 */
export const WAIT_MS = 30_000;

/**
 * A screenshot of the window, as base64 PNG. WebKitWebDriver answers a
 * screenshot only after the page's next painted frame, and an idle page
 * under Xvfb may paint none for minutes: a one-pixel element at the
 * window's bottom-right corner, nearly transparent (at most one level on
 * that pixel), changes every frame while the shot is taken so a frame comes.
 */
export async function windowScreenshot(driver: WebDriver): Promise<string> {
  await driver.executeScript(`
    const tick = document.createElement('div');
    tick.id = '__velmora_shot_tick';
    tick.style.cssText = 'position:fixed;right:0;bottom:0;width:1px;height:1px;z-index:2147483647;pointer-events:none';
    document.body.appendChild(tick);
    let n = 0;
    const step = () => { if (!tick.isConnected) return; tick.style.background = n++ % 2 ? 'rgba(0,0,0,0.01)' : 'rgba(0,0,0,0.02)'; requestAnimationFrame(step); };
    step();`);
  try {
    return await driver.takeScreenshot();
  } finally {
    await driver.executeScript("document.getElementById('__velmora_shot_tick')?.remove()");
  }
}

/** The promise's outcome, or an error once `ms` have passed without one. */
export function withTimeout<T>(promise: Promise<T>, ms: number, what: string): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expiry = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not answer within ${ms} ms`)), ms);
  });
  return Promise.race([promise, expiry]).finally(() => clearTimeout(timer));
}

export async function waitFor<T>(what: string, probe: () => Promise<T | undefined | null | false> | T | undefined | null | false, timeoutMs = WAIT_MS): Promise<T> {
  const end = Date.now() + timeoutMs;
  let last: unknown;
  while (Date.now() < end) {
    try {
      // A probe that never answers (a WebDriver call into a stuck page) must
      // not outlive the wait.
      const v = await withTimeout(Promise.resolve(probe()), Math.max(1000, end - Date.now()), what);
      if (v) return v as T;
    } catch (err) {
      last = err;
    }
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}${last ? `: ${String(last)}` : ''}`);
}

/** Removes a folder that an exiting process may still be writing into. */
async function removeWhenReleased(dir: string): Promise<void> {
  let last: unknown = null;
  const removed = await waitFor(`${dir} to be removed`, () => {
    try {
      rmSync(dir, { recursive: true, force: true });
      return true;
    } catch (err) {
      last = err;
      return false;
    }
  }).catch(() => false);
  if (!removed) throw new Error(`could not remove ${dir}: ${String(last)}`);
}

/** A manager that follows the EWMH announces itself on the root window; wmctrl -m reads it. */
function windowManagerRunning(display: string): boolean {
  return spawnSync('wmctrl', ['-m'], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' }).status === 0;
}

/**
 * Starts Xvfb on a display number it picks itself (-displayfd): no race with
 * the other test runs on this machine over a free number, and the number
 * arrives only once the server accepts clients.
 */
async function startDisplay(width: number, height: number): Promise<{ display: string; proc: ChildProcess }> {
  const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  children.add(proc);
  proc.on('exit', () => children.delete(proc));
  proc.stderr?.on('data', (d: Buffer) => {
    if (process.env.VELMORA_E2E_VERBOSE) process.stderr.write(`[Xvfb] ${d.toString()}`);
  });
  const number = await new Promise<string>((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not report its display')), WAIT_MS);
    (proc.stdio[3] as NodeJS.ReadableStream).on('data', (d: Buffer) => {
      text += d.toString();
      if (text.includes('\n')) {
        clearTimeout(timer);
        resolve(text.trim());
      }
    });
    proc.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb exited (${code}) before reporting its display`));
    });
  }).catch((err: unknown) => {
    proc.kill('SIGKILL');
    throw err;
  });
  return { display: `:${number}`, proc };
}

/**
 * Starts openbox and waits until it manages the screen; a manager that
 * exited during start-up (the machine is loaded) is started again.
 */
async function startWindowManager(display: string, procs: ChildProcess[]): Promise<void> {
  let wm: ChildProcess | null = null;
  await waitFor('the window manager', () => {
    if (!wm || wm.exitCode !== null || wm.signalCode !== null) {
      wm = start('openbox', ['--sm-disable'], { DISPLAY: display });
      procs.push(wm);
    }
    return windowManagerRunning(display);
  });
}

export async function launchApp(options: LaunchOptions = {}): Promise<AppSession> {
  const binary = options.binary ?? APP_BINARY;
  if (!existsSync(binary)) throw new Error(`app not built: ${binary}`);
  const { width, height } = options.screen ?? { width: 1920, height: 1200 };
  const x = await startDisplay(width, height);
  const procs: ChildProcess[] = [x.proc];
  if (options.windowManager ?? true) {
    // Centring and maximising only work once the manager owns the screen.
    await startWindowManager(x.display, procs);
  }
  const home = options.home ?? mkdtempSync(join(tmpdir(), 'velmora-e2e-'));
  const env: Record<string, string> = {
    DISPLAY: x.display,
    HOME: home,
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_CACHE_HOME: join(home, '.cache'),
    GDK_BACKEND: 'x11',
    NO_AT_BRIDGE: '1',
    ...options.env,
  };
  mkdirSync(env.XDG_DATA_HOME, { recursive: true });

  let driverProc: ChildProcess | null = null;
  let driver: WebDriver | null = null;

  const open = async () => {
    const port = await freePort();
    driverProc = start('WebKitWebDriver', [`--port=${port}`], env);
    const url = `http://127.0.0.1:${port}`;
    await waitFor('WebKitWebDriver', async () => (await fetch(`${url}/status`)).ok);
    driver = await withTimeout(
      new Builder()
        .usingServer(url)
        .withCapabilities({
          browserName: 'Velmora',
          'webkitgtk:browserOptions': { binary, args: [] },
        })
        .build(),
      WAIT_MS,
      'the WebDriver session',
    );
    await waitFor('the page', async () => (await driver!.executeScript('return document.readyState')) === 'complete');
    await waitFor('the test hook', async () => driver!.executeScript('return !!window.__velmoraTest'));
  };

  const close = async () => {
    if (driver) {
      await Promise.race([driver.quit().catch(() => undefined), sleep(5000)]);
      driver = null;
    }
    if (driverProc) {
      const proc: ChildProcess = driverProc;
      driverProc = null;
      const exited = proc.exitCode !== null || proc.signalCode !== null ? Promise.resolve() : new Promise((r) => proc.once('exit', r));
      proc.kill('SIGTERM');
      // The next session needs the old driver (and the app it started) gone.
      await Promise.race([exited, sleep(10_000)]);
    }
  };

  // A start that stalls (a port taken between picking and binding it, an app
  // starved at start-up) is retried once from a fresh driver, and said so.
  const openWithRetry = async () => {
    try {
      await open();
    } catch (err) {
      console.warn(`[e2e] the app did not start (${String(err)}); starting it again`);
      await close();
      await open();
    }
  };

  await openWithRetry();
  const session: AppSession = {
    get driver() {
      return driver!;
    },
    display: x.display,
    home,
    appDataDir: join(env.XDG_DATA_HOME, 'com.velmora.desk'),
    env,
    restart: async () => {
      await close();
      await openWithRetry();
    },
    stop: async () => {
      await close();
      for (const p of procs.reverse()) p.kill('SIGTERM');
      // The web process may still be writing its shader cache while it exits.
      if (!options.home && !process.env.VELMORA_E2E_KEEP) await removeWhenReleased(home);
    },
  };
  return session;
}

export interface HostReply<T = unknown> {
  ok: boolean;
  value?: T;
  error?: string;
}

/**
 * Calls a host command from the page through the interface's own framework
 * module. Byte values come back as { bytes: number[] } and ArrayBuffers as
 * { arrayBuffer: number[] } so they survive WebDriver's JSON.
 */
export async function callHost<T = unknown>(driver: WebDriver, command: string, args: Record<string, unknown> = {}): Promise<HostReply<T>> {
  return driver.executeAsyncScript<HostReply<T>>(
    `const [command, args, done] = arguments;
     const enc = (v) => v instanceof ArrayBuffer ? { arrayBuffer: Array.from(new Uint8Array(v)) }
       : v instanceof Uint8Array ? { bytes: Array.from(v) } : v;
     window.__velmoraTest.invoke(command, args)
       .then((value) => done({ ok: true, value: enc(value) }), (error) => done({ ok: false, error: String(error) }));`,
    command,
    args,
  );
}

/**
 * Answers the host's scripted dialogs take, oldest first: the app reads the
 * file named by VELMORA_TEST_DIALOGS (test builds only).
 */
export function scriptDialogs(script: string, answers: Record<string, unknown>[]): void {
  writeFileSync(script, JSON.stringify(answers));
}

/** The dialogs the host showed through the script, oldest first. */
export function scriptedDialogLog(script: string): Record<string, unknown>[] {
  const log = `${script}.log`;
  if (!existsSync(log)) return [];
  return readFileSync(log, 'utf8')
    .split('\n')
    .filter(Boolean)
    .map((line) => JSON.parse(line) as Record<string, unknown>);
}

/**
 * The process of this test's app whose program name ends with `program`
 * ("/velmora" for the host, "WebKitWebProcess" for its web process), told
 * apart from other tests' apps by the home folder it was started with.
 */
export function appProcess(home: string, program: string): number | null {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const name = readFileSync(`/proc/${entry}/cmdline`).toString().split('\0')[0];
      if (!name.endsWith(program)) continue;
      if (readFileSync(`/proc/${entry}/environ`).toString().split('\0').includes(`HOME=${home}`)) return Number(entry);
    } catch {
      // The process ended or is not ours to read.
    }
  }
  return null;
}

/** A memory figure of /proc/<pid>/status ("VmRSS", "VmHWM") in MB; throws when the process is gone. */
export function processMemoryMb(pid: number, field: 'VmRSS' | 'VmHWM'): number {
  const m = new RegExp(`${field}:\\s+(\\d+)`).exec(readFileSync(`/proc/${pid}/status`).toString());
  return m ? Number(m[1]) / 1024 : 0;
}
