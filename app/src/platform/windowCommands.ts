// Window controls of the page's own window. Loaded on first use.
import type { Bridge } from './bridge';

export function minimize(bridge: Bridge, label: string): Promise<void> {
  return bridge.invoke<void>('plugin:window|minimize', { label });
}

export function toggleMaximize(bridge: Bridge, label: string): Promise<void> {
  return bridge.invoke<void>('plugin:window|toggle_maximize', { label });
}

export function close(bridge: Bridge, label: string): Promise<void> {
  return bridge.invoke<void>('plugin:window|close', { label });
}

export function startDragging(bridge: Bridge, label: string): Promise<void> {
  return bridge.invoke<void>('plugin:window|start_dragging', { label });
}

export async function isMaximized(bridge: Bridge, label: string): Promise<boolean> {
  return (await bridge.invoke<boolean>('plugin:window|is_maximized', { label })) === true;
}

export function setTitle(bridge: Bridge, label: string, value: string): Promise<void> {
  return bridge.invoke<void>('plugin:window|set_title', { label, value });
}

export function destroy(bridge: Bridge, label: string): Promise<void> {
  return bridge.invoke<void>('plugin:window|destroy', { label });
}
