// The window's own title bar (the window has no frame): brand and document
// name, the dragging area, the make-default button and the window buttons.
// It also keeps the native window title in step with the document name.
import { Copy, FileCheckCorner, Minus, Square, X } from 'lucide-react';
import { useEffect, useLayoutEffect, useState, useSyncExternalStore, type MouseEvent } from 'react';
import { PRODUCT_NAME } from '../catalog/productName';
import { currentMessages } from '../i18n/language';
import { useI18n } from '../i18n/useI18n';
import { platform, type Platform, type WindowControls } from '../platform/platform';
import { BrandLogo } from './BrandLogo';
import { currentDocumentName, subscribeDocumentName, windowTitleFor } from './documentName';
import { useDefaultAppStatus } from './useDefaultAppStatus';

/** Runs a window call, ignoring its failure. */
function ignoreFailure(call: () => Promise<unknown>): void {
  try {
    call().catch(() => undefined);
  } catch {
    /* the call could not even start */
  }
}

/** How far the held button goes before the window moves: the distance within
 *  which two presses still make a double press. */
const DRAG_DISTANCE_PX = 5;

export function TitleBar() {
  const controls = (platform() as Partial<Platform>).window;
  return controls ? <WindowTitleBar controls={controls} /> : null;
}

function WindowTitleBar({ controls }: { controls: WindowControls }) {
  const { m } = useI18n();
  const documentName = useSyncExternalStore(subscribeDocumentName, currentDocumentName);
  const [maximized, setMaximized] = useState(false);
  const { status, openSettings } = useDefaultAppStatus();
  // The button has no room for an answer: a refusal is told in the native
  // error box, with the system's reason in the sentence of the current language.
  const makeDefault = () => {
    void openSettings().then((answer) => {
      if (!answer.done) return (platform() as Partial<Platform>).showError?.(currentMessages().defaultApp.refused(answer.reason));
    });
  };

  useLayoutEffect(() => {
    const root = document.documentElement;
    root.classList.add('has-titlebar');
    return () => root.classList.remove('has-titlebar');
  }, []);

  useEffect(() => {
    let live = true;
    const ask = () =>
      ignoreFailure(() =>
        controls.isMaximized().then((value) => {
          if (live) setMaximized(value === true);
        }),
      );
    ask();
    const stop = controls.onResized(ask);
    return () => {
      live = false;
      stop();
    };
  }, [controls]);

  useEffect(() => {
    ignoreFailure(() => controls.setTitle(windowTitleFor(documentName)));
  }, [controls, documentName]);

  // A press on the brand or the empty area moves the window; a double press
  // maximises or restores it. The move starts once the held button has gone
  // a few pixels from the press, not at the press: once the window manager
  // has taken the pointer for a move, the second press of a double click never
  // reaches the page, so a hand's slight shake, or the move event the web view
  // sends when the page is laid out anew under a still pointer, must not start it.
  const onPressDown = (event: MouseEvent<HTMLElement>) => {
    if (event.button !== 0) return;
    if (event.detail === 2) {
      ignoreFailure(() => controls.toggleMaximize());
      return;
    }
    const { screenX, screenY } = event;
    const stop = () => {
      window.removeEventListener('mousemove', onMove, true);
      window.removeEventListener('mouseup', stop, true);
      window.removeEventListener('blur', stop);
    };
    const onMove = (move: globalThis.MouseEvent) => {
      if ((move.buttons & 1) === 0) {
        stop();
        return;
      }
      if (Math.hypot(move.screenX - screenX, move.screenY - screenY) < DRAG_DISTANCE_PX) return;
      stop();
      ignoreFailure(() => controls.startDragging());
    };
    window.addEventListener('mousemove', onMove, true);
    window.addEventListener('mouseup', stop, true);
    window.addEventListener('blur', stop);
  };

  return (
    <header className="desktop-titlebar">
      <div className="titlebar-brand" onMouseDown={onPressDown}>
        <BrandLogo size={24} className="titlebar-logo" />
        {documentName ? (
          <span className="titlebar-name" title={documentName}>
            <span className="titlebar-document">{documentName}</span>
            <span className="titlebar-app">{PRODUCT_NAME}</span>
          </span>
        ) : (
          <span className="titlebar-name">{PRODUCT_NAME}</span>
        )}
      </div>
      <div className="titlebar-drag" onMouseDown={onPressDown} />
      {status === 'not-default' ? (
        <button type="button" className="titlebar-default-app" title={m.defaultApp.titleBarButton} onClick={makeDefault}>
          <FileCheckCorner size={14} aria-hidden="true" />
          {m.defaultApp.makeDefault}
        </button>
      ) : null}
      <div className="titlebar-controls">
        <button
          type="button"
          className="titlebar-button"
          title={m.app.minimize}
          aria-label={m.app.minimize}
          onClick={() => ignoreFailure(() => controls.minimize())}
        >
          <Minus size={15} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="titlebar-button"
          title={maximized ? m.app.restore : m.app.maximize}
          aria-label={maximized ? m.app.restore : m.app.maximize}
          onClick={() => ignoreFailure(() => controls.toggleMaximize())}
        >
          {maximized ? <Copy size={13} aria-hidden="true" /> : <Square size={13} aria-hidden="true" />}
        </button>
        <button
          type="button"
          className="titlebar-button titlebar-close"
          title={m.app.close}
          aria-label={m.app.close}
          onClick={() => ignoreFailure(() => controls.close())}
        >
          <X size={16} aria-hidden="true" />
        </button>
      </div>
    </header>
  );
}
