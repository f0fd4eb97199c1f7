import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  consumeOnMount,
  handOff,
  handOffOne,
  hasLiveClaimant,
  isPendingFor,
  registerClaimant,
  takeHandoff,
} from '../../../src/frame/handoffRegistry';

const file = (name: string) => new File(['x'], name);

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  handOff([], 'merge');
  vi.useRealTimers();
});

describe('hand-off registry', () => {
  it('keeps one pending hand-off: the newest replaces the older, an empty list clears any', () => {
    handOff([file('a.pdf')], 'merge');
    handOffOne(file('b.pdf'), 'compress');
    expect(isPendingFor('merge')).toBe(false);
    expect(isPendingFor('compress')).toBe(true);
    handOff([], 'view-pdf');
    expect(isPendingFor('compress')).toBe(false);
  });

  it('gives the files only to their tool, as a copy of the list', () => {
    const given = [file('a.pdf'), file('b.pdf')];
    handOff(given, 'merge');
    given.pop();
    expect(takeHandoff('split')).toEqual([]);
    expect(isPendingFor('merge')).toBe(true);
    expect(takeHandoff('merge').map((f) => f.name)).toEqual(['a.pdf', 'b.pdf']);
    expect(takeHandoff('merge')).toEqual([]);
  });

  it('calls the claimants of the target tool, in order, before handOff returns', () => {
    const calls: string[] = [];
    const offA = registerClaimant('merge', () => calls.push('first'));
    const offB = registerClaimant('merge', () => calls.push(`second:${takeHandoff('merge').length}`));
    const offOther = registerClaimant('split', () => calls.push('split'));
    handOff([file('a.pdf'), file('b.pdf')], 'merge');
    expect(calls).toEqual(['first', 'second:2']);
    expect(hasLiveClaimant('merge')).toBe(true);
    offA();
    offB();
    offOther();
    expect(hasLiveClaimant('merge')).toBe(false);
  });

  it('takes pending files after the zero-delay timer; cancelling leaves them pending', () => {
    const deliver = vi.fn();
    handOff([file('a.pdf')], 'split');
    const cancel = consumeOnMount('split', deliver);
    cancel();
    vi.runAllTimers();
    expect(deliver).not.toHaveBeenCalled();
    expect(isPendingFor('split')).toBe(true);

    consumeOnMount('split', deliver);
    expect(deliver).not.toHaveBeenCalled();
    vi.runAllTimers();
    expect(deliver).toHaveBeenCalledTimes(1);
    expect(deliver.mock.calls[0][0].map((f: File) => f.name)).toEqual(['a.pdf']);
    expect(isPendingFor('split')).toBe(false);
  });

  it('does nothing on mount when nothing is pending for the tool', () => {
    handOff([file('a.pdf')], 'merge');
    const deliver = vi.fn();
    consumeOnMount('split', deliver);
    vi.runAllTimers();
    expect(deliver).not.toHaveBeenCalled();
    expect(isPendingFor('merge')).toBe(true);
  });
});
