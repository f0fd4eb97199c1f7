// The application: title bar, notices, sidebar, top bar and the current
// place's screen. Every place is part of this one page; moving between them
// never reloads it.
import { Menu } from 'lucide-react';
import { Suspense, use, useCallback, useEffect, useLayoutEffect, useRef, useState, type ComponentType, type ReactNode } from 'react';
import { pairKey } from '../catalog/fileTypes';
import { platformKind, readerOnly, toolRecordOf, toolWithLocalizedTitles, type ToolId } from '../catalog/toolCatalog';
import { handOff, hasLiveClaimant, isPendingFor } from '../frame/handoffRegistry';
import { IncomingFileDialog } from '../frame/IncomingFileDialog';
import { installWindowDropGuard } from '../frame/windowDropGuard';
import { routeIncomingFiles, type IncomingChoice } from '../frame/routeIncomingFiles';
import { useIncomingFiles, useIncomingPending } from '../frame/useIncomingFiles';
import { useDocumentLanguage, useI18n } from '../i18n/useI18n';
import { platform } from '../platform/platform';
import { isRoutable } from '../utils/toolRoute';
import { allowsContextMenu, isPrintShortcut } from '../utils/windowPolicy';
import { ActiveToolContext } from '../frame/activeTool';
import { AllToolsPage } from './AllToolsPage';
import { AppHome } from './AppHome';
import { DefaultAppPrompt } from './DefaultAppPrompt';
import { RefusedFilesNotice } from './RefusedFilesNotice';
import { SaveProgressNotice } from './SaveProgressNotice';
import { ScreenErrorBoundary } from './ScreenErrorBoundary';
import {
  organizeModes,
  screenLoaders,
  securityToolIds,
  splitModes,
  type OrganizeMode,
  type SecurityToolId,
  type SplitMode,
} from './screens';
import { Sidebar } from './Sidebar';
import { TitleBar } from './TitleBar';
import { ToolLink } from '../frame/ToolLink';
import type { RouteId } from '../utils/toolRoute';
import { UpdateBanner } from './UpdateBanner';
import { useNoticesSpace } from './useNoticesSpace';
import { useToolRoute } from './useToolRoute';

/**
 * Draws a screen whose module is fetched on first use; suspends while it
 * loads. The shell starts the load and passes the pending module, so that a
 * failed load reaches the error boundary instead of being started again.
 */
function LazyScreen<P extends object>({ module, props }: { module: Promise<ComponentType<P>>; props: P }) {
  const Screen = use(module);
  return <Screen {...props} />;
}

function isConversionTool(id: string): boolean {
  const category = toolRecordOf(id)?.category;
  return (category === 'convert-from' || category === 'convert-to') && id !== 'pdf-ocr';
}

interface ScreenActions {
  onBack: () => void;
  onSelectTool: (id: RouteId) => void;
  onOpenFiles: (files: File[]) => void;
  incomingPending: boolean;
  loading: ReactNode;
}

/** The screen of a place and the identity that decides when it is created afresh. */
function screenOf(route: RouteId, actions: ScreenActions): { identity: string; element: ReactNode } {
  const { onBack, onSelectTool } = actions;
  switch (route) {
    case 'overview':
      return {
        identity: route,
        element: actions.incomingPending ? actions.loading : <AppHome onSelectTool={onSelectTool} onOpenFiles={actions.onOpenFiles} />,
      };
    case 'all-tools':
      return { identity: route, element: <AllToolsPage onSelectTool={onSelectTool} /> };
    case 'view-pdf':
      return { identity: route, element: <LazyScreen module={screenLoaders.reader()} props={{ onSelectTool }} /> };
    case 'merge':
      return { identity: route, element: <LazyScreen module={screenLoaders.merge()} props={{ onBack }} /> };
    case 'crop-pdf':
      return { identity: route, element: <LazyScreen module={screenLoaders.crop()} props={{ onBack, onSelectTool }} /> };
    case 'compress':
      return { identity: route, element: <LazyScreen module={screenLoaders.compress()} props={{ onBack }} /> };
    case 'remove-background':
      return { identity: route, element: <LazyScreen module={screenLoaders.removeBackground()} props={{}} /> };
    case 'edit-pdf':
      return { identity: route, element: <LazyScreen module={screenLoaders.edit()} props={{ onBack }} /> };
  }
  if ((splitModes as readonly string[]).includes(route)) {
    const toolMode = route as SplitMode;
    return { identity: route, element: <LazyScreen module={screenLoaders.split()} props={{ toolMode, onBack }} /> };
  }
  if ((organizeModes as readonly string[]).includes(route)) {
    const toolMode = route as OrganizeMode;
    return { identity: route, element: <LazyScreen module={screenLoaders.organize()} props={{ toolMode, onBack }} /> };
  }
  if ((securityToolIds as readonly string[]).includes(route)) {
    const toolId = route as SecurityToolId;
    return { identity: route, element: <LazyScreen module={screenLoaders.security()} props={{ toolId, onBack }} /> };
  }
  if (isConversionTool(route)) {
    const toolId = route as ToolId;
    return {
      identity: `convert:${pairKey(toolId)}`,
      element: <LazyScreen module={screenLoaders.convert()} props={{ toolId, onSelectTool, onBack }} />,
    };
  }
  return { identity: 'overview', element: null };
}

