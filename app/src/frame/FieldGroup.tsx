import type { ReactNode } from 'react';

export interface FieldGroupProps {
  /** The id of the control inside, which the label names. */
  htmlFor: string;
  label: ReactNode;
  children: ReactNode;
}

/** A form row: a label over the control it names. */
export function FieldGroup({ htmlFor, label, children }: FieldGroupProps) {
  return (
    <div className="field-group">
      <label htmlFor={htmlFor}>{label}</label>
      {children}
    </div>
  );
}
