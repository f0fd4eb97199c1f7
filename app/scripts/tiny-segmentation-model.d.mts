export const WEIGHTS: number[];
export const GREY_SCORE: number;
export const BIAS: number;
export function tinySegmentationModel(): Uint8Array;
