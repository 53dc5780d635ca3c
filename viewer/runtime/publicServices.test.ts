import { afterEach, describe, expect, it, vi } from 'vitest';
import { featuresOf, getServiceJson, serviceUrl } from './publicServices';

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function answer(status: number, body: string): Response {
  return new Response(body, { status, headers: { 'content-type': 'application/json' } });
}

describe('getServiceJson', () => {
  it('asks past the cache and parses the body', async () => {
    const fetchMock = vi.fn(async () => answer(200, '{"features":[{"id":"a"}]}'));
    vi.stubGlobal('fetch', fetchMock);
    await expect(getServiceJson('https://svc.test/x')).resolves.toEqual({ features: [{ id: 'a' }] });
    expect(fetchMock).toHaveBeenCalledWith('https://svc.test/x', expect.objectContaining({ cache: 'no-store' }));
  });

  it.each([
    [500, 'HTTP 500'],
    [404, 'HTTP 404'],
    [204, null],
    [301, 'HTTP 301'],
  ])('status %i fails with %s', async (status, text) => {
    vi.stubGlobal('fetch', async () => new Response(status === 204 ? null : '{}', { status }));
    const result = getServiceJson('https://svc.test/x');
    if (text === null) await expect(result).rejects.toBeInstanceOf(SyntaxError);
    else await expect(result).rejects.toThrow(new Error(text));
  });

  it.each([
    ['not JSON (a JSONP feed)', 'eqfeed_callback({"features":[]});'],
    ['empty, outside an FDSN event query', ''],
  ])('fails on a body that is %s', async (_name, body) => {
    vi.stubGlobal('fetch', async () => answer(200, body));
    await expect(getServiceJson('https://svc.test/x')).rejects.toBeInstanceOf(SyntaxError);
  });

  it.each([
    ['204 without a body', 204, null, { type: 'FeatureCollection', features: [] }],
    ['200 without a body', 200, '', { type: 'FeatureCollection', features: [] }],
    ['200 with only white space', 200, ' \r\n', { type: 'FeatureCollection', features: [] }],
    ['200 with events', 200, '{"features":[{"id":"a"}]}', { features: [{ id: 'a' }] }],
  ])('reads an FDSN event answer of %s', async (_name, status, body, expected) => {
    vi.stubGlobal('fetch', async () => new Response(body, { status }));
    await expect(getServiceJson('https://svc.test/x', { fdsnEvents: true })).resolves.toEqual(expected);
  });

  it.each([
    ['404 without a body', 404, null, new Error('HTTP 404')],
    ['200 with a body that is not JSON', 200, '<html>', SyntaxError],
  ])('still fails an FDSN event answer of %s', async (_name, status, body, failure) => {
    vi.stubGlobal('fetch', async () => new Response(body, { status }));
    const result = getServiceJson('https://svc.test/x', { fdsnEvents: true });
    if (failure instanceof Error) await expect(result).rejects.toThrow(failure);
    else await expect(result).rejects.toBeInstanceOf(failure);
  });

  it('passes a transport failure on unchanged', async () => {
    const failure = new TypeError('Failed to fetch');
    vi.stubGlobal('fetch', async () => {
      throw failure;
    });
    await expect(getServiceJson('https://svc.test/x', { timeoutMs: 1000 })).rejects.toBe(failure);
  });

  it('aborts after the time limit and says so', async () => {
    vi.useFakeTimers();
    let signal: AbortSignal | undefined;
    vi.stubGlobal('fetch', (_url: string, init: RequestInit) => {
      signal = init.signal ?? undefined;
      return new Promise((_ok, fail) => init.signal?.addEventListener('abort', () => fail(new DOMException('aborted', 'AbortError'))));
    });
    const result = getServiceJson('https://svc.test/x', { timeoutMs: 10_000 });
    const settled = expect(result).rejects.toThrow('no answer within 10000 ms');
    await vi.advanceTimersByTimeAsync(9_999);
    expect(signal?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await settled;
  });

  it('leaves no timer behind once answered', async () => {
    vi.useFakeTimers();
    vi.stubGlobal('fetch', async () => answer(200, '{}'));
    await getServiceJson('https://svc.test/x', { timeoutMs: 10_000 });
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('featuresOf', () => {
  it.each([
    ['a list', { features: [1, 2] }, [1, 2]],
    ['no member', { type: 'FeatureCollection' }, []],
    ['a null member', { features: null }, []],
  ])('reads %s', (_name, body, expected) => {
    expect(featuresOf(body)).toEqual(expected);
  });

  it.each([null, 'text', 3, [1]])('refuses %j as an answer', (body) => {
    expect(() => featuresOf(body)).toThrow('answer is not a JSON object');
  });
});

describe('serviceUrl', () => {
  it('keeps the query keys in the order given and encodes values', () => {
    expect(
      serviceUrl('https://host.test/', '/fdsnws/event/1/query', [
        ['format', 'json'],
        ['starttime', '2024-01-01T00:00:00'],
        ['endtime', '2024-01-08'],
      ]),
    ).toBe('https://host.test/fdsnws/event/1/query?format=json&starttime=2024-01-01T00%3A00%3A00&endtime=2024-01-08');
  });
});
