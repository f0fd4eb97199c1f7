import { useEffect, useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { ribbonMenuPosition, type MenuPosition } from './ribbonMenuPosition';

export interface RibbonDropdownProps {
  isOpen: boolean;
  anchorRef: RefObject<HTMLElement | null>;
  onClose(): void;
  children: ReactNode;
}

/**
 * A ribbon menu drawn at the page's top level, under its button. A press
 * outside it and its button, Escape, a resize or any scroll closes it.
 */
export function RibbonDropdown({ isOpen, anchorRef, onClose, children }: RibbonDropdownProps) {
  const [position, setPosition] = useState<MenuPosition | null>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  close.current = onClose;

  useLayoutEffect(() => {
    const anchor = anchorRef.current;
    if (!isOpen || !anchor) {
      setPosition(null);
      return;
    }
    setPosition(ribbonMenuPosition(anchor.getBoundingClientRect(), window.innerWidth));
  }, [isOpen, anchorRef]);

  useEffect(() => {
    if (!isOpen) return;
    const controller = new AbortController();
    const { signal } = controller;
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (target && (anchorRef.current?.contains(target) || menuRef.current?.contains(target))) return;
      close.current();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') close.current();
    };
    const onChange = () => close.current();
    document.addEventListener('pointerdown', onPointerDown, { signal });
    window.addEventListener('keydown', onKeyDown, { signal });
    window.addEventListener('resize', onChange, { signal });
    window.addEventListener('scroll', onChange, { signal, capture: true });
    return () => controller.abort();
  }, [isOpen, anchorRef]);

  if (!isOpen || position === null) return null;
  return createPortal(
    <div
      ref={menuRef}
      className="quillo-dropdown-menu is-floating"
      role="menu"
      style={{ top: `${position.top}px`, left: `${position.left}px` }}
    >
      {children}
    </div>,
    document.body,
  );
}
