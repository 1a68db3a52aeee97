// Shared addresses: the program and its input as JSON, compressed by the
// browser's own deflate, in base64url, in the address's fragment, which never
// leaves the browser.  The page packs; a worker (share_worker.js) unpacks,
// off the page's thread, and stops inflating at SHARE_CAP bytes, so a small
// link that inflates to hundreds of megabytes costs nothing.

const SHARE_CAP = 1 << 20;

export const prefix = '#code=';

// base64 and base64url differ in two letters and the padding.
const swap = (text, from, to) => {
  let out = '';
  for (const c of text) {
    const at = from.indexOf(c);
    out += at < 0 ? c : to[at];
  }
  return out;
};

export async function pack(text) {
  const stream = new Blob([new TextEncoder().encode(text)]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
  let bin = '';
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  let code = swap(btoa(bin), '+/', '-_');
  while (code.endsWith('=')) code = code.slice(0, -1);
  return code;
}

// {source, input}, or {fault: 'large' | 'damaged'}.
export async function unpack(code) {
  const bin = atob(swap(code, '-_', '+/'));
  const bytes = Uint8Array.from(bin, (c) => c.charCodeAt(0));
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    size += value.length;
    if (size > SHARE_CAP) {
      reader.cancel().catch(() => {});
      return {fault: 'large'};
    }
    chunks.push(value);
  }
  const v = JSON.parse(await new Blob(chunks).text());
  if (!v || typeof v.source !== 'string' || typeof v.input !== 'string') return {fault: 'damaged'};
  return {source: v.source, input: v.input};
}

// The page's side: one worker for each address read, ended with its answer.
export function read(code) {
  return new Promise((resolve) => {
    const worker = new Worker('share_worker.js');
    const answer = (r) => {
      worker.terminate();
      resolve(r);
    };
    worker.onmessage = (e) => answer(e.data);
    worker.onerror = () => answer({fault: 'damaged'});
    worker.postMessage(code);
  });
}
