// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { useState, type ComponentType } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// Test screens that count their instances and show their properties.
let instances = 0;
function CountingScreen(props: { toolId?: string; toolMode?: string }) {
  const [instance] = useState(() => ++instances);
  return (
    <output data-testid="screen">
      {instance}:{props.toolId ?? props.toolMode ?? ''}
    </output>
  );
}
const counting = () => Promise.resolve(CountingScreen as ComponentType<never>);

vi.mock('../../../src/shell/screens', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../../src/shell/screens')>();
  const { memoizedLoader } = await import('../../../src/utils/memoizedLoader');
  const loaders = Object.fromEntries(Object.keys(original.screenLoaders).map((k) => [k, memoizedLoader(counting)]));
  return { ...original, screenLoaders: loaders };
});

// `queued`: files delivered before anyone subscribed, handed to the first subscriber as it subscribes;
// `startPending`: whether the intake is still taking files when the pending status is first asked.
const incoming = {
  deliver: (_files: File[]) => {},
  pending: (_value: boolean) => {},
  queued: null as File[] | null,
  startPending: false,
};
vi.mock('../../../src/platform/platform', () => ({
  platform: () => ({
    onIncomingFiles: (callback: (files: File[]) => void) => {
      incoming.deliver = callback;
      const queued = incoming.queued;
      incoming.queued = null;
      if (queued) callback(queued);
      return () => {};
    },
    onIncomingPending: (callback: (value: boolean) => void) => {
      incoming.pending = callback;
      callback(incoming.startPending);
      return () => {};
    },
    onRefusedFiles: () => () => {},
    onCloseRequested: () => () => {},
  }),
}));

const { AppShell } = await import('../../../src/shell/AppShell');
const { handOff, registerClaimant } = await import('../../../src/frame/handoffRegistry');

beforeEach(() => {
  instances = 0;
  window.history.replaceState(null, '', '/');
});
afterEach(() => {
  cleanup();
  handOff([], 'merge');
  handOff([], 'view-pdf');
  incoming.startPending = false;
});

async function showAt(path: string) {
  window.history.replaceState(null, '', path);
  await act(async () => {
    render(<AppShell />);
  });
  return screen.findByTestId('screen');
}

describe('AppShell screens', () => {
  it('creates the split family afresh per tool but keeps one conversion screen per pair', async () => {
    await showAt('/split');
    expect(screen.getByTestId('screen').textContent).toBe('1:split');
    await act(async () => window.history.pushState(null, '', '/extract-pages'));
    await act(async () => window.dispatchEvent(new PopStateEvent('popstate')));
    expect((await screen.findByTestId('screen')).textContent).toBe('2:extract-pages');

    await act(async () => window.history.pushState(null, '', '/pdf-to-word'));
    await act(async () => window.dispatchEvent(new PopStateEvent('popstate')));
    expect((await screen.findByTestId('screen')).textContent).toBe('3:pdf-to-word');
    await act(async () => window.history.pushState(null, '', '/word-to-pdf'));
    await act(async () => window.dispatchEvent(new PopStateEvent('popstate')));
    expect((await screen.findByTestId('screen')).textContent).toBe('3:word-to-pdf');
    await act(async () => window.history.pushState(null, '', '/pdf-to-excel'));
    await act(async () => window.dispatchEvent(new PopStateEvent('popstate')));
    expect((await screen.findByTestId('screen')).textContent).toBe('4:pdf-to-excel');
  });

  it('recreates the current screen for files handed to it when it does not listen', async () => {
    await showAt('/compress');
    expect(screen.getByTestId('screen').textContent).toBe('1:');
    // An image opened with the program: the dialog offers the tools that take it.
    const image = new File(['x'], 'photo.jpg', { type: 'image/jpeg' });
    await act(async () => incoming.deliver([image]));
    const choice = await screen.findByRole('dialog');
    const compress = [...choice.querySelectorAll<HTMLAnchorElement>('a')].find((a) => a.getAttribute('href') === '/compress')!;
    await act(async () => compress.click());
    expect((await screen.findByTestId('screen')).textContent).toBe('2:');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('leaves a listening screen in place when files are handed to it', async () => {
    await showAt('/merge');
    const stop = registerClaimant('merge', () => {});
    const files = [new File(['a'], 'a.pdf'), new File(['b'], 'b.pdf')];
    await act(async () => incoming.deliver(files));
    expect(screen.getByTestId('screen').textContent).toBe('1:');
    expect(window.location.pathname).toBe('/merge');
    stop();
  });

  it('opens several files in merge from the overview', async () => {
    window.history.replaceState(null, '', '/');
    await act(async () => {
      render(<AppShell />);
    });
    await screen.findByRole('heading', { level: 1 });
    await act(async () => incoming.deliver([new File(['a'], 'a.pdf'), new File(['b'], 'b.pdf')]));
    await screen.findByTestId('screen');
    expect(window.location.pathname).toBe('/merge');
    expect(document.querySelector('.topbar-title')?.textContent).toBe('Merge PDF');
  });

  it.each(['/index.html', '/'])(
    'files waiting when it mounts at %s open their tool, and the address is that of the tool',
    async (start) => {
      window.history.replaceState(null, '', start);
      incoming.queued = [new File(['a'], 'a.pdf'), new File(['b'], 'b.pdf')];
      await act(async () => {
        render(<AppShell />);
      });
      await screen.findByTestId('screen');
      expect(document.querySelector('.topbar-title')?.textContent).toBe('Merge PDF');
      expect(window.location.pathname).toBe('/merge');
    },
  );

  it('opens the files that end the intake without drawing the home in between, the address changing with the screen', async () => {
    window.history.replaceState(null, '', '/');
    incoming.startPending = true;
    let homeDrawn = false;
    const watch = new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) {
          if (node instanceof Element && (node.matches('.app-home') || node.querySelector('.app-home'))) homeDrawn = true;
        }
      }
    });
    watch.observe(document.body, { childList: true, subtree: true });
    await act(async () => {
      render(<AppShell />);
    });
    expect(await screen.findByRole('status')).toBeTruthy();
    // The intake hands over the one PDF and then says it is done, in one turn.
    // The address changes when the reader is shown, not before.
    let addressBeforeShown = '';
    await act(async () => {
      incoming.deliver([new File(['%PDF-'], 'poster.pdf')]);
      incoming.pending(false);
      addressBeforeShown = window.location.pathname;
    });
    await screen.findByTestId('screen');
    watch.disconnect();
    expect(addressBeforeShown).toBe('/');
    expect(window.location.pathname).toBe('/view-pdf');
    expect(document.querySelector('.zarvo-app-shell.is-reader-mode')).not.toBeNull();
    expect(homeDrawn).toBe(false);
  });
});
