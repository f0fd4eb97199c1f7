// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { ProcessingCard } from '../../../src/frame/ProcessingCard';
import { StatusAlert } from '../../../src/frame/StatusAlert';
import { SuccessCard } from '../../../src/frame/SuccessCard';
import { setLanguage } from '../../../src/i18n/language';

beforeAll(() => setLanguage('en'));
afterEach(cleanup);

const processing = (step: string, percent: number, onCancel = () => {}) =>
  render(
    <ProcessingCard accent="#ef4444" title="Merging" step={step} waitText="Please wait" percent={percent} hint="Hint" onCancel={onCancel} />,
  );

describe('ProcessingCard', () => {
  it('is a busy polite status with the pulse, the bar in the accent colour and the percent', () => {
    const { container } = processing('File 1/3', 37);
    const card = container.querySelector('.processing-hero-card')!;
    expect([card.getAttribute('role'), card.getAttribute('aria-live'), card.getAttribute('aria-busy')]).toEqual(['status', 'polite', 'true']);
    expect(container.querySelector('.pulse-ring-outer')).not.toBeNull();
    expect((container.querySelector('.pulse-icon-inner') as HTMLElement).style.backgroundColor).toBe('rgb(239, 68, 68)');
    expect(container.querySelector('.pulse-icon-inner svg.spinner-large')).not.toBeNull();
    const fill = container.querySelector('.processing-progress-fill') as HTMLElement;
    expect(fill.style.width).toBe('37%');
    expect(fill.style.backgroundColor).toBe('rgb(239, 68, 68)');
    expect(container.querySelector('.processing-percent-label')!.textContent).toBe('37%');
    expect(container.querySelector('.processing-step-desc')!.textContent).toBe('File 1/3');
  });

  it.each([
    [-5, '0%'],
    [100, '100%'],
    [250, '100%'],
    [Number.NaN, '0%'],
    [41.6, '42%'],
  ])('shows percent %s as %s', (percent, label) => {
    const { container } = processing('x', percent);
    expect(container.querySelector('.processing-percent-label')!.textContent).toBe(label);
  });

  it('shows the wait text while there is no step, and cancels with its button', () => {
    const onCancel = vi.fn();
    const { container } = processing('', 10, onCancel);
    expect(container.querySelector('.processing-step-desc')!.textContent).toBe('Please wait');
    fireEvent.click(container.querySelector('.cancel-processing-btn')!);
    expect(onCancel).toHaveBeenCalledTimes(1);
  });
});

describe('SuccessCard', () => {
  it('shows the name field, the size and the actions; download and the stem edit reach the screen', () => {
    const onDownload = vi.fn();
    const onStemChange = vi.fn();
    const again = vi.fn();
    const { container } = render(
      <SuccessCard
        accent="#ef4444"
        title="PDF merged!"
        subtext="Ready"
        name={{ stem: 'Zarvo_Merged_1', extension: '.pdf', onStemChange, downloadName: 'Zarvo_Merged_1.pdf' }}
        sizeText="1.2 KB"
        downloadLabel="Download PDF (Zarvo_Merged_1.pdf)"
        onDownload={onDownload}
        actions={
          <button type="button" className="btn-secondary" onClick={again}>
            Again
          </button>
        }
      />,
    );
    const card = container.querySelector('.conversion-success-card')!;
    expect([card.getAttribute('role'), card.getAttribute('aria-live')]).toEqual(['status', 'polite']);
    expect(screen.getByRole('heading').textContent).toBe('PDF merged!');
    expect(container.querySelector('.success-icon-badge svg')).not.toBeNull();
    expect((container.querySelector('.file-icon-square') as HTMLElement).style.backgroundColor).toBe('rgb(239, 68, 68)');
    expect(container.querySelector('.result-filesize')!.textContent).toBe('1.2 KB');
    const buttons = container.querySelectorAll('.success-action-buttons > button');
    expect([...buttons].map((b) => b.className)).toEqual(['btn-primary btn-large', 'btn-secondary']);
    fireEvent.click(buttons[0]);
    fireEvent.click(buttons[1]);
    expect([onDownload.mock.calls.length, again.mock.calls.length]).toEqual([1, 1]);
    fireEvent.change(container.querySelector('.result-file-info input')!, { target: { value: 'joined' } });
    expect(onStemChange).toHaveBeenCalledWith('joined');
  });
});

describe('StatusAlert', () => {
  it.each([
    [undefined, 'status-alert error'],
    ['success' as const, 'status-alert success'],
  ])('kind %s is a polite status line with its icon and message', (kind, className) => {
    const { container } = render(<StatusAlert message="Something happened" kind={kind} />);
    const alert = container.firstElementChild!;
    expect(alert.className).toBe(className);
    expect([alert.getAttribute('role'), alert.getAttribute('aria-live')]).toEqual(['status', 'polite']);
    expect(alert.querySelector('svg')!.getAttribute('width')).toBe('20');
    expect(alert.textContent).toBe('Something happened');
  });
});
