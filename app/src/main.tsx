import { installWebViewGaps } from './utils/webViewGaps';
import './styles/index.css';
import { bootPage } from './shell/bootPage';

// Before any library runs: the web view's missing pieces they rely on.
installWebViewGaps();
void bootPage();
