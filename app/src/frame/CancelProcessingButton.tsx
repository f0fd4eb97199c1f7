import { Ban } from 'lucide-react';
import { useI18n } from '../i18n/useI18n';

export interface CancelProcessingButtonProps {
  onCancel: () => void;
  label?: string;
}

/** The button that cancels a running task. */
export function CancelProcessingButton({ onCancel, label }: CancelProcessingButtonProps) {
  const { m } = useI18n();
  return (
    <button type="button" className="btn-secondary cancel-processing-btn" onClick={onCancel}>
      <Ban size={17} aria-hidden="true" />
      {label ?? m.common.cancelProcessing}
    </button>
  );
}
