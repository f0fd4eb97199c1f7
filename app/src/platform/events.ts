// Shell events: listening registers a page callback with the shell, which
// then calls it with `{ event, id, payload }` for every event of that name
// and target until the page unlistens.
import type { Bridge } from './bridge';

/** The shell's event raised when a window has been resized. */
export const WINDOW_RESIZED_EVENT = 'zarvo://resize';
/** The shell's event raised instead of closing a window while the page listens for it. */
export const WINDOW_CLOSE_REQUESTED_EVENT = 'zarvo://close-requested';

/** Which emitters an event listener hears: every one, or one window. */
export type EventTarget = { kind: 'Any' } | { kind: 'Window'; label: string };

/** What the shell hands an event callback. */
export interface ShellEvent<P = unknown> {
  event: string;
  id: number;
  payload: P;
}

/** Starts listening; answers the shell's event id. */
export function listen(
  bridge: Bridge,
  event: string,
  target: EventTarget,
  handlerId: number,
): Promise<number> {
  return bridge.invoke<number>('plugin:event|listen', { event, target, handler: handlerId });
}

export function unlisten(bridge: Bridge, event: string, eventId: number): Promise<unknown> {
  return bridge.invoke('plugin:event|unlisten', { event, eventId });
}

/**
 * Listens for an event and answers an unsubscribe operation at once.
 * `ready` is awaited before the listen (it loads what the listen needs); a
 * failure there or in the listen is ignored. An unsubscribe that comes before
 * the listen is in place removes the listener as soon as it is; the callback
 * is never called after unsubscribing.
 */
export function subscribeEvent(
  bridge: Bridge,
  event: string,
  target: EventTarget,
  onEvent: (event: ShellEvent) => void,
  ready: Promise<unknown> = Promise.resolve(),
): () => void {
  let active = true;
  let eventId: number | null = null;
  let handlerId: number | null = null;

  const release = (id: number | null) => {
    if (id !== null) unlisten(bridge, event, id).catch(() => undefined);
    if (handlerId !== null) bridge.unregisterCallback(handlerId);
  };

  ready
    .then(() => {
      if (!active) return;
      handlerId = bridge.transformCallback((message) => {
        if (active) onEvent(message as ShellEvent);
      }, false);
      return listen(bridge, event, target, handlerId).then(
        (id) => {
          if (active) eventId = id;
          else release(id);
        },
        () => {
          if (handlerId !== null) bridge.unregisterCallback(handlerId);
        },
      );
    })
    .catch(() => undefined);

  return () => {
    if (!active) return;
    active = false;
    if (eventId !== null) release(eventId);
  };
}
