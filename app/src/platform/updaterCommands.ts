// The self-update extension's operations. Loaded on first use.
import { openChannel, type Bridge } from './bridge';

/** The update record that "plugin:updater|check" answers. */
export interface UpdateRecord {
  rid: number;
  currentVersion?: string;
  version: string;
  date?: string | null;
  body?: string | null;
  rawJson?: unknown;
}

/** One message of the download channel. */
export type DownloadEvent =
  | { event: 'Started'; data?: { contentLength?: number | null } }
  | { event: 'Progress'; data?: { chunkLength?: number } }
  | { event: 'Finished'; data?: unknown };

export async function check(bridge: Bridge): Promise<UpdateRecord | null> {
  const answer = await bridge.invoke<UpdateRecord | null>('plugin:updater|check', {});
  return answer ?? null;
}

/**
 * Downloads the update `rid`; `onEvent` receives the channel's messages in
 * order. Answers the resource id of the downloaded bytes.
 */
export async function download(
  bridge: Bridge,
  rid: number,
  onEvent: (event: DownloadEvent) => void,
): Promise<number> {
  // The answer and the last channel messages may reach the page in either
  // order, so the channel stays open until "Finished" or a failure.
  const channel = openChannel(bridge, (message) => {
    const event = message as DownloadEvent;
    if (event?.event === 'Finished') channel.close();
    onEvent(event);
  });
  try {
    return await bridge.invoke<number>('plugin:updater|download', { onEvent: channel.id, rid });
  } catch (error) {
    channel.close();
    throw error;
  }
}

export function install(bridge: Bridge, updateRid: number, bytesRid: number): Promise<void> {
  return bridge.invoke<void>('plugin:updater|install', { updateRid, bytesRid });
}
