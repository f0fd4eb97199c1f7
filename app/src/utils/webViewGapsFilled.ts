// Importing this module fills in what the web view lacks (see webViewGaps),
// for a context whose entry can only run code through its imports: a
// module imported before a library is evaluated before it.
import { installWebViewGaps } from './webViewGaps';

installWebViewGaps();
