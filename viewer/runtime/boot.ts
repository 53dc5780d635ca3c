// The main script's view of the boot console: each hook does nothing once the console is gone or
// when the page runs without it.

export function bootPhase(name: string): void {
  window.__boot?.phase(name);
}

export function bootStep(label: string): void {
  window.__boot?.step(label);
}

export function bootOk(label: string, detail?: string): void {
  window.__boot?.ok(label, detail);
}

export function bootFail(label: string): void {
  window.__boot?.fail(label);
}

export function bootNote(text: string): void {
  window.__boot?.note(text);
}
