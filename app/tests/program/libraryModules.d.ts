// Types for the library builds the checks import by path and that ship none.
declare module 'libheif-js/libheif-wasm/libheif-bundle.mjs' {
  interface HeifImage {
    get_width(): number;
    get_height(): number;
    display(target: { data: Uint8ClampedArray; width: number; height: number }, done: (result: unknown) => void): void;
    free(): void;
  }
  interface HeifModule {
    HeifDecoder: new () => { decode(bytes: Uint8Array): HeifImage[] };
  }
  const factory: (options?: object) => HeifModule;
  export default factory;
}

declare module 'pako' {
  const pako: { deflate(bytes: Uint8Array): Uint8Array; inflate(bytes: Uint8Array): Uint8Array };
  export default pako;
}
