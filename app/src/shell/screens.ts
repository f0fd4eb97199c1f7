// The tool screens of the application, each a module of its own that is
// fetched the first time its place is shown. A screen registers here by
// replacing the placeholder loader on its line with its own module, e.g.
//   merge: memoizedLoader<ComponentType<BackProps>>(() => import('../tools/merge/MergeTab').then((m) => m.MergeTab)),
// Which places mount which screen, with which properties, is decided by AppShell.
import type { ComponentType } from 'react';
import type { ToolId } from '../catalog/toolCatalog';
import { memoizedLoader } from '../utils/memoizedLoader';
import type { RouteId } from './ToolLink';

export interface BackProps {
  onBack: () => void;
}
export interface SelectProps {
  onSelectTool: (id: RouteId) => void;
}
export type SplitMode = 'split' | 'extract-pages';
export type OrganizeMode = 'organize' | 'rotate' | 'delete-pages' | 'watermark' | 'page-numbers';
export type SecurityToolId = 'protect-pdf' | 'unlock-pdf' | 'flatten-pdf' | 'pdf-ocr';

export type ReaderProps = SelectProps;
export type MergeProps = BackProps;
export type SplitProps = BackProps & { toolMode: SplitMode };
export type CropProps = BackProps & SelectProps;
export type CompressProps = BackProps;
export type RemoveBackgroundProps = Record<string, never>;
export type EditProps = BackProps;
export type OrganizeProps = BackProps & { toolMode: OrganizeMode };
export type SecurityProps = BackProps & { toolId: SecurityToolId };
export type ConvertProps = BackProps & SelectProps & { toolId: ToolId };

const placeholder = () => import('./ToolPlaceholder').then((m) => m.ToolPlaceholder);

export const screenLoaders = {
  reader: memoizedLoader<ComponentType<ReaderProps>>(() => import('../tools/reader/PdfReaderTool').then((m) => m.PdfReaderTool)),
  merge: memoizedLoader<ComponentType<MergeProps>>(() => import('../tools/merge/MergeTab').then((m) => m.MergeTab)),
  split: memoizedLoader<ComponentType<SplitProps>>(placeholder),
  crop: memoizedLoader<ComponentType<CropProps>>(placeholder),
  compress: memoizedLoader<ComponentType<CompressProps>>(placeholder),
  removeBackground: memoizedLoader<ComponentType<RemoveBackgroundProps>>(placeholder),
  edit: memoizedLoader<ComponentType<EditProps>>(placeholder),
  organize: memoizedLoader<ComponentType<OrganizeProps>>(placeholder),
  security: memoizedLoader<ComponentType<SecurityProps>>(() => import('../tools/security/SecurityPdfTool').then((m) => m.SecurityPdfTool)),
  convert: memoizedLoader<ComponentType<ConvertProps>>(placeholder),
};

export const splitModes: readonly SplitMode[] = ['split', 'extract-pages'];
export const organizeModes: readonly OrganizeMode[] = ['organize', 'rotate', 'delete-pages', 'watermark', 'page-numbers'];
export const securityToolIds: readonly SecurityToolId[] = ['protect-pdf', 'unlock-pdf', 'flatten-pdf', 'pdf-ocr'];
