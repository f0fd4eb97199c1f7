// The program's name as it names itself: in the window title and the chrome,
// as the title of its message boxes, and in the files it writes.
export const PRODUCT_NAME = 'Zarvo PDF';
