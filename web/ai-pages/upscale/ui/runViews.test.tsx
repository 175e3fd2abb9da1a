import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { LibraryStore, SharedImageProvider } from '../../../library';
import { IDLE_SINGLE, UpscaleProvider, useUpscaleContext, type UpscaleContextValue } from './UpscaleProvider';
import { useStore } from '../../../common/store';

// A run's bar moves every 120 ms while the model runs: each move must
// render the parts that show it, not every reader of the page's context.
describe('the run views', () => {
  afterEach(() => cleanup());

  function mount() {
    const renders = { context: 0, bar: 0, running: 0 };
    let ctx: UpscaleContextValue | null = null;
    function ContextReader() {
      ctx = useUpscaleContext();
      renders.context++;
      return null;
    }
    function Bar() {
      const single = useStore(useUpscaleContext().singleRun, (v) => v);
      renders.bar++;
      return <span data-testid="bar">{single.progress}</span>;
    }
    function Running() {
      const running = useStore(useUpscaleContext().singleRun, (v) => v.running);
      renders.running++;
      return <span data-testid="running">{String(running)}</span>;
    }
    const view = render(
      <SharedImageProvider store={new LibraryStore()}>
        <UpscaleProvider>
          <ContextReader />
          <Bar />
          <Running />
        </UpscaleProvider>
      </SharedImageProvider>,
    );
    return { renders, ctx: () => ctx as unknown as UpscaleContextValue, view };
  }

  it('a moving bar renders the bar alone; starting and ending the run renders what reads the running flag', () => {
    const { renders, ctx, view } = mount();
    act(() => ctx().setSingle({ ...IDLE_SINGLE, running: true, progress: 2 }));
    const atStart = { ...renders };
    for (let p = 3; p <= 12; p++) act(() => ctx().setSingle((s) => ({ ...s, progress: p })));
    expect(view.getByTestId('bar').textContent).toBe('12');
    expect(renders.bar - atStart.bar).toBe(10);
    expect(renders.running).toBe(atStart.running);
    expect(renders.context).toBe(atStart.context);
    act(() => ctx().setSingle((s) => ({ ...s, running: false })));
    expect(view.getByTestId('running').textContent).toBe('false');
    expect(renders.context).toBe(atStart.context);
  });

  it('a batch update renders no reader of the context', () => {
    const { renders, ctx } = mount();
    const before = renders.context;
    act(() => ctx().setBatch({ scope: 'all', done: 0, total: 3, currentName: 'a.jpg', p: 0, tiles: null, remaining: null, durations: [] }));
    act(() => ctx().setBatch((b) => (b ? { ...b, p: 40 } : b)));
    expect(ctx().batchRun.get()?.p).toBe(40);
    expect(renders.context).toBe(before);
  });
});
