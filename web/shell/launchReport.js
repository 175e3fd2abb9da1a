// Launch report: one anonymous POST per start of the desktop app, and the
// machine identifier it carries. Nothing here ever shows an error: a lost
// report or a lost identifier only means a new one next time.
import { defineRecord, isNativeShell } from '../common';
import { commands, fs, http, path } from '../framework';
import { APP_VERSION, BUILD_CHANNEL } from './version';
const MACHINE_ID = /^[0-9a-fA-F]{16,64}$/;
export const MACHINE_ID_FILE = 'machine_id.txt';
export function isMachineId(value) {
    return typeof value === 'string' && MACHINE_ID.test(value);
}
export const machineIdRecord = defineRecord({
    key: 'velmora_machine_id',
    format: 'text',
    validate: (raw) => (isMachineId(raw) ? raw : null),
    defaults: () => '',
});
/** 16 random bytes as 32 lower-case hexadecimal digits. */
export function newMachineId() {
    const bytes = crypto.getRandomValues(new Uint8Array(16));
    return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}
/**
 * The identifier: local storage first, then the file in the application
 * data folder (which survives a cleared web view storage), else a new one
 * kept in both. Never fails.
 */
export async function getMachineId() {
    const stored = machineIdRecord.load();
    if (stored)
        return stored;
    let file = null;
    try {
        file = `${await path.appDataDir()}/${MACHINE_ID_FILE}`;
        const text = (await fs.readTextFile(file)).trim();
        if (isMachineId(text)) {
            machineIdRecord.save(text);
            return text;
        }
    }
    catch {
        // No folder or no readable file: a new identifier below.
    }
    const id = newMachineId();
    if (file !== null) {
        try {
            await fs.writeTextFile(file, id);
        }
        catch {
            // Kept in storage only; the file is tried again next start.
        }
    }
    machineIdRecord.save(id);
    return id;
}
/** Sends the launch report; does nothing outside the desktop app. */
export async function trackLaunch() {
    if (!isNativeShell())
        return;
    try {
        const body = {
            machine_id: await getMachineId(),
            app_version: APP_VERSION,
            channel: BUILD_CHANNEL,
            package_type: 'setup',
        };
        const { launchReportUrl } = await commands.getRemoteSettings();
        await http.fetch(launchReportUrl, {
            method: 'POST',
            headers: { 'Content-Type': 'application/json' },
            body: JSON.stringify(body),
        });
    }
    catch {
        // Silent by design: the report never disturbs the user, and is not retried.
    }
}
