// @vitest-environment jsdom
import { act, fireEvent, render, screen, cleanup } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../../../src/i18n/language';
import { ResultNameField } from '../../../src/frame/ResultNameField';
import { useResultName, useResultNames } from '../../../src/frame/useResultNames';

afterEach(cleanup);
beforeEach(() => setLanguage('en', { persist: false }));

function Single({ name, generation }: { name: string; generation: unknown }) {
  const result = useResultName(name, generation);
  return (
    <>
      <ResultNameField stem={result.stem} extension={result.extension} onStemChange={result.onStemChange} />
      <output data-testid="download">{result.downloadName}</output>
    </>
  );
}

function Batch({ generation }: { generation: unknown }) {
  const names = useResultNames(generation);
  const rows = ['a.pdf', 'b.pdf'].map((name) => names.fieldFor(name, name));
  return (
    <>
      {rows.map((row, index) => (
        <ResultNameField key={index} stem={row.stem} extension={row.extension} onStemChange={row.onStemChange} />
      ))}
      <output data-testid="download">{rows.map((row) => row.downloadName).join('|')}</output>
    </>
  );
}

describe('ResultNameField with useResultName', () => {
  it('shows the stem and extension; a typed name saves cleaned', () => {
    render(<Single name="report_edited.pdf" generation={1} />);
    const input = screen.getByRole('textbox', { name: 'File name' }) as HTMLInputElement;
    expect(input.value).toBe('report_edited');
    expect(screen.getByText('.pdf')).toBeTruthy();
    fireEvent.change(input, { target: { value: '  my: final  copy ' } });
    expect(input.value).toBe('  my final  copy ');
    expect(screen.getByTestId('download').textContent).toBe('my final copy.pdf');
    fireEvent.change(input, { target: { value: '' } });
    expect(screen.getByTestId('download').textContent).toBe('report_edited.pdf');
  });

  it('forgets edits when the generation changes', () => {
    const view = render(<Single name="report.pdf" generation="first" />);
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'renamed' } });
    expect(screen.getByTestId('download').textContent).toBe('renamed.pdf');
    view.rerender(<Single name="report.pdf" generation="first" />);
    expect(screen.getByTestId('download').textContent).toBe('renamed.pdf');
    act(() => view.rerender(<Single name="report.pdf" generation="second" />));
    expect(screen.getByTestId('download').textContent).toBe('report.pdf');
    expect((screen.getByRole('textbox') as HTMLInputElement).value).toBe('report');
  });

  it('holds the edits of a batch per key', () => {
    render(<Batch generation={1} />);
    const [first] = screen.getAllByRole('textbox');
    fireEvent.change(first, { target: { value: 'one' } });
    expect(screen.getByTestId('download').textContent).toBe('one.pdf|b.pdf');
  });
});
