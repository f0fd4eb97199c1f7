import { describe, expect, it } from 'vitest';
import { ribbonMenuPosition } from '../../../src/tools/reader/ribbonMenuPosition';

describe('where a ribbon menu opens', () => {
  it.each([
    [900, 820],
    [3, 8],
    [400, 400],
  ])('under a button at %i px of a 1000 px window it starts at %i px', (left, expected) => {
    expect(ribbonMenuPosition({ bottom: 100, left }, 1000)).toEqual({ top: 104, left: expected });
  });
});
