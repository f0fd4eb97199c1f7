import type { CSSProperties, ReactNode } from 'react';

export type ToolBadgeSize = 'sm' | 'md' | 'lg';

export interface ToolBadgeProps {
  /** The tool's colour; the style sheet tints the badge from it. */
  color: string;
  size?: ToolBadgeSize;
  className?: string;
  children?: ReactNode;
}

/** A rounded square tinted with a tool's colour, holding its icon. */
export function ToolBadge({ color, size = 'md', className = '', children }: ToolBadgeProps) {
  const classes = `tool-badge tool-badge-${size} ${className}`.trim();
  return (
    <span className={classes} style={{ '--badge': color } as CSSProperties}>
      {children}
    </span>
  );
}
