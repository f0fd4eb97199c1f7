import { CircleAlert, CircleCheck } from 'lucide-react';

export interface StatusAlertProps {
  message: string;
  /** Default "error". */
  kind?: 'error' | 'success';
}

/** The one-line status of a tool screen, announced politely. */
export function StatusAlert({ message, kind = 'error' }: StatusAlertProps) {
  const Icon = kind === 'success' ? CircleCheck : CircleAlert;
  return (
    <div className={`status-alert ${kind}`} role="status" aria-live="polite">
      <Icon size={20} aria-hidden="true" />
      <span>{message}</span>
    </div>
  );
}