export function AppShell() {
  useDocumentLanguage();
  const { m } = useI18n();
  const [route, selectRoute] = useToolRoute();
  const [remount, setRemount] = useState(0);
  const [decision, setDecision] = useState<IncomingChoice | null>(null);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [collapsed, setCollapsed] = useState(false);

  const routeRef = useRef(route);
  useLayoutEffect(() => {
    routeRef.current = route;
  }, [route]);

  const select = useCallback(
    (id: RouteId) => {
      if (id !== 'overview' && !isRoutable(id)) return;
      // A screen that takes files only when it mounts is created afresh to take them.
      if (id === routeRef.current && isPendingFor(id) && !hasLiveClaimant(id)) setRemount((n) => n + 1);
      routeRef.current = id;
      selectRoute(id);
    },
    [selectRoute],
  );
  const back = useCallback(() => select('overview'), [select]);

  const openFiles = useCallback(
    (files: File[]) => {
      const next = routeIncomingFiles(files, platformKind(), readerOnly());
      if (next.kind === 'none') return;
      if (next.kind === 'open') {
        setDecision(null);
        handOff(next.files, next.tool);
        select(next.tool);
        return;
      }
      setDecision(next);
    },
    [select],
  );
  // Files opened with the program, for the shell's whole life. The file
  // subscription comes first: it starts the intake that the pending status reports on.
  useIncomingFiles(openFiles);
  const incomingPending = useIncomingPending();
  useEffect(() => platform().onCloseRequested(() => true), []);
  // A file dropped outside a drop zone must never replace the page.
  useEffect(() => installWindowDropGuard(), []);

  // A single opened PDF goes to the reader: fetch its module while the files are read.
  useEffect(() => {
    if (incomingPending) screenLoaders.reader().catch(() => undefined);
  }, [incomingPending]);

  // The window's key and mouse policy.
  const drawerRef = useRef(drawerOpen);
  useLayoutEffect(() => {
    drawerRef.current = drawerOpen;
  }, [drawerOpen]);
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isPrintShortcut(event)) event.preventDefault();
      else if (event.key === 'Escape' && drawerRef.current) setDrawerOpen(false);
    };
    const onContextMenu = (event: MouseEvent) => {
      if (!allowsContextMenu(event.target, window.getSelection()?.toString() ?? '')) event.preventDefault();
    };
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('contextmenu', onContextMenu);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('contextmenu', onContextMenu);
    };
  }, []);

  const shellRef = useRef<HTMLDivElement>(null);
  const noticesRef = useRef<HTMLDivElement>(null);
  useNoticesSpace(shellRef, noticesRef);

  const isReader = route === 'view-pdf';
  const isOverview = route === 'overview';
  const loading = (
    <div className="tool-loading-fallback" role="status" aria-live="polite">
      {m.app.loadingTool}
    </div>
  );
  const screen = screenOf(route, { onBack: back, onSelectTool: select, onOpenFiles: openFiles, incomingPending, loading });
  const screenKey = `${remount}:${screen.identity}`;
  const record = toolRecordOf(route);
  const heading = record ? toolWithLocalizedTitles(record, m).title : route === 'all-tools' ? m.app.allTools : m.app.pdfTools;

  const shellClass = ['zarvo-app-shell', collapsed ? 'sidebar-collapsed' : '', isReader ? 'is-reader-mode' : '']
    .filter(Boolean)
    .join(' ');

  return (
    <div className={shellClass} ref={shellRef}>
      <TitleBar />
      <div className="desktop-notices" ref={noticesRef}>
        <RefusedFilesNotice />
        <SaveProgressNotice />
        <UpdateBanner />
        <DefaultAppPrompt />
      </div>
      {drawerOpen ? <div className="sidebar-backdrop" aria-hidden="true" onClick={() => setDrawerOpen(false)} /> : null}
      <Sidebar
        activeTool={route}
        onSelectTool={(id) => {
          select(id);
          setDrawerOpen(false);
        }}
        isOpenOnMobile={drawerOpen}
        onCloseMobile={() => setDrawerOpen(false)}
        isCollapsed={collapsed}
        onToggleCollapse={() => setCollapsed((value) => !value)}
      />
      <main className="zarvo-main-area">
        {isReader ? null : (
          <header className={isOverview ? 'zarvo-topbar is-overview' : 'zarvo-topbar'}>
            <div className="topbar-left">
              <button
                type="button"
                className="topbar-hamburger-btn"
                aria-label={m.app.openMenu}
                aria-expanded={drawerOpen}
                onClick={() => setDrawerOpen((open) => !open)}
              >
                <Menu size={20} aria-hidden="true" />
              </button>
              {isOverview ? (
                <span className="topbar-brand">Zarvo PDF</span>
              ) : (
                <>
                  <ToolLink tool="overview" onSelect={select} className="topbar-back-btn" title={m.app.backToOverview}>
                    {m.app.overview}
                  </ToolLink>
                  <span className="topbar-crumb-sep" aria-hidden="true">
                    /
                  </span>
                  <h1 className="topbar-title">{heading}</h1>
                </>
              )}
            </div>
          </header>
        )}
        <div className={isReader ? 'zarvo-content-scroll is-reader-tool' : 'zarvo-content-scroll'}>
          <div className="content-container">
            <ScreenErrorBoundary key={screenKey} place={route} onFailure={back}>
              <Suspense fallback={loading}>
                <ActiveToolContext.Provider value={route}>
                  {screen.element}
                </ActiveToolContext.Provider>
              </Suspense>
            </ScreenErrorBoundary>
          </div>
        </div>
      </main>
      {decision ? <IncomingFileDialog choice={decision} onSelectTool={select} onClose={() => setDecision(null)} /> : null}
    </div>
  );
}
