import { useState } from 'react';
import { acceptFor } from '../../catalog/fileTypes';
import { classifyDroppedFiles, type DroppedFilesResult } from '../../frame/classifyDroppedFiles';
import { FileDropzone } from '../../frame/FileDropzone';
import { StatusAlert } from '../../frame/StatusAlert';
import { useHandoff } from '../../frame/useHandoff';
import { useI18n } from '../../i18n/useI18n';
import type { CompressProps } from '../../shell/screenProps';
import { ImageBatchCompress } from './ImageBatchCompress';
import { PdfBatchCompress } from './PdfBatchCompress';
import { SinglePdfCompress } from './SinglePdfCompress';

/** Sorts a selection into one PDF, several PDFs or images, each with its own view. */
export function CompressTool(_props: CompressProps) {
  const { m } = useI18n();
  const [sorted, setSorted] = useState<DroppedFilesResult | null>(null);
  // A new selection gets a fresh view, even of the same kind.
  const [generation, setGeneration] = useState(0);

  const take = (files: File[]) => {
    setSorted(classifyDroppedFiles(files, { manyPdfs: true }));
    setGeneration((n) => n + 1);
  };
  useHandoff('compress', take);
  const back = () => setSorted(null);

  let body;
  if (sorted?.kind === 'pdf') body = <SinglePdfCompress key={generation} file={sorted.file} onChooseOther={back} />;
  else if (sorted?.kind === 'pdfs') body = <PdfBatchCompress key={generation} files={sorted.files} onChooseOther={back} />;
  else if (sorted?.kind === 'images') body = <ImageBatchCompress key={generation} files={sorted.files} onChooseOther={back} />;
  else {
    body = (
      <div className="single-tool-card">
        {sorted?.kind === 'error' && <StatusAlert message={sorted.message} />}
        <FileDropzone onFilesSelected={take} accept={acceptFor('compress')} multiple title={m.compress.dropzoneTitle} />
      </div>
    );
  }
  return <div className="compress-tool">{body}</div>;
}
