// The sidebar beside every place but the reader: the brand, the Overview and
// All tools entries, the tool groups with their flyouts, the preferences.
import { ArrowLeftRight, FileCog, House, PanelLeftClose, PanelLeftOpen, Scissors, ShieldCheck, X } from 'lucide-react';
import { PRODUCT_NAME } from '../catalog/productName';
import { isToolHidden } from '../catalog/toolCatalog';
import { useI18n } from '../i18n/useI18n';
import { BrandLogo } from './BrandLogo';
import { LanguageSwitch } from './LanguageSwitch';
import { SidebarFlyout } from './SidebarFlyout';
import { convertItems, directLinks, pageToolItems, securityItems, visibleItems, type SidebarItem } from './sidebarItems';
import { ThemeSwitch } from './ThemeSwitch';
import { ToolArt } from './ToolArt';
import { ToolLink } from '../frame/ToolLink';
import type { RouteId } from '../utils/toolRoute';

export interface SidebarProps {
  activeTool: RouteId;
  onSelectTool: (id: RouteId) => void;
  isOpenOnMobile: boolean;
  onCloseMobile: () => void;
  isCollapsed: boolean;
  onToggleCollapse: () => void;
}

export function Sidebar({ activeTool, onSelectTool, isOpenOnMobile, onCloseMobile, isCollapsed, onToggleCollapse }: SidebarProps) {
  const { m } = useI18n();
  if (activeTool === 'view-pdf') return null;
  const select = (id: RouteId) => {
    onSelectTool(id);
    onCloseMobile();
  };
  const itemClass = (id: RouteId) => (id === activeTool ? 'sidebar-nav-item active' : 'sidebar-nav-item');

  const directLink = (item: SidebarItem) => {
    const label = item.label(m);
    return (
      <ToolLink key={item.key} tool={item.toolId} onSelect={select} className={itemClass(item.toolId)} title={label}>
        <ToolArt id={item.toolId} color={item.color} size={22} className="nav-item-icon sidebar-tool-art" />
        <span className="nav-label">{label}</span>
      </ToolLink>
    );
  };

  const convert = visibleItems(convertItems);
  const links = visibleItems(directLinks);
  const pageTools = visibleItems(pageToolItems);
  const security = visibleItems(securityItems);

  return (
    <aside className={isOpenOnMobile ? 'zarvo-sidebar is-open' : 'zarvo-sidebar'}>
      <div className="sidebar-header-row">
        <ToolLink tool="overview" onSelect={select} className="sidebar-brand" ariaLabel={m.nav.brandHome}>
          <BrandLogo size={32} className="sidebar-logo" />
          <span className="brand-text-block">
            <span className="brand-name">{PRODUCT_NAME}</span>
          </span>
        </ToolLink>
        <button type="button" className="sidebar-close-btn" aria-label={m.nav.closeMenu} onClick={onCloseMobile}>
          <X size={18} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="sidebar-collapse-btn"
          title={m.nav.toggleSidebar}
          aria-label={m.nav.toggleSidebar}
          onClick={onToggleCollapse}
        >
          {isCollapsed ? <PanelLeftOpen size={17} aria-hidden="true" /> : <PanelLeftClose size={17} aria-hidden="true" />}
        </button>
      </div>
      <nav className="sidebar-nav">
        <ToolLink tool="overview" onSelect={select} className={itemClass('overview')} title={m.nav.overview}>
          <House size={17} className="nav-item-icon" aria-hidden="true" />
          <span className="nav-label">{m.nav.overview}</span>
        </ToolLink>
        {isToolHidden('merge') ? null : (
          <ToolLink tool="all-tools" onSelect={select} className={itemClass('all-tools')} title={m.nav.allTools}>
            <ToolArt id="all-tools" color="#475569" size={22} className="nav-item-icon sidebar-tool-art" />
            <span className="nav-label">{m.nav.allTools}</span>
          </ToolLink>
        )}
        {convert.length > 0 ? (
          <section className="nav-tree-section">
            <div className="nav-group-title">{m.nav.groups.convert}</div>
            <SidebarFlyout
              label={m.nav.flyouts.convert}
              icon={<ArrowLeftRight size={17} />}
              menuTitle={m.nav.flyouts.convertMenu}
              menuTitleIcon={<FileCog size={18} />}
              items={convert}
              activeTool={activeTool}
              onSelectTool={select}
            />
          </section>
        ) : null}
        {links.length > 0 || pageTools.length > 0 ? (
          <section className="nav-tree-section">
            <div className="nav-group-title">{m.nav.groups.organize}</div>
            {links.slice(0, 2).map(directLink)}
            {pageTools.length > 0 ? (
              <SidebarFlyout
                label={m.nav.flyouts.pageTools}
                icon={<Scissors size={17} />}
                items={pageTools}
                activeTool={activeTool}
                onSelectTool={select}
              />
            ) : null}
            {links.slice(2).map(directLink)}
          </section>
        ) : null}
        {security.length > 0 ? (
          <section className="nav-tree-section">
            <div className="nav-group-title">{m.nav.groups.security}</div>
            <SidebarFlyout
              label={m.nav.flyouts.security}
              icon={<ShieldCheck size={17} />}
              menuTitle={m.nav.flyouts.securityMenu}
              menuTitleIcon={<ShieldCheck size={18} />}
              items={security}
              activeTool={activeTool}
              onSelectTool={select}
            />
          </section>
        ) : null}
      </nav>
      <div className="sidebar-prefs">
        <ThemeSwitch />
        <LanguageSwitch />
      </div>
      <div className="sidebar-bottom-info">Zarvo PDF {__ZARVO_VERSION__}</div>
    </aside>
  );
}
