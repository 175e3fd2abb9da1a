import { serveOcrWorker } from './worker';
serveOcrWorker();
