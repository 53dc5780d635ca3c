// The one way the viewer talks to the public seismological and volcano services: a plain GET that
// never touches the HTTP cache (live catalogues change by the minute), an optional time limit, and
// one error text for every non-success status so that callers can report failures uniformly.

/** A query as ordered key/value pairs: the services' contract fixes the order of the keys. */
export type QueryPairs = ReadonlyArray<readonly [string, string]>;

export interface ServiceRequestOptions {
  /** Abort the request after this many milliseconds. */
  timeoutMs?: number;
  /**
   * An FDSN event query: its services answer a query that matches nothing with 204 and no body (some with
   * 200 and no body), which reads as an empty catalogue instead of an unreadable answer.
   */
  fdsnEvents?: boolean;
}

/** What an FDSN event query's answer without a body stands for. */
function noEvents(): { type: 'FeatureCollection'; features: unknown[] } {
  return { type: 'FeatureCollection', features: [] };
}

/** Joins a configured host, a fixed path and an ordered query into one address. */
export function serviceUrl(host: string, path: string, query: QueryPairs = []): string {
  const base = host.replace(/\/+$/, '') + path;
  if (query.length === 0) return base;
  const search = new URLSearchParams();
  for (const [key, value] of query) search.append(key, value);
  return base + '?' + search.toString();
}

/**
 * GETs `url` and parses the body as JSON. Rejects with `Error("HTTP " + status)` on a non-2xx answer,
 * with the parser's error on a body that is not JSON (an empty one included, unless `fdsnEvents`), and
 * with a timeout error when `timeoutMs` elapses.
 */
export async function getServiceJson(url: string, options: ServiceRequestOptions = {}): Promise<unknown> {
  const { timeoutMs, fdsnEvents = false } = options;
  const controller = timeoutMs === undefined ? undefined : new AbortController();
  let timedOut = false;
  const timer =
    controller === undefined
      ? undefined
      : setTimeout(() => {
          timedOut = true;
          controller.abort();
        }, timeoutMs);
  try {
    const response = await fetch(url, { cache: 'no-store', signal: controller?.signal });
    if (!response.ok) throw new Error('HTTP ' + response.status);
    if (!fdsnEvents) return await response.json();
    if (response.status === 204) return noEvents();
    const body = await response.text();
    return body.trim() === '' ? noEvents() : JSON.parse(body);
  } catch (err) {
    // The engine's own abort error only says "aborted"; say why, so the console line is useful.
    if (timedOut) throw new Error(`no answer within ${timeoutMs} ms`);
    throw err;
  } finally {
    if (timer !== undefined) clearTimeout(timer);
  }
}

/**
 * The `features` member of a service answer; an answer without one holds no events. An answer that
 * is not a JSON object at all is not a catalogue and fails like any other unreadable body.
 */
export function featuresOf(body: unknown): unknown[] {
  if (body === null || typeof body !== 'object' || Array.isArray(body)) {
    throw new Error('answer is not a JSON object');
  }
  const features = (body as { features?: unknown }).features;
  return Array.isArray(features) ? features : [];
}
