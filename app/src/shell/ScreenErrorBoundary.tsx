import { Component, type ErrorInfo, type ReactNode } from 'react';

export interface ScreenErrorBoundaryProps {
  /** The place whose screen this guards, for the log. */
  place: string;
  /** Called once after a failure was caught (the shell returns to the overview). */
  onFailure: () => void;
  children: ReactNode;
}

interface State {
  failed: boolean;
}

/**
 * Catches a screen whose module could not be fetched or that failed while
 * drawing, so that the window never goes blank: the failure is logged and
 * the shell is told to move on.
 */
export class ScreenErrorBoundary extends Component<ScreenErrorBoundaryProps, State> {
  state: State = { failed: false };

  static getDerivedStateFromError(): State {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error(`Zarvo PDF: the screen of "${this.props.place}" failed`, error, info.componentStack ?? '');
    this.props.onFailure();
  }

  render(): ReactNode {
    return this.state.failed ? null : this.props.children;
  }
}
