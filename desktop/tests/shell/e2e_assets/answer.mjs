export const answer = (n) => n * 2;
