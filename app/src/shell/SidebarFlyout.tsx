// A sidebar entry that opens a menu of tools beside the sidebar: on hover,
// on click and from the keyboard.
import { ChevronRight } from 'lucide-react';
import { useEffect, useId, useRef, useState, type FocusEvent, type KeyboardEvent, type ReactNode } from 'react';
import { useI18n } from '../i18n/useI18n';
import { opensUpward, visibleItems, type SidebarItem } from './sidebarItems';
import { ToolArt } from './ToolArt';
import { ToolLink } from '../frame/ToolLink';
import type { RouteId } from '../utils/toolRoute';

/** How long the menu stays after the pointer leaves it. */
const CLOSE_DELAY_MS = 150;

export interface SidebarFlyoutProps {
  label: string;
  icon: ReactNode;
  menuTitle?: string;
  menuTitleIcon?: ReactNode;
  items: readonly SidebarItem[];
  activeTool: RouteId;
  onSelectTool: (id: RouteId) => void;
}

export function SidebarFlyout({ label, icon, menuTitle, menuTitleIcon, items, activeTool, onSelectTool }: SidebarFlyoutProps) {
  const { m } = useI18n();
  const menuId = useId();
  const [open, setOpen] = useState(false);
  const [upward, setUpward] = useState(false);
  const group = useRef<HTMLDivElement>(null);
  const trigger = useRef<HTMLButtonElement>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // The pointer opened the menu and the trigger has not been clicked since:
  // a click on the trigger then means "this menu", not "close it" (the
  // pointer reaches the trigger, and opens the menu, just before clicking it).
  const openedByPointer = useRef(false);

  const cancelClose = () => {
    if (closeTimer.current !== null) clearTimeout(closeTimer.current);
    closeTimer.current = null;
  };
  useEffect(() => cancelClose, []);

  const measure = () => {
    const top = group.current?.getBoundingClientRect().top ?? 0;
    setUpward(opensUpward(top, window.innerHeight));
  };

  const shown = visibleItems(items);
  const isActive = shown.some((item) => item.toolId === activeTool);

  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    const next = event.relatedTarget as Node | null;
    if (!next || !group.current?.contains(next)) setOpen(false);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'Escape' || !open) return;
    event.stopPropagation();
    setOpen(false);
    trigger.current?.focus();
  };

  return (
    <div
      ref={group}
      className={open ? 'sidebar-flyout-group is-open' : 'sidebar-flyout-group'}
      onPointerEnter={() => {
        cancelClose();
        measure();
        if (!open) openedByPointer.current = true;
        setOpen(true);
      }}
      onPointerLeave={() => {
        cancelClose();
        closeTimer.current = setTimeout(() => {
          closeTimer.current = null;
          openedByPointer.current = false;
          setOpen(false);
        }, CLOSE_DELAY_MS);
      }}
      onBlur={onBlur}
      onKeyDown={onKeyDown}
    >
      <button
        ref={trigger}
        type="button"
        className={isActive ? 'sidebar-nav-item sidebar-flyout-trigger active' : 'sidebar-nav-item sidebar-flyout-trigger'}
        aria-expanded={open}
        aria-controls={menuId}
        aria-haspopup="menu"
        onClick={() => {
          measure();
          const keep = open && openedByPointer.current;
          openedByPointer.current = false;
          if (!keep) setOpen((value) => !value);
        }}
      >
        <span className="nav-item-icon" aria-hidden="true">
          {icon}
        </span>
        <span className="nav-label">{label}</span>
        <ChevronRight size={15} className={open ? 'sidebar-flyout-chevron is-open' : 'sidebar-flyout-chevron'} aria-hidden="true" />
      </button>
      {open ? (
        <div id={menuId} className={upward ? 'sidebar-flyout-menu open-upward' : 'sidebar-flyout-menu'} role="menu" aria-label={label}>
          {menuTitle ? (
            <div className="sidebar-flyout-title">
              <span className="sidebar-flyout-title-icon" aria-hidden="true">
                {menuTitleIcon}
              </span>
              {menuTitle}
            </div>
          ) : null}
          {shown.map((item) => (
            <ToolLink
              key={item.key}
              tool={item.toolId}
              onSelect={onSelectTool}
              onNavigate={() => setOpen(false)}
              role="menuitem"
              className={item.toolId === activeTool ? 'sidebar-flyout-item active' : 'sidebar-flyout-item'}
            >
              <ToolArt id={item.toolId} color={item.color} size={30} className="sidebar-tool-art" />
              <span className="sidebar-flyout-item-label">{item.label(m)}</span>
              {item.badge ? <span className="sidebar-flyout-item-badge">{item.badge(m)}</span> : null}
            </ToolLink>
          ))}
        </div>
      ) : null}
    </div>
  );
}
