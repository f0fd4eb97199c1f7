// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

const controls = {
  minimize: vi.fn(async () => {}),
  toggleMaximize: vi.fn(async () => {}),
  close: vi.fn(async () => {}),
  startDragging: vi.fn(async () => {}),
  isMaximized: vi.fn(async () => false),
  setTitle: vi.fn(async () => {}),
  onResized: () => () => {},
};
vi.mock('../../../src/platform/platform', () => ({ platform: () => ({ window: controls }) }));

const { TitleBar } = await import('../../../src/shell/TitleBar');

afterEach(() => {
  // The person lets go of the button.
  fireEvent.mouseUp(window, { button: 0 });
  cleanup();
  vi.clearAllMocks();
});

async function titleBar() {
  let view!: ReturnType<typeof render>;
  await act(async () => {
    view = render(<TitleBar />);
  });
  return view.container.querySelector<HTMLElement>('.titlebar-drag')!;
}

describe('a press on the title bar', () => {
  // [case, pointer moves after the press (screen px from it, button held or not); the window moves]
  it.each([
    ['the move the web view sends under a still pointer does not move the window', [[0, 0, 1]], false],
    ['a hand shaking within the double press distance does not', [[2, 1, 1], [-3, 2, 1], [4, 0, 1]], false],
    ['a drag moves it once', [[3, 2, 1], [12, 8, 1], [20, 10, 1]], true],
    ['a move after the button was let go does not', [[12, 8, 0], [20, 10, 1]], false],
  ] as const)('%s', async (_case, moves, drags) => {
    const area = await titleBar();
    fireEvent.mouseDown(area, { button: 0, detail: 1, screenX: 300, screenY: 20 });
    for (const [dx, dy, buttons] of moves) fireEvent.mouseMove(window, { buttons, screenX: 300 + dx, screenY: 20 + dy });
    expect(controls.startDragging).toHaveBeenCalledTimes(drags ? 1 : 0);
  });

  it('a double press after a shake maximises, and the window does not move', async () => {
    const area = await titleBar();
    fireEvent.mouseDown(area, { button: 0, detail: 1, screenX: 300, screenY: 20 });
    fireEvent.mouseMove(window, { buttons: 1, screenX: 301, screenY: 21 });
    fireEvent.mouseUp(window, { button: 0 });
    fireEvent.mouseDown(area, { button: 0, detail: 2, screenX: 301, screenY: 21 });
    fireEvent.mouseMove(window, { buttons: 1, screenX: 330, screenY: 40 });
    expect(controls.toggleMaximize).toHaveBeenCalledTimes(1);
    expect(controls.startDragging).not.toHaveBeenCalled();
  });
});
