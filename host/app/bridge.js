// Installed by the host in the page's main world at document creation, before any page script runs.
// It publishes window.orvalisHost at once; calls made before the web channel has connected wait in a
// queue, because the channel's transport answers asynchronously.

const OPENABLE_PROTOCOLS = ['http:', 'https:', 'mailto:', 'tel:'];
// Call ids carry a per-document prefix so that an answer meant for a previous load never settles a call
// of this one.
const documentToken = Math.random().toString(36).slice(2);
let nextCall = 1;
const pendingCalls = new Map();
const waiting = [];
let host = null;
let unreachable = false;

function whenConnected(action) {
  if (host) action(host);
  else if (!unreachable) waiting.push(action);
}

function onSettled(callId, ok, value, error) {
  const call = pendingCalls.get(callId);
  if (!call) return;
  pendingCalls.delete(callId);
  if (ok) call.resolve(value === null ? undefined : value);
  else call.reject(new Error(error));
}

function connect() {
  const transport = window.qt && window.qt.webChannelTransport;
  if (!transport) return false;
  new QWebChannel(transport, (channel) => {
    host = channel.objects.orvalisHost;
    host.settled.connect(onSettled);
    for (const action of waiting.splice(0)) action(host);
  });
  return true;
}

function invoke(command, args) {
  return new Promise((resolve, reject) => {
    let payload;
    try {
      payload = args === undefined ? {} : JSON.parse(JSON.stringify(args));
    } catch (err) {
      reject(new Error('command arguments are not serialisable: ' + err.message));
      return;
    }
    if (unreachable) {
      reject(new Error('host bridge unavailable'));
      return;
    }
    const callId = documentToken + ':' + nextCall++;
    pendingCalls.set(callId, { resolve, reject });
    whenConnected((h) => h.invoke(String(command), payload, callId));
  });
}

function openUrl(url) {
  whenConnected((h) => h.openUrl(String(url)));
}

Object.defineProperty(window, 'orvalisHost', {
  value: Object.freeze({ invoke, openUrl }),
  enumerable: true,
  configurable: false,
  writable: false,
});

if (!connect()) {
  // The transport is normally there at document creation; if not, it is by the time the DOM is parsed.
  document.addEventListener(
    'DOMContentLoaded',
    () => {
      if (connect()) return;
      unreachable = true;
      waiting.length = 0;
      for (const call of pendingCalls.values()) call.reject(new Error('host bridge unavailable'));
      pendingCalls.clear();
      console.error('Host bridge unavailable: no web channel transport.');
    },
    { once: true },
  );
}

function anchorOnPath(event) {
  for (const node of event.composedPath()) {
    if (node instanceof Element && node.localName === 'a') return node;
  }
  return null;
}

function anchorAddress(anchor) {
  const href = anchor.getAttribute('href') || anchor.getAttribute('xlink:href');
  if (!href) return null;
  try {
    return new URL(href, document.baseURI);
  } catch {
    return null;
  }
}

// Links that would open a new window (target="_blank", or Ctrl / Shift held) go to the system browser.
// The page's own link handling runs first and marks what it took care of with preventDefault().
window.addEventListener('click', (event) => {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
  const anchor = anchorOnPath(event);
  if (!anchor) return;
  const address = anchorAddress(anchor);
  if (!address) return;
  if (anchor.getAttribute('target') !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
  if (!OPENABLE_PROTOCOLS.includes(address.protocol)) return;
  event.preventDefault();
  openUrl(address.href);
});

// Ctrl + wheel would zoom the whole page; the viewer's content has its own zoom.
window.addEventListener(
  'wheel',
  (event) => {
    if (event.ctrlKey) event.preventDefault();
  },
  { capture: true, passive: false },
);
