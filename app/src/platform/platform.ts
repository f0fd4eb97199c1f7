// The page's single gateway to the native shell: window controls, saving,
// sharing, printing, files opened with the program, updates and the
// installation questions. `platform()` answers the one object of the page.
import { PRODUCT_NAME } from '../catalog/productName';
import { ipcGlobal, wireBridge, type Bridge } from './bridge';
import { subscribeEvent, WINDOW_CLOSE_REQUESTED_EVENT, WINDOW_RESIZED_EVENT } from './events';
import { createIncomingFiles, type RefusedFile } from './incomingFiles';
import { createPrint, type PrintOptions, type PrintOutcome } from './print';
import { cleanSaveName, createCloseDuringSaves, createSaveFile, type SaveData, type SaveOutcome } from './saving';
import { canShareFile, shareFile } from './share';
import { availableUpdate, loadUpdater, type AvailableUpdate, type DesktopEdition } from './updates';

export type { SaveOutcome } from './saving';
export type { RefusedFile, RefusalReason } from './incomingFiles';
export type { PrintOptions, PrintOrientation, PrintOutcome } from './print';
export type { AvailableUpdate, DesktopEdition, DownloadProgress } from './updates';

export type FeatureSet = 'full' | 'reader';

export interface WindowControls {
  minimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  close(): Promise<void>;
  startDragging(): Promise<void>;
  isMaximized(): Promise<boolean>;
  setTitle(title: string): Promise<void>;
  /** Calls `callback` after each resize of the window; answers the unsubscribe. */
  onResized(callback: () => void): () => void;
}

export interface PdfDefault {
  isDefault(): Promise<boolean>;
  openSettings(): Promise<void>;
}

export interface Platform {
  readonly kind: 'desktop';
  readonly window: WindowControls;
  saveFile(data: SaveData, name: string): Promise<SaveOutcome>;
  canShare(blob: Blob, name: string): boolean;
  shareFile(blob: Blob, name: string): Promise<void>;
  /** Puts a PNG picture on the system clipboard through the shell; false when it could not. */
  copyImage(png: Blob): Promise<boolean>;
  /**
   * Prints a PDF through the system's print dialog, preset with the options'
   * copies and orientation; never rejects (a failure is told to the user).
   */
  print(blob: Blob, options?: PrintOptions): Promise<PrintOutcome>;
  /**
   * `callback` decides each close request of the window: a true answer
   * closes it, anything else keeps it open. Answers the unsubscribe.
   */
  onCloseRequested(callback: () => unknown): () => void;
  checkForUpdate(): Promise<AvailableUpdate | null>;
  desktopEdition(): Promise<DesktopEdition>;
  desktopFeatures(): Promise<FeatureSet>;
  readonly pdfDefault: PdfDefault;
  /** Shows the native error box with `message` and waits until it is closed; never rejects. */
  showError(message: string): Promise<void>;
  onIncomingFiles(callback: (files: File[]) => void): () => void;
  onIncomingPending(callback: (pending: boolean) => void): () => void;
  /** Files given to the program that its own limits refused, in batches; answers the unsubscribe. */
  onRefusedFiles(callback: (refused: RefusedFile[]) => void): () => void;
  /** Takes and reads the files the program was started with before anyone subscribes (see IncomingFiles). */
  takeIncomingAhead(): Promise<void>;
}

type WindowModule = typeof import('./windowCommands');

/** Label of the page's own window: the shell's word for it, else "main". */
function windowLabel(): string {
  const label = ipcGlobal().label;
  return typeof label === 'string' && label !== '' ? label : 'main';
}

