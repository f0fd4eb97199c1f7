// @vitest-environment jsdom
import { act, render, cleanup } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { handOff, hasLiveClaimant, isPendingFor } from '../../../src/frame/handoffRegistry';
import { useHandoff } from '../../../src/frame/useHandoff';

const file = (name: string) => new File(['x'], name);

function Screen({ toolId, onFiles, whileMounted }: { toolId: string; onFiles: (files: File[]) => void; whileMounted?: boolean }) {
  useHandoff(toolId, onFiles, { whileMounted });
  return null;
}

const namesOf = (mock: ReturnType<typeof vi.fn>) => mock.mock.calls.map((call) => (call[0] as File[]).map((f) => f.name));

afterEach(cleanup);
beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  handOff([], 'merge');
  vi.useRealTimers();
});

describe('useHandoff', () => {
  it('delivers only the second of two hand-offs made before the screen mounts', () => {
    handOff([file('first.pdf')], 'compress');
    handOff([file('second.pdf')], 'compress');
    const onFiles = vi.fn();
    render(<Screen toolId="compress" onFiles={onFiles} />);
    expect(onFiles).not.toHaveBeenCalled();
    act(() => vi.runAllTimers());
    expect(namesOf(onFiles)).toEqual([['second.pdf']]);
  });

  it('leaves the files pending when the screen unmounts inside the zero-delay timer', () => {
    handOff([file('a.pdf')], 'compress');
    const first = vi.fn();
    const view = render(<Screen toolId="compress" onFiles={first} />);
    view.unmount();
    act(() => vi.runAllTimers());
    expect(first).not.toHaveBeenCalled();
    expect(isPendingFor('compress')).toBe(true);

    const second = vi.fn();
    render(<Screen toolId="compress" onFiles={second} />);
    act(() => vi.runAllTimers());
    expect(namesOf(second)).toEqual([['a.pdf']]);
  });

  it('with whileMounted takes later hand-offs inside handOff, through the newest callback', () => {
    const older = vi.fn();
    const newer = vi.fn();
    const view = render(<Screen toolId="merge" onFiles={older} whileMounted />);
    view.rerender(<Screen toolId="merge" onFiles={newer} whileMounted />);
    handOff([file('x.pdf')], 'merge');
    expect(namesOf(newer)).toEqual([['x.pdf']]);
    expect(older).not.toHaveBeenCalled();
    expect(isPendingFor('merge')).toBe(false);
    view.unmount();
    expect(hasLiveClaimant('merge')).toBe(false);
  });

  it('does not pass a hand-off for another tool to a mounted screen', () => {
    const onFiles = vi.fn();
    render(<Screen toolId="merge" onFiles={onFiles} whileMounted />);
    handOff([file('x.pdf')], 'split');
    act(() => vi.runAllTimers());
    expect(onFiles).not.toHaveBeenCalled();
    expect(isPendingFor('split')).toBe(true);
  });
});
