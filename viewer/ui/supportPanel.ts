// The support panel: a collapsible card at the foot of the right column on wide windows, a centred
// modal behind the coffee button on narrow ones. Runs once, with the page's end scripts.
import { BUILD_CONFIG } from '../runtime/buildConfig';

const NARROW_WINDOW_PX = 768;

/** The donation address as shown under the button: without scheme and trailing slash. */
export function displayAddress(url: string): string {
  return url.replace(/^[a-z][a-z0-9+.-]*:\/\//i, '').replace(/\/$/, '');
}

export function wireSupportPanel(donationUrl: string = BUILD_CONFIG.donationUrl): void {
  const panel = document.getElementById('supportPanel');
  const fab = document.getElementById('coffeeFab');
  // Without a donation address there is nothing to support through, so neither the card nor its button shows.
  if (!panel || !fab || !/^https?:\/\//i.test(donationUrl)) return;

  const cta = panel.querySelector<HTMLAnchorElement>('.support-cta');
  const address = panel.querySelector<HTMLElement>('.support-url');
  if (cta) cta.href = donationUrl;
  if (address) address.textContent = displayAddress(donationUrl);
  panel.hidden = false;
  // A narrow window dissolves the right column, so the modal must not sit in its flow.
  if (window.innerWidth <= NARROW_WINDOW_PX) document.body.appendChild(panel);

  const setOpen = (open: boolean): void => {
    panel.classList.toggle('open', open);
    fab.setAttribute('aria-expanded', String(open));
  };
  const isOpen = (): boolean => panel.classList.contains('open');

  fab.addEventListener('click', (event) => {
    event.stopPropagation();
    setOpen(!isOpen());
  });
  document.getElementById('supportCloseBtn')?.addEventListener('click', () => setOpen(false));
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && isOpen()) setOpen(false);
  });
  document.addEventListener('click', (event) => {
    if (isOpen() && event.target instanceof Node && !panel.contains(event.target)) setOpen(false);
  });

  // On a wide window the header expands the card; bring the address into view once it has opened.
  panel.querySelector('.support-header')?.addEventListener('click', () => {
    window.setTimeout(() => {
      const column = panel.parentElement;
      if (panel.classList.contains('collapsed') || !address || !column) return;
      const overflow = address.getBoundingClientRect().bottom - column.getBoundingClientRect().bottom;
      if (overflow > 0) column.scrollTop += overflow + 12;
    }, 0);
  });

  fab.classList.add('show');
}
