/**
 * Page script (after `const [folder, ...] = arguments`) that answers the
 * folder dialog in the page, so a bench measures the import and not a person
 * choosing a folder; every other command still goes to the host. Defines `t`
 * (the automation handle); call `t.setTransport(null)` when done.
 */
export const ANSWER_FOLDER_DIALOG = `
     const t = window.__velmoraTest;
     const answering = { invoke(command, args) {
       if (command === 'plugin:dialog|open') return Promise.resolve(folder);
       t.setTransport(null);
       try { return t.invoke(command, args); } finally { t.setTransport(answering); }
     } };
     t.setTransport(answering);`;
