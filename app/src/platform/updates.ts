// An update found by the self-update extension, and its installation:
// download with progress, the user's confirmation, install, restart.
import type { Bridge } from './bridge';
import type { DownloadEvent, UpdateRecord } from './updaterCommands';

export type DesktopEdition = 'installed' | 'portable';

export interface DownloadProgress {
  /** Bytes received so far. */
  downloaded: number;
  /** Size announced by the download; undefined when none was announced. */
  total?: number;
}

export interface AvailableUpdate {
  version: string;
  /** Release notes without surrounding white space; absent when blank. */
  notes?: string;
  /** Present on a portable copy only: opens the download page. */
  openDownloadPage?: () => Promise<void>;
  /**
   * Downloads (once), asks `confirm`, installs and restarts the program.
   * Answers "declined" when the confirmation says no; otherwise it never
   * settles, since the program restarts. Failures reject.
   */
  install(
    onProgress: (progress: DownloadProgress) => void,
    confirm: () => boolean | Promise<boolean>,
  ): Promise<'declined'>;
}

type UpdaterModule = typeof import('./updaterCommands');
type ProcessModule = typeof import('./processCommands');

let updaterModule: Promise<UpdaterModule> | null = null;
let processModule: Promise<ProcessModule> | null = null;

export function loadUpdater(): Promise<UpdaterModule> {
  updaterModule ??= import('./updaterCommands');
  return updaterModule;
}

export function loadProcess(): Promise<ProcessModule> {
  processModule ??= import('./processCommands');
  return processModule;
}

export function availableUpdate(
  bridge: Bridge,
  record: UpdateRecord,
  edition: DesktopEdition,
): AvailableUpdate {
  // Resource id of the downloaded bytes once the download has completed.
  let bytesRid: number | null = null;

  const download = async (onProgress: (progress: DownloadProgress) => void) => {
    const updater = await loadUpdater();
    const progress: DownloadProgress = { downloaded: 0, total: undefined };
    const onEvent = (message: DownloadEvent) => {
      if (message.event === 'Started') {
        const length = message.data?.contentLength;
        progress.total = typeof length === 'number' ? length : undefined;
      } else if (message.event === 'Progress') {
        const chunk = message.data?.chunkLength;
        if (typeof chunk === 'number' && Number.isFinite(chunk)) progress.downloaded += chunk;
      }
      onProgress({ ...progress });
    };
    return updater.download(bridge, record.rid, onEvent);
  };

  const notes = typeof record.body === 'string' ? record.body.trim() : '';
  const update: AvailableUpdate = {
    version: record.version,
    async install(onProgress, confirm) {
      if (bytesRid === null) bytesRid = await download(onProgress);
      if (!(await confirm())) return 'declined';
      const updater = await loadUpdater();
      await updater.install(bridge, record.rid, bytesRid);
      const processOps = await loadProcess();
      await processOps.restart(bridge);
      return new Promise<never>(() => undefined);
    },
  };
  if (notes !== '') update.notes = notes;
  if (edition === 'portable') {
    update.openDownloadPage = async () => {
      await bridge.invoke('open_releases_page');
    };
  }
  return update;
}