/** Builds a platform object over `bridge`; the page uses `platform()`. */
export function createPlatform(bridge: Bridge): Platform {
  const closeDuringSaves = createCloseDuringSaves(bridge);
  let windowModule: Promise<WindowModule> | null = null;
  const loadWindow = () => (windowModule ??= import('./windowCommands'));
  const label = windowLabel();
  const windowTarget = { kind: 'Window', label } as const;

  const withWindow = async <T>(call: (module: WindowModule) => Promise<T>): Promise<T> =>
    call(await loadWindow());

  const control: WindowControls = {
    minimize: () => withWindow((w) => w.minimize(bridge, label)),
    toggleMaximize: () => withWindow((w) => w.toggleMaximize(bridge, label)),
    close: () => withWindow((w) => w.close(bridge, label)),
    startDragging: () => withWindow((w) => w.startDragging(bridge, label)),
    isMaximized: () => withWindow((w) => w.isMaximized(bridge, label)),
    setTitle: (title) => withWindow((w) => w.setTitle(bridge, label, title)),
    onResized(callback) {
      const loaded = loadWindow();
      return subscribeEvent(
        bridge,
        WINDOW_RESIZED_EVENT,
        windowTarget,
        () => callback(),
        loaded,
      );
    },
  };

  let edition: Promise<DesktopEdition> | null = null;
  const incoming = createIncomingFiles(bridge);

  const desktopEdition = (): Promise<DesktopEdition> => {
    edition ??= bridge.invoke<DesktopEdition>('desktop_edition');
    return edition;
  };

  return {
    kind: 'desktop',
    window: control,
    saveFile: createSaveFile(bridge),
    canShare: canShareFile,
    shareFile,
    copyImage: async (png) => {
      try {
        await bridge.invoke('copy_image_to_clipboard', new Uint8Array(await png.arrayBuffer()));
        return true;
      } catch (error) {
        console.error('Zarvo PDF: the picture could not be put on the clipboard', error);
        return false;
      }
    },
    print: createPrint(bridge),
    onCloseRequested(callback) {
      const loaded = loadWindow();
      return subscribeEvent(
        bridge,
        WINDOW_CLOSE_REQUESTED_EVENT,
        windowTarget,
        () => {
          void (async () => {
            try {
              if ((await callback()) && (await closeDuringSaves())) await (await loaded).destroy(bridge, label);
            } catch (error) {
              console.error('Zarvo PDF: could not close the window', error);
            }
          })();
        },
        loaded,
      );
    },
    async checkForUpdate() {
      const updater = await loadUpdater();
      const record = await updater.check(bridge);
      if (!record) return null;
      return availableUpdate(bridge, record, await desktopEdition());
    },
    desktopEdition,
    desktopFeatures: () => bridge.invoke<FeatureSet>('desktop_features'),
    pdfDefault: {
      isDefault: async () => (await bridge.invoke<boolean>('is_default_pdf_app')) === true,
      openSettings: async () => {
        await bridge.invoke('open_default_apps_settings');
      },
    },
    async showError(message) {
      try {
        await bridge.invoke('plugin:dialog|message', { message, title: PRODUCT_NAME, kind: 'error' });
      } catch (error) {
        console.error('Zarvo PDF: could not show the message', message, error);
      }
    },
    onIncomingFiles: incoming.onIncomingFiles,
    onIncomingPending: incoming.onIncomingPending,
    onRefusedFiles: incoming.onRefusedFiles,
    takeIncomingAhead: incoming.takeAhead,
  };
}

let thePlatform: Platform | null = null;

/** The page's one platform object. */
export function platform(): Platform {
  thePlatform ??= createPlatform(wireBridge);
  return thePlatform;
}

/** Saves a blob under `name` with the characters file names may not hold replaced by "_". */
export function saveBlob(blob: Blob, name: string): Promise<SaveOutcome> {
  return platform().saveFile(blob, cleanSaveName(name));
}

/** Saves bytes as they stand (handed to the shell, not copied). */
export function saveBytes(bytes: Uint8Array | ArrayBuffer, name: string): Promise<SaveOutcome> {
  return platform().saveFile(bytes, cleanSaveName(name));
}
