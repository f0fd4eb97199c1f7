// The document worker: the page's writing services off the page's thread.
// Here nothing waits on the screen, so the writing library runs without its
// pauses.
import { documentOperations } from './documentWorkerOperations';
import { serveOperations, type Endpoint, type OperationTable } from './documentWorkerProtocol';
import { forgetDocuments } from './keptDocuments';
import { setWithoutPauses } from './pdfLoad';

setWithoutPauses(true);
serveOperations(self as unknown as Endpoint, documentOperations as OperationTable, { forget: forgetDocuments });
