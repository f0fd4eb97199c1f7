// Files dragged over the window outside any drop zone: the web view would
// open a dropped file in place of the application. The guard refuses such
// drops (the pointer shows that nothing can be dropped there) and leaves
// drops on drop zones, and drags of text, alone.

function carriesFiles(event: DragEvent): boolean {
  return Array.from(event.dataTransfer?.types ?? []).includes('Files');
}

/** Installs the guard on the window; the answer removes it. */
export function installWindowDropGuard(target: Window = window): () => void {
  const onDragOver = (event: DragEvent) => {
    // A drop zone that takes the files has already prevented the default.
    if (event.defaultPrevented || !carriesFiles(event)) return;
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'none';
  };
  const onDrop = (event: DragEvent) => {
    if (carriesFiles(event)) event.preventDefault();
  };
  target.addEventListener('dragover', onDragOver);
  target.addEventListener('drop', onDrop);
  return () => {
    target.removeEventListener('dragover', onDragOver);
    target.removeEventListener('drop', onDrop);
  };
}
