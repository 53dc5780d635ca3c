// The one-line status under the timeline. Its texts mix catalogue names and numbers, so it is always
// written as plain text.

export function setStatus(text: string): void {
  const el = document.getElementById('status');
  if (el) el.textContent = text;
}
