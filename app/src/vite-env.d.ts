/// <reference types="vite/client" />

/** The program's version, from package.json at build time. */
declare const __ZARVO_VERSION__: string;
