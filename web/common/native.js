// Every page guards its host calls with this test. The framework owns the
// answer (the injected bridge global, or an installed test host), so pages
// and the framework can never disagree about where they run.
export { isNativeShell } from '../framework';
