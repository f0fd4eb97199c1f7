// The spreadsheet library: a workbook written with Vietnamese text and
// numbers, read back, and opened by an independent reader.
import * as XLSX from '@e965/xlsx';
import type { ProgramCheck } from '../checkKit';

const check: ProgramCheck = {
  async run(ctx) {
    const sheet = XLSX.utils.aoa_to_sheet([
      ['Tên', 'Số lượng'],
      ['Táo', 3],
      ['Cam "ngọt"', 12.5],
    ]);
    const book = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(book, sheet, 'Trang 1');
    const bytes = XLSX.write(book, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer;
    ctx.output('book.xlsx', new Uint8Array(bytes), 'xlsx', { text: 'Tên Số lượng Táo 3 Cam "ngọt" 12.5' });
    const back = XLSX.read(new Uint8Array(bytes), { type: 'array' });
    const rows = XLSX.utils.sheet_to_json<unknown[]>(back.Sheets['Trang 1'], { header: 1 });
    ctx.expect('the workbook reads back', JSON.stringify(rows) === '[["Tên","Số lượng"],["Táo",3],["Cam \\"ngọt\\"",12.5]]', rows);
  },
};
export default check;
