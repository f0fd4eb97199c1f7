// A one-page PDF written by hand around a page dictionary, for the unit and
// the browser tests alike: hostile page trees the libraries read differently
// are a few hundred bytes each.

/** The page's content and font, for a page dictionary that shows "Hello". */
export const HELLO_RESOURCES = '/Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >>';

/** A one-page PDF whose page dictionary (object 3) is `page`; object 4 is
 *  its content, object 5 Helvetica. */
export function onePagePdf(page: string, content = 'BT /F1 24 Tf 72 700 Td (Hello) Tj ET'): Uint8Array<ArrayBuffer> {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    page,
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  let out = '%PDF-1.7\n';
  const offsets: number[] = [];
  objects.forEach((o, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${o}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  out += offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('');
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Uint8Array.from(Buffer.from(out, 'latin1'));
}
