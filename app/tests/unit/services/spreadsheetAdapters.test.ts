import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { zipSync } from 'fflate';
import { beforeAll, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { csvToXlsxBlob, firstSheetCsv, numericCellValue, XLSX_TYPE } from '../../../src/services/spreadsheetAdapters';
import { writeScratch } from './writtenPdf';

const CONVERSION = path.resolve(import.meta.dirname, '../../fixtures/conversion');

beforeAll(() => setLanguage('en'));

describe('numericCellValue', () => {
  it.each([
    ['42', 42],
    ['-3.5', -3.5],
    ['0.25', 0.25],
    [' 17 ', 17],
    ['123456789012345', 123456789012345],
  ])('turns %j into a number', (cell, value) => {
    expect(numericCellValue(cell)).toBe(value);
  });

  it.each(['007', '1.234', '1,5', '+5', '1e3', '2024-03-01', '', '12345678901234567890', '1234567890123456', '0.1234567890123456'])(
    'keeps %j as text',
    (cell) => {
      expect(numericCellValue(cell)).toBe(cell);
    },
  );
});

/** Cells of the first sheet as openpyxl (an independent reader) sees them: [type, value] by row. */
function readWithOpenpyxl(file: string): [string, string][][] {
  const script = [
    'import json, sys, openpyxl',
    'wb = openpyxl.load_workbook(sys.argv[1])',
    'ws = wb.worksheets[0]',
    'print(json.dumps({"name": ws.title, "rows": [[[type(c.value).__name__, str(c.value)] for c in row] for row in ws.iter_rows()]}))',
  ].join('\n');
  const out = JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, file], { encoding: 'utf8' })) as { name: string; rows: [string, string][][] };
  return [[['sheet', out.name]], ...out.rows];
}

describe('csvToXlsxBlob', () => {
  it('writes text, numbers, dates and long identifiers that openpyxl reads with their types', async () => {
    const csv = [
      'Name,Amount,Date,Account',
      'Tiếng Việt có dấu,12.5,2024-03-01,12345678901234567890',
      '"Quoted, comma",-7,01/02/2024,007',
    ].join('\n');
    const blob = await csvToXlsxBlob(csv, 'Data');
    expect(blob.type).toBe(XLSX_TYPE);
    const file = writeScratch(new Uint8Array(await blob.arrayBuffer()), '.xlsx');
    expect(readWithOpenpyxl(file)).toEqual([
      [['sheet', 'Data']],
      [['str', 'Name'], ['str', 'Amount'], ['str', 'Date'], ['str', 'Account']],
      [['str', 'Tiếng Việt có dấu'], ['float', '12.5'], ['str', '2024-03-01'], ['str', '12345678901234567890']],
      [['str', 'Quoted, comma'], ['int', '-7'], ['str', '01/02/2024'], ['str', '007']],
    ]);
  });

  it('gives a workbook with one empty sheet for blank CSV text', async () => {
    const file = writeScratch(new Uint8Array(await (await csvToXlsxBlob('  \n')).arrayBuffer()), '.xlsx');
    expect(readWithOpenpyxl(file)).toEqual([[['sheet', 'Sheet1']]]);
  });
});

describe('firstSheetCsv', () => {
  it('reads a workbook made by LibreOffice into CSV, quoting only where needed', async () => {
    const csv = await firstSheetCsv(new Uint8Array(readFileSync(path.join(CONVERSION, 'sample.xlsx'))), 'sample.xlsx');
    expect(csv).toBe('Name,Amount,Note\nAlpha,12.5,Tiếng Việt\nBeta,7,"quoted, with comma"');
  });

  it('leaves out blank rows and ends without a line feed', async () => {
    const blob = await csvToXlsxBlob('a,b\n,\n"x\ny",2');
    expect(await firstSheetCsv(new Uint8Array(await blob.arrayBuffer()))).toBe('a,b\n"x\ny",2');
  });

  it('refuses a package that unpacks past the limits before the library reads it', async () => {
    const bomb = zipSync({ 'xl/worksheets/sheet1.xml': new Uint8Array(300 * 1024 * 1024) }, { level: 9 });
    await expect(firstSheetCsv(bomb, 'bomb.xlsx')).rejects.toThrow('"bomb.xlsx" unpacks to too much data');
  });
});
