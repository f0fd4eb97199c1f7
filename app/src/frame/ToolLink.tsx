// The one navigation control of the application: a real link to a place's
// address whose plain left clicks move inside the page instead of loading it.
import type { MouseEvent, ReactNode } from 'react';
import { pathOf, type RouteId } from '../utils/toolRoute';

interface ClickLike {
  button: number;
  metaKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
  defaultPrevented: boolean;
}

/** True for a primary-button click with no modifier whose default nothing has prevented yet. */
export function isPlainLeftClick(event: ClickLike): boolean {
  return (
    event.button === 0 &&
    !event.metaKey &&
    !event.ctrlKey &&
    !event.shiftKey &&
    !event.altKey &&
    !event.defaultPrevented
  );
}

export interface ToolLinkProps {
  tool: RouteId;
  onSelect: (tool: RouteId) => void;
  className?: string;
  title?: string;
  role?: string;
  ariaLabel?: string;
  tabIndex?: number;
  ariaHidden?: boolean;
  /** Called before `onSelect` when a plain click is taken over (e.g. to close a menu). */
  onNavigate?: () => void;
  children?: ReactNode;
}

export function ToolLink({
  tool,
  onSelect,
  className,
  title,
  role,
  ariaLabel,
  tabIndex,
  ariaHidden,
  onNavigate,
  children,
}: ToolLinkProps) {
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    if (!isPlainLeftClick(event)) return;
    event.preventDefault();
    onNavigate?.();
    onSelect(tool);
  };
  return (
    <a
      href={pathOf(tool)}
      className={className}
      title={title}
      role={role}
      aria-label={ariaLabel}
      tabIndex={tabIndex}
      aria-hidden={ariaHidden}
      onClick={onClick}
    >
      {children}
    </a>
  );
}
