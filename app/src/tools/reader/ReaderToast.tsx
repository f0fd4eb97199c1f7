import { Check, CircleAlert } from 'lucide-react';
import type { ReaderToastState } from './useReaderToast';

/** The short confirmation at the bottom of the reader. */
export function ReaderToast({ toast }: { toast: ReaderToastState | null }) {
  if (!toast) return null;
  return (
    <div
      key={toast.text}
      className={toast.isError ? 'quillo-reader-toast is-error' : 'quillo-reader-toast'}
      role={toast.isError ? 'alert' : 'status'}
      aria-live={toast.isError ? 'assertive' : 'polite'}
    >
      {toast.isError ? <CircleAlert size={16} aria-hidden="true" /> : <Check size={16} aria-hidden="true" />}
      <span>{toast.text}</span>
    </div>
  );
}
