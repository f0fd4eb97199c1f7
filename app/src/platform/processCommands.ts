// The process extension's operations. Loaded on first use.
import type { Bridge } from './bridge';

export function restart(bridge: Bridge): Promise<void> {
  return bridge.invoke<void>('plugin:process|restart');
}
