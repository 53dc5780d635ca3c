// The object the desktop host installs in the page before any of the page's scripts run.

export interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  openUrl(url: string): void;
}

declare global {
  interface Window {
    orvalisHost?: HostBridge;
    __appT?: (key: string, vars?: Record<string, string | number>) => string;
  }
}

export function hostBridge(): HostBridge | undefined {
  return window.orvalisHost;
}
