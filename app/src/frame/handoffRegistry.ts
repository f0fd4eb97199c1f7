// Files handed from one part of the application to a tool screen: one
// pending set addressed to one tool, and the callbacks of mounted screens
// that claim files for their tool the moment they are handed over.

export interface Handoff {
  readonly files: readonly File[];
  readonly targetTool: string;
}

let pending: Handoff | null = null;
const claimants = new Map<string, Set<() => void>>();

/** Adds a claimant for the tool; the answer removes it again. */
export function registerClaimant(toolId: string, callback: () => void): () => void {
  // A wrapper keeps two registrations of one function apart.
  const entry = () => callback();
  let set = claimants.get(toolId);
  if (!set) {
    set = new Set();
    claimants.set(toolId, set);
  }
  set.add(entry);
  return () => {
    const current = claimants.get(toolId);
    if (!current) return;
    current.delete(entry);
    if (current.size === 0) claimants.delete(toolId);
  };
}

/** True while some mounted screen claims hand-offs for the tool. */
export function hasLiveClaimant(toolId: string): boolean {
  return (claimants.get(toolId)?.size ?? 0) > 0;
}

/**
 * Makes a copy of the files the one pending hand-off for the tool and calls
 * the tool's claimants, in registration order, before returning. An empty
 * list clears whatever hand-off is pending and calls nobody.
 */
export function handOff(files: readonly File[], toolId: string): void {
  if (files.length === 0) {
    pending = null;
    return;
  }
  pending = { files: [...files], targetTool: toolId };
  const set = claimants.get(toolId);
  if (!set) return;
  for (const claimant of [...set]) claimant();
}

/** `handOff` of one file. */
export function handOffOne(file: File, toolId: string): void {
  handOff([file], toolId);
}

/** True when the pending hand-off is addressed to the tool. */
export function isPendingFor(toolId: string): boolean {
  return pending !== null && pending.targetTool === toolId;
}

/** The pending files when they are addressed to the tool (which clears them); else an empty list. */
export function takeHandoff(toolId: string): File[] {
  if (pending === null || pending.targetTool !== toolId) return [];
  const files = [...pending.files];
  pending = null;
  return files;
}

/**
 * When files are pending for the tool, takes them after a zero-delay timer
 * and passes a non-empty list to `deliver`. The answer cancels the timer;
 * files not yet taken stay pending.
 */
export function consumeOnMount(toolId: string, deliver: (files: File[]) => void): () => void {
  if (!isPendingFor(toolId)) return () => {};
  let timer: ReturnType<typeof setTimeout> | null = setTimeout(() => {
    timer = null;
    const files = takeHandoff(toolId);
    if (files.length > 0) deliver(files);
  }, 0);
  return () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
}
