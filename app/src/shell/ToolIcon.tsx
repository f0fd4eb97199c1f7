// The tools' icons are drawn by the frame; screens that still name them here get the same.
export { ToolIcon, toolIconComponents, toolIconName, toolIconTable, type ToolIconName, type ToolIconProps } from '../frame/ToolIcon';
