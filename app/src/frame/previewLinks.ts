// Links inside a rendered document preview must never take the window
// away from the application: clicks on them do nothing, and they open no
// new window either.

const NAVIGATING_EVENTS = ['click', 'auxclick'] as const;

/** Makes every link inside `root` inert, also links added later; answers the undo. */
export function blockLinkNavigation(root: HTMLElement): () => void {
  const stop = (event: Event) => {
    const target = event.target instanceof Element ? event.target : null;
    if (target?.closest('a, area')) event.preventDefault();
  };
  for (const type of NAVIGATING_EVENTS) root.addEventListener(type, stop, true);
  return () => {
    for (const type of NAVIGATING_EVENTS) root.removeEventListener(type, stop, true);
  };
}

/** Drops the window targets of the links inside `root`, so that none can open a new window. */
export function neutraliseLinkTargets(root: ParentNode): void {
  for (const link of root.querySelectorAll('a[target], area[target], form[target]')) link.removeAttribute('target');
}
