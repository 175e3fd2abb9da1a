// Starts the real app under its own Xvfb display (with openbox as window
// manager) and drives it through WebKitWebDriver.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, mkdirSync, writeFileSync } from 'node:fs';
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

export async function waitFor<T>(what: string, probe: () => Promise<T | undefined | null | false> | T | undefined | null | false, timeoutMs = WAIT_MS): Promise<T> {
  const end = Date.now() + timeoutMs;
  let last: unknown;
  while (Date.now() < end) {
    try {
      const v = await probe();
      if (v) return v as T;
    } catch (err) {
      last = err;
    }
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what}${last ? `: ${String(last)}` : ''}`);
}

/** A manager that follows the EWMH announces itself on the root window; wmctrl -m reads it. */
function windowManagerRunning(display: string): boolean {
  return spawnSync('wmctrl', ['-m'], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' }).status === 0;
}

async function startDisplay(width: number, height: number): Promise<{ display: string; proc: ChildProcess }> {
  for (let attempt = 0; attempt < 20; attempt++) {
    const n = 100 + Math.floor(Math.random() * 800);
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue;
    const proc = start('Xvfb', [`:${n}`, '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {});
    try {
      await waitFor('Xvfb', () => existsSync(`/tmp/.X11-unix/X${n}`), 5000);
      return { display: `:${n}`, proc };
    } catch {
      proc.kill('SIGKILL');
    }
  }
  throw new Error('could not start Xvfb');
}

export async function launchApp(options: LaunchOptions = {}): Promise<AppSession> {
  const binary = options.binary ?? APP_BINARY;
  if (!existsSync(binary)) throw new Error(`app not built: ${binary}`);
  const { width, height } = options.screen ?? { width: 1920, height: 1200 };
  const x = await startDisplay(width, height);
  const procs: ChildProcess[] = [x.proc];
  if (options.windowManager ?? true) {
    procs.push(start('openbox', ['--sm-disable'], { DISPLAY: x.display }));
    // Centring and maximising only work once the manager owns the screen.
    await waitFor('the window manager', () => windowManagerRunning(x.display));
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
    driver = await new Builder()
      .usingServer(url)
      .withCapabilities({
        browserName: 'Velmora',
        'webkitgtk:browserOptions': { binary, args: [] },
      })
      .build();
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

  await open();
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
      await open();
    },
    stop: async () => {
      await close();
      for (const p of procs.reverse()) p.kill('SIGTERM');
      // The web process may still be writing its shader cache while it exits.
      if (!options.home && !process.env.VELMORA_E2E_KEEP) rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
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
