// Unit tests wait for conditions, never for the clock, but eight builds share
// this machine: a condition that holds after 1.5 s of CPU starvation is still
// met, so the waits are bounded generously rather than at the library's 1 s.
import { configure } from '@testing-library/dom';
configure({ asyncUtilTimeout: 15_000 });
