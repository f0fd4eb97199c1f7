import { act } from '@testing-library/react';

/** Lets the pending promises settle, and React apply what they set: `rounds`
 *  turns of the microtask queue inside one `act`. */
export const settle = (rounds = 10) =>
  act(async () => {
    for (let i = 0; i < rounds; i++) await Promise.resolve();
  });
