import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import * as framework from '../framework';
import { App } from './App';

// End-to-end tests drive the real page; they reach the host through the same
// module the interface uses. Only exposed when the host runs under automation.
if (window.__VELMORA_IPC__?.automation) {
  (window as unknown as { __velmoraTest: typeof framework }).__velmoraTest = framework;
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
