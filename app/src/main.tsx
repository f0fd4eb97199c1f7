import { installWebViewGaps } from './utils/webViewGaps';
import './styles/index.css';
import { bootPage } from './shell/bootPage';
import { startPdfWorkerPortWhenIdle } from './services/pdfWorkerPort';

// Before any library runs: the web view's missing pieces they rely on.
installWebViewGaps();
void bootPage();
// After the first paint, at idle: the PDF library's worker, so that the first
// document finds it ready (a document opened sooner starts it itself).
startPdfWorkerPortWhenIdle();
