export { AppShell as App } from './shell/AppShell';
