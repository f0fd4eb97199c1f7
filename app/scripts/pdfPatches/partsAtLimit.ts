// A page whose form, picture, font, pattern or graphics state stopped at a
// limit (streamLimit.ts, pictures.ts) fails with the limit's message, where
// the library would pass over the part as damage and draw or read the rest
// without a word.
import type { LibraryPatch } from './patch';

/** The change that keeps one of the library's `ignoreErrors` branches from
 *  passing over a stop at a limit: the branch on `${owner}.options`, indented
 *  by `indent`, whose warning reads `warning` up to the reason (exactly as
 *  the library's template writes it). */
function notSkippedAtLimit(warning: string, owner: 'self' | 'this', indent: number, why: string): LibraryPatch {
  const pad = ' '.repeat(indent);
  const warns = `\n${pad}  warn(\`${warning}: "\${reason}".\`);`;
  return {
    why,
    find: `${pad}if (${owner}.options.ignoreErrors) {${warns}`,
    replace: `${pad}if (${owner}.options.ignoreErrors && !(reason instanceof StreamTooLargeError)) {${warns}`,
  };
}

// Where a part of a page stops at a limit (a form, a picture, a font, a
// pattern, a graphics state), the library would leave the part out and draw
// or read the rest as if nothing had happened. The page fails instead, with
// the limit's message, so that the person learns why something is missing.
// A picture is decoded while the page's drawing is still being built, so
// that its failure can reach the page; a picture stopped at a limit is not
// remembered as undecodable, which would leave it out silently on the next
// page that shows it.
export const PARTS_AT_THE_LIMIT: LibraryPatch[] = [
  {
    why: 'a picture stopped at a limit fails the page',
    find: `    PDFImage.buildImage({
      xref: this.xref,
      res: resources,
      image,
      isInline,
      pdfFunctionFactory: this._pdfFunctionFactory,
      globalColorSpaceCache: this.globalColorSpaceCache,
      localColorSpaceCache
    }).then(async imageObj => {`,
    replace: `    let stoppedAtLimit = null;
    await PDFImage.buildImage({
      xref: this.xref,
      res: resources,
      image,
      isInline,
      pdfFunctionFactory: this._pdfFunctionFactory,
      globalColorSpaceCache: this.globalColorSpaceCache,
      localColorSpaceCache
    }).then(async imageObj => {`,
  },
  {
    why: 'a picture stopped at a limit is told, not remembered as undecodable',
    find: `    }).catch(reason => {
      warn(\`Unable to decode image "\${objId}": "\${reason}".\`);
      if (imageRef) {
        this.globalImageCache.addDecodeFailed(imageRef);
      }
      return this._sendImgData(objId, null, cacheGlobally);
    });`,
    replace: `    }).catch(reason => {
      if (reason instanceof StreamTooLargeError) {
        stoppedAtLimit = reason;
        return this._sendImgData(objId, null, cacheGlobally);
      }
      warn(\`Unable to decode image "\${objId}": "\${reason}".\`);
      if (imageRef) {
        this.globalImageCache.addDecodeFailed(imageRef);
      }
      return this._sendImgData(objId, null, cacheGlobally);
    });
    if (stoppedAtLimit) {
      throw stoppedAtLimit;
    }`,
  },
  {
    why: 'an inline picture stopped at a limit fails the page',
    find: `        const msg = \`Unable to decode inline image: "\${reason}".\`;
        if (!ignoreErrors) {`,
    replace: `        const msg = \`Unable to decode inline image: "\${reason}".\`;
        if (reason instanceof StreamTooLargeError) {
          throw reason;
        }
        if (!ignoreErrors) {`,
  },
  notSkippedAtLimit('getOperatorList - ignoring XObject', 'self', 14, 'a form or picture stopped at a limit is not skipped'),
  notSkippedAtLimit('getOperatorList - ignoring ExtGState', 'self', 14, 'a graphics state stopped at a limit is not skipped'),
  notSkippedAtLimit('handleTilingType - ignoring pattern', 'this', 6, 'a pattern stopped at a limit is not skipped'),
  notSkippedAtLimit('getTextContent - ignoring XObject', 'self', 14, 'a form stopped at a limit is not skipped when the text is read'),
  notSkippedAtLimit('getTextContent - ignoring errors during "${task.name}" ` + `task', 'this', 6, 'the text of a page with a part stopped at a limit fails'),
  notSkippedAtLimit('getOperatorList - ignoring errors during "${task.name}" ` + `task', 'this', 6, 'a page whose stream stopped at the limit fails instead of being drawn without it'),
  {
    why: "a part of a page's content that stopped at the limit is not skipped",
    find: `  #onSubStreamError(reason, objId) {
    if (this.evaluatorOptions.ignoreErrors) {`,
    replace: `  #onSubStreamError(reason, objId) {
    if (this.evaluatorOptions.ignoreErrors && !(reason instanceof StreamTooLargeError)) {`,
  },
  {
    why: 'a font file stopped at a limit is not replaced by a standard font',
    find: `    } catch (ex) {
      if (!this.options.ignoreErrors) {
        throw ex;
      }
      warn(\`translateFont - fetching "\${fontName.name}" font file: "\${ex}".\`);`,
    replace: `    } catch (ex) {
      if (!this.options.ignoreErrors || ex instanceof StreamTooLargeError) {
        throw ex;
      }
      warn(\`translateFont - fetching "\${fontName.name}" font file: "\${ex}".\`);`,
  },
  {
    why: 'a font file read whole (not by the web view\'s inflater) and stopped at a limit is not replaced by a system font',
    find: `    } catch (e) {
      warn(e);
      this.fallbackToSystemFont(properties);
      return;
    }
    amendFallbackToUnicode(properties);`,
    replace: `    } catch (e) {
      if (e instanceof StreamTooLargeError) {
        throw e;
      }
      warn(e);
      this.fallbackToSystemFont(properties);
      return;
    }
    amendFallbackToUnicode(properties);`,
  },
  {
    why: 'a font stopped at a limit remembers why',
    find: `      warn(\`loadFont - translateFont failed: "\${reason}".\`);
      resolve(new TranslatedFont({
        loadedName: font.loadedName,
        font: new ErrorFont(reason?.message),
        dict: font
      }));`,
    replace: `      warn(\`loadFont - translateFont failed: "\${reason}".\`);
      const errorFont = new ErrorFont(reason?.message);
      if (reason instanceof StreamTooLargeError) {
        errorFont.stoppedAtLimit = reason;
      }
      resolve(new TranslatedFont({
        loadedName: font.loadedName,
        font: errorFont,
        dict: font
      }));`,
  },
  {
    why: 'a page drawn with a font stopped at a limit fails',
    find: `    const translated = await this.loadFont(fontName, fontRef, resources, task, fallbackFontDict, cssFontInfo);`,
    replace: `    const translated = await this.loadFont(fontName, fontRef, resources, task, fallbackFontDict, cssFontInfo);
    if (translated.font.stoppedAtLimit) {
      throw translated.font.stoppedAtLimit;
    }`,
  },
  {
    why: 'the text of a page in a font stopped at a limit fails',
    find: `      const translated = await self.loadFont(fontName, fontRef, resources, task);
      textState.loadedName = translated.loadedName;`,
    replace: `      const translated = await self.loadFont(fontName, fontRef, resources, task);
      if (translated.font.stoppedAtLimit) {
        throw translated.font.stoppedAtLimit;
      }
      textState.loadedName = translated.loadedName;`,
  },
];
