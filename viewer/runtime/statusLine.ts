// The one-line status under the timeline. Its texts mix catalogue names and numbers, so it is always
// written as plain text. It keeps the key and values of what it shows, so a language switch re-renders the
// same message rather than replacing it. Its one writer is the owner of what is on screen (time/onScreen.ts),
// which derives the message from the view.
import { t, type TemplateVars } from './translate';

let _message: { key: string; vars?: TemplateVars } = { key: 'status_default' };

function writeStatus(): void {
  const el = document.getElementById('status');
  if (el) el.textContent = t(_message.key, _message.vars);
}

export function setStatus(key: string, vars?: TemplateVars): void {
  _message = { key, vars };
  writeStatus();
}

/** Writes the current message again in the current language. */
export function retranslateStatus(): void {
  writeStatus();
}
