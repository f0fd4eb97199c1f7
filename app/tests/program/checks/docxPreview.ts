// The DOCX preview renders a document's paragraphs and links as page elements.
import { renderAsync } from 'docx-preview';
import type { ProgramCheck } from '../checkKit';

const check: ProgramCheck = {
  inputs: ['docx-with-link.docx'],
  async run(ctx) {
    const body = document.createElement('div');
    const styles = document.createElement('div');
    document.body.append(styles, body);
    try {
      await renderAsync(new Blob([ctx.input('docx-with-link.docx')]), body, styles, { inWrapper: true });
      const text = (body.textContent ?? '').replace(/\s+/g, ' ').trim();
      ctx.expect('the document text is shown', text.includes('Report body, see the outside link'), text);
      ctx.same('docx text', text);
    } finally {
      body.remove();
      styles.remove();
    }
  },
};
export default check;
