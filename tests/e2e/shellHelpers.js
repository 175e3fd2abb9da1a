// Helpers shared by the shell's end-to-end tests.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { By, until } from 'selenium-webdriver';
import { callHost, waitFor, WAIT_MS } from './harness';
/** Runs an X tool against the app's private display. */
export function xtool(app, cmd, args) {
    return execFileSync(cmd, args, { env: { ...process.env, DISPLAY: app.display } }).toString().trim();
}
export function visibleWindows(app) {
    try {
        return xtool(app, 'xdotool', ['search', '--onlyvisible', '--name', '.*']).split('\n').filter(Boolean);
    }
    catch {
        return [];
    }
}
/**
 * Why a host plug-in command cannot be used, or null when it answers; tests
 * assert null so a refused or missing command names itself in the failure.
 */
export async function missingHostFeature(driver, command, args = {}) {
    const reply = await callHost(driver, command, args);
    if (reply.ok)
        return null;
    const error = reply.error ?? '';
    return /not allowed by ACL|not found|not supported|unsupported/i.test(error) ? `host lacks ${command}: ${error}` : null;
}
export async function waitForShell(driver) {
    await driver.wait(until.elementLocated(By.css('.app .nav-button.active')), WAIT_MS);
}
export async function clickMenuItem(driver, menu, item) {
    const triggers = await driver.findElements(By.css('.tb-dd-trigger'));
    for (const t of triggers) {
        if ((await t.getText()).startsWith(menu)) {
            await t.click();
            break;
        }
    }
    const panel = await driver.wait(until.elementLocated(By.css('.tb-dd-panel')), WAIT_MS);
    // The panel fades in; WebDriver reports no text for it until it is visible.
    await driver.wait(until.elementIsVisible(panel), WAIT_MS);
    // A click during the fade can land beside the moving item.
    await waitFor('the menu to finish fading in', async () => driver.executeScript("return arguments[0].getAnimations().every((a) => a.playState === 'finished')", panel));
    for (const b of await panel.findElements(By.css('button'))) {
        if ((await b.getAttribute('textContent'))?.trim() === item) {
            await b.click();
            return;
        }
    }
    throw new Error(`menu item ${menu} > ${item} not found`);
}
export async function clickNav(driver, label) {
    for (const b of await driver.findElements(By.css('.nav-button'))) {
        if ((await b.getText()).trim() === label) {
            await b.click();
            return;
        }
    }
    throw new Error(`no navigation button ${label}`);
}
export async function activeNavLabel(driver) {
    const active = await driver.findElements(By.css('.nav-button.active'));
    return active.length ? (await active[0].getText()).trim() : null;
}
/**
 * Answers the next yes/no question. The host's scripted dialogs (file named
 * by VELMORA_TEST_DIALOGS) take the answer; while the dialog plug-in is not
 * reachable the interface falls back to the web view's confirm box, which
 * WebDriver answers.
 */
export async function answerNextQuestion(app, script, accept, ask) {
    writeFileSync(script, JSON.stringify([{ ask: accept }]));
    await ask();
    return waitFor('the question', async () => {
        try {
            const alert = await app.driver.switchTo().alert();
            if (accept)
                await alert.accept();
            else
                await alert.dismiss();
            return 'webview';
        }
        catch {
            // No web view box: the host may have taken the scripted answer.
        }
        return readFileSync(script, 'utf8').trim() === '[]' ? 'native' : null;
    }, WAIT_MS);
}
export { scriptedDialogLog } from './harness';
/**
 * A round trip to the host and back. Replies reach the page in the order the
 * host's main thread sent them, and the page runs everything a reply set off
 * before it handles the next one: once this returns, the page has handled
 * every reply the host sent before it (e.g. a dialog answer).
 */
export async function hostRoundTrip(driver) {
    const reply = await callHost(driver, 'get_model_dir');
    if (!reply.ok)
        throw new Error(`host round trip failed: ${reply.error}`);
}
/** How often the page has called each command and handled its reply so far. */
export async function pageCommandCounts(driver) {
    return driver.executeScript('return JSON.parse(JSON.stringify(window.__VELMORA_TEST__?.commandCounts ?? {}))');
}
/** Waits until the page handled one more reply of `command` than `before` counted. */
export async function waitForPageCommand(driver, command, before) {
    const seen = before[command]?.settled ?? 0;
    await waitFor(`the page's ${command}`, async () => ((await pageCommandCounts(driver))[command]?.settled ?? 0) > seen);
}
export async function windowRect(driver) {
    return driver.manage().window().getRect();
}
