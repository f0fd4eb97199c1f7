import type { MouseEventHandler, ReactNode } from 'react';

export interface IconButtonProps {
  className?: string;
  /** Names the button for its tooltip and for screen readers alike. */
  label: string;
  disabled?: boolean;
  onClick: MouseEventHandler<HTMLButtonElement>;
  /** The icon (or sign) shown. */
  children: ReactNode;
}

/** A button shown by its icon alone. */
export function IconButton({ className, label, disabled, onClick, children }: IconButtonProps) {
  return (
    <button type="button" className={className} title={label} aria-label={label} disabled={disabled} onClick={onClick}>
      {children}
    </button>
  );
}
