// Loads the viewer's own embedded files. XMLHttpRequest rather than fetch(): the desktop engine's
// fetch() cannot read the host's custom-scheme URLs.

type ResponseKind = 'text' | 'json' | 'arraybuffer';

function isSuccess(xhr: XMLHttpRequest): boolean {
  if (xhr.status >= 200 && xhr.status < 300) return true;
  // Some non-HTTP schemes report status 0 on success; over HTTP 0 always means failure.
  return xhr.status === 0 && !/^https?:$/.test(location.protocol) && xhr.response !== null;
}

function request<T>(url: string, kind: ResponseKind): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', url);
    // JSON is parsed here so a parse error becomes a rejection, not a silent null.
    xhr.responseType = kind === 'arraybuffer' ? 'arraybuffer' : 'text';
    xhr.onload = () => {
      if (!isSuccess(xhr)) {
        reject(new Error('HTTP ' + xhr.status));
        return;
      }
      if (kind !== 'json') {
        resolve(xhr.response as T);
        return;
      }
      try {
        resolve(JSON.parse(xhr.responseText) as T);
      } catch (err) {
        reject(err instanceof Error ? err : new Error(String(err)));
      }
    };
    xhr.onerror = () => reject(new Error('Network error loading ' + url));
    xhr.onabort = () => reject(new Error('Load aborted: ' + url));
    xhr.send();
  });
}

export function loadEmbeddedText(url: string): Promise<string> {
  return request<string>(url, 'text');
}

export function loadEmbeddedJson<T = unknown>(url: string): Promise<T> {
  return request<T>(url, 'json');
}

export function loadEmbeddedArrayBuffer(url: string): Promise<ArrayBuffer> {
  return request<ArrayBuffer>(url, 'arraybuffer');
}
