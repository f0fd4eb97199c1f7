import { describe, expect, it } from 'vitest';
import {
  firstPageMarkerPattern,
  pageMarkerLinePattern,
  splitPageTexts,
} from '../../../src/services/pageMarkers';

describe('page marker patterns', () => {
  it.each([
    ['--- PAGE 1 ---', true],
    ['---page 01---', true],
    ['--- TRANG 001 ---', true],
    ['intro\n--- PAGE 1 ---\ntext', true],
    ['--- PAGE 11 ---', false],
    ['--- PAGE 10 ---', false],
    ['--- PAGE 2 ---', false],
  ])('firstPageMarkerPattern on %j: %s', (text, expected) => {
    expect(firstPageMarkerPattern.test(text)).toBe(expected);
  });

  it.each([
    ['--- PAGE 7 ---', true],
    ['--- TRANG', true],
    ['--- TRANG 12 --- and more', true],
    ['--- page 7 ---', false],
    ['--- PAGES', false],
    ['--- PAGE_7', false],
    ['--- TABLE PAGE 7 ---', false],
    [' --- PAGE 7 ---', false],
  ])('pageMarkerLinePattern on %j: %s', (text, expected) => {
    expect(pageMarkerLinePattern.test(text)).toBe(expected);
  });
});

describe('splitPageTexts', () => {
  it.each([
    ['extracted text, empty last page', '--- PAGE 1 ---\n\nHello\n\n--- PAGE 2 ---', ['Hello', '']],
    ['markers of both languages, any case', '--- TRANG 1 ---\n\nmột\n\n--- page 2 ---\n\ntwo', ['một', 'two']],
    ['an empty middle page', '--- PAGE 1 ---\n\na\n\n--- PAGE 2 ---\n\n--- PAGE 3 ---\n\nc', ['a', '', 'c']],
    ['text before the first marker', 'Title\n--- PAGE 1 ---\nbody', ['Title', 'body']],
    ['blank text before the first marker', '  \n\n--- PAGE 1 ---\nbody', ['body']],
    ['no marker at all', 'just text', ['just text']],
    ['a marker inside a line is text', 'see --- PAGE 2 --- here', ['see --- PAGE 2 --- here']],
    ['white space around the marker line', 'a  \n \t--- PAGE 2 ---  \n\n  b', ['a', 'b']],
  ])('%s', (_, text, pieces) => {
    expect(splitPageTexts(text)).toEqual(pieces);
  });
});
