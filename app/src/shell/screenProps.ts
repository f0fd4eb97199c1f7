// What each tool screen receives from the application shell. The screens
// import these from here, not from the screen table that loads them.
import type { ToolId } from '../catalog/toolCatalog';
import type { RouteId } from '../utils/toolRoute';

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
