import { X } from 'lucide-react';

/** The close button of a banner above the content. */
export function BannerDismissButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button type="button" className="update-banner-dismiss" title={label} aria-label={label} onClick={onClick}>
      <X size={16} aria-hidden="true" />
    </button>
  );
}
