// Builds the viewer page and collects every file the host embeds into one folder.
//
//   node tools/build-viewer.mjs --out <dist-dir> --data <data-bundle-dir> [--set <name>=<value> ...] [--main <entry.ts>]
//
// --set overrides one build setting (usgsHost, emscHost, emscEventPageHost, eonetHost, statsEndpoint,
// donationUrl, appVersion); the settings reach the page as one JSON value, so no value can break its syntax.
// The CMake build passes its project version as appVersion; a build of the page alone reads it from
// CMakeLists.txt, so that the version has one home.
// --main swaps the page's main script for another entry (the benchmarks' page, which boots the real one).
//
// 1. esbuild bundles the four page scripts (boot logger, page start, main, end scripts);
// 2. the template viewer/index.html gets its style, data blocks and scripts inline, and a
//    Content-Security-Policy that admits exactly those inline scripts and style by their hashes;
// 3. vendor libraries, land outlines, data files, icons, licence and web-app manifest are copied beside it.
import { build } from 'esbuild';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const { values: args } = parseArgs({
  options: {
    out: { type: 'string', default: join(root, 'dist') },
    data: { type: 'string', default: resolve(root, '..', 'shared', 'data') },
    set: { type: 'string', multiple: true, default: [] },
    main: { type: 'string', default: join(root, 'viewer', 'main.ts') },
  },
});
const outDir = resolve(args.out);
const dataDir = resolve(args.data);

function projectVersion() {
  const match = /project\(\s*Orvalis\s+VERSION\s+(\S+)/.exec(readFileSync(join(root, 'CMakeLists.txt'), 'utf8'));
  if (!match) throw new Error('CMakeLists.txt names no project version');
  return match[1];
}

const DEFAULT_BUILD_CONFIG = {
  usgsHost: 'https://earthquake.usgs.gov',
  emscHost: 'https://www.seismicportal.eu',
  emscEventPageHost: 'https://www.emsc-csem.org',
  eonetHost: 'https://eonet.gsfc.nasa.gov',
  statsEndpoint: '',
  donationUrl: '',
  appVersion: '',
};
function parseSettings(pairs) {
  const settings = {};
  for (const pair of pairs) {
    const eq = pair.indexOf('=');
    const name = eq < 0 ? pair : pair.slice(0, eq);
    if (!(name in DEFAULT_BUILD_CONFIG)) throw new Error(`unknown build setting ${name}`);
    settings[name] = pair.slice(eq + 1);
  }
  return settings;
}
const buildConfig = { ...DEFAULT_BUILD_CONFIG, ...parseSettings(args.set) };
buildConfig.appVersion ||= projectVersion();
// The version is written into the page's markup as well as its scripts.
if (!/^\d+\.\d+\.\d+(-[0-9A-Za-z.-]+)?(\+[0-9A-Za-z.-]+)?$/.test(buildConfig.appVersion)) {
  throw new Error(`appVersion ${buildConfig.appVersion} is not a version`);
}

// The vendor libraries arrive as classic scripts that set globals; page modules import them by package
// name for their types, and this plugin hands them the globals at run time.
const vendorGlobals = {
  three: 'module.exports = window.THREE;',
  'three/examples/jsm/controls/OrbitControls': 'module.exports = { OrbitControls: window.THREE.OrbitControls };',
  'topojson-client': 'module.exports = window.topojson;',
};
const vendorGlobalsPlugin = {
  name: 'vendor-globals',
  setup(b) {
    const filter = /^(three|three\/examples\/jsm\/controls\/OrbitControls(\.js)?|topojson-client)$/;
    b.onResolve({ filter }, (a) => ({ path: a.path.replace(/\.js$/, ''), namespace: 'vendor-global' }));
    b.onLoad({ filter: /.*/, namespace: 'vendor-global' }, (a) => ({ contents: vendorGlobals[a.path], loader: 'js' }));
  },
};

// The three vendor scripts, in the order they build on one another. The page start adds them after the first
// frame, each naming its boot step, which the boot logger finishes on the script's load or error event.
const vendorScripts = [
  { src: 'vendor/three.min.js', label: 'three.js r128' },
  { src: 'vendor/OrbitControls.js', label: 'orbit controls' },
  { src: 'vendor/topojson-client.min.js', label: 'topojson client' },
];

async function bundle(entry) {
  const result = await build({
    entryPoints: [resolve(root, 'viewer', entry)],
    bundle: true,
    write: false,
    format: 'iife',
    target: 'chrome102',
    charset: 'utf8',
    legalComments: 'none',
    define: { __BUILD_CONFIG__: JSON.stringify(buildConfig), __VENDOR_SCRIPTS__: JSON.stringify(vendorScripts) },
    plugins: [vendorGlobalsPlugin],
  });
  return result.outputFiles[0].text;
}

// Inline script and style text must not close its own element early.
const inlineSafe = (text) => text.replace(/<\/(script|style)/gi, '<\\/$1');
// In JSON every '<' sits inside a string, where \u003c reads back as the same character; the block can then
// neither close its element nor open a comment.
const jsonBlockSafe = (text) => text.replace(/</g, '\\u003c');

const dataBlocks = [
  { id: 'hasterokBoundaries', file: 'plates/hasterok_boundaries.geojson', type: 'application/json' },
  { id: 'historicalQuakes', file: 'historical/historical_quakes.json', type: 'application/json' },
  { id: 'noaaVolcanoes', file: 'volcanoes/noaa_volcanoes.json', type: 'application/json' },
  { id: 'heatFlowGrid', file: 'heatflow/heatflow_grid.b64', type: 'text/plain' },
];

function dataBlockMarkup() {
  return dataBlocks
    .filter((blk) => existsSync(join(dataDir, blk.file)))
    .map((blk) => {
      const text = readFileSync(join(dataDir, blk.file), 'utf8').trim();
      const body = blk.type === 'application/json' ? jsonBlockSafe(text) : inlineSafe(text);
      return `<script type="${blk.type}" id="${blk.id}">${body}</script>`;
    })
    .join('\n');
}

function styleText() {
  const dir = join(root, 'viewer', 'styles');
  return readdirSync(dir)
    .filter((f) => f.endsWith('.css'))
    .sort()
    .map((f) => readFileSync(join(dir, f), 'utf8'))
    .join('\n');
}

const scriptEntries = {
  boot: 'runtime/bootLogger.ts',
  start: 'runtime/pageScripts.ts',
  main: resolve(args.main),
  end: 'endScripts.ts',
};
// The main and end scripts wait as functions until the page start runs them, after the vendor libraries.
const deferredEntries = new Set(['main', 'end']);
const deferred = (code) => `(window.__pageScripts = window.__pageScripts || []).push(function () {\n${code}});`;

const sha256 = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// Hashes of every inline script the browser would run (data blocks are not run) and of every inline style.
function inlineHashes(html) {
  const scripts = [...html.matchAll(/<script(\s[^>]*)?>([\s\S]*?)<\/script>/g)]
    .filter(([, attrs = '']) => !/\ssrc=/.test(attrs) && !/\stype="(application\/json|text\/plain)"/.test(attrs))
    .map(([, , body]) => sha256(body));
  const styles = [...html.matchAll(/<style>([\s\S]*?)<\/style>/g)].map(([, body]) => sha256(body));
  return { scripts, styles };
}

const originOf = (url) => (url ? new URL(url).origin : null);

function contentSecurityPolicy(html) {
  const { scripts, styles } = inlineHashes(html);
  const services = [buildConfig.usgsHost, buildConfig.emscHost, buildConfig.eonetHost, buildConfig.statsEndpoint]
    .map(originOf)
    .filter(Boolean);
  return [
    "default-src 'none'",
    ["script-src 'self'", ...scripts].join(' '),
    ["style-src 'self'", ...styles].join(' '),
    "img-src 'self'",
    // 'self' for the viewer's own embedded files, which it reads with XMLHttpRequest.
    ["connect-src 'self'", ...new Set(services)].join(' '),
    // The export writer runs as a worker from the page's own files.
    "worker-src 'self'",
    "manifest-src 'self'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
    "frame-src 'none'",
  ].join('; ');
}

async function assemblePage() {
  let html = readFileSync(join(root, 'viewer', 'index.html'), 'utf8');
  const replace = (marker, text) => {
    if (!html.includes(marker)) throw new Error(`template lacks ${marker}`);
    html = html.replace(marker, () => text);
  };
  replace('<!-- @STYLE -->', `<style>\n${inlineSafe(styleText())}</style>`);
  replace('<!-- @DATA -->', dataBlockMarkup());
  if (!html.includes('<!-- @VERSION -->')) throw new Error('template lacks <!-- @VERSION -->');
  html = html.replaceAll('<!-- @VERSION -->', buildConfig.appVersion);
  for (const [name, entry] of Object.entries(scriptEntries)) {
    const code = await bundle(entry);
    replace(`<!-- @SCRIPT:${name} -->`, `<script>\n${inlineSafe(deferredEntries.has(name) ? deferred(code) : code)}</script>`);
  }
  const policy = contentSecurityPolicy(html).replace(/&/g, '&amp;').replace(/"/g, '&quot;');
  replace('<!-- @POLICY -->', `<meta http-equiv="Content-Security-Policy" content="${policy}">`);
  writeFileSync(join(outDir, 'index.html'), html);
}

// Scripts that run on threads of their own, each bundled whole into a file beside the page.
const workerEntries = { 'workers/export.js': 'export/exportWorker.ts' };
async function writeWorkers() {
  for (const [to, entry] of Object.entries(workerEntries)) {
    mkdirSync(dirname(join(outDir, to)), { recursive: true });
    writeFileSync(join(outDir, to), await bundle(entry));
  }
}

function copy(from, to) {
  mkdirSync(dirname(join(outDir, to)), { recursive: true });
  copyFileSync(from, join(outDir, to));
}

function copyVendorFiles() {
  const nm = join(root, 'node_modules');
  copy(join(nm, 'three/build/three.min.js'), 'vendor/three.min.js');
  copy(join(nm, 'three/examples/js/controls/OrbitControls.js'), 'vendor/OrbitControls.js');
  copy(join(nm, 'topojson-client/dist/topojson-client.min.js'), 'vendor/topojson-client.min.js');
  for (const scale of ['110m', '50m', '10m']) copy(join(nm, `world-atlas/land-${scale}.json`), `vendor/land-${scale}.json`);
}

// Data files that are absent from the bundle are simply not embedded; the viewer reports the layer's failure.
const dataFiles = [
  ['earth/earth.jpg', 'data/earth.jpg'],
  ['slab2/slab2.bin', 'data/slab2.bin'],
  ['grace/grace-annual.bin', 'data/grace-annual.bin'],
  ['places/places.json', 'data/places.json'],
];
function copyDataFiles() {
  for (const [from, to] of dataFiles) {
    if (existsSync(join(dataDir, from))) copy(join(dataDir, from), to);
    else console.warn(`build-viewer: ${from} not in the data bundle; not embedded`);
  }
}

const icons = [
  ['apple-touch-icon.png', 180, 'icon.svg'],
  ['icon-192.png', 192, 'icon.svg'],
  ['icon-512.png', 512, 'icon.svg'],
  ['icon-maskable-512.png', 512, 'icon-maskable.svg'],
];
// rsvg-convert renders SVG itself; ImageMagick on Debian would only delegate to it or to an optional coder.
function renderIcons() {
  mkdirSync(join(outDir, 'icons'), { recursive: true });
  for (const [name, size, svg] of icons) {
    const args = ['--width', String(size), '--height', String(size), '--format', 'png', '--output',
      join(outDir, 'icons', name), join(root, 'viewer', 'icons', svg)];
    try {
      execFileSync('rsvg-convert', args, { stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (err) {
      const reason = err.code === 'ENOENT' ? 'rsvg-convert not found (Debian package librsvg2-bin)'
        : `rsvg-convert failed on ${svg}: ${String(err.stderr ?? err.message).trim().split('\n')[0]}`;
      console.error(`build-viewer: ${reason}`);
      process.exit(1);
    }
  }
}

rmSync(outDir, { recursive: true, force: true });
mkdirSync(outDir, { recursive: true });
await assemblePage();
await writeWorkers();
copyVendorFiles();
copyDataFiles();
renderIcons();
copy(join(root, 'viewer', 'LICENSE'), 'LICENSE');
copy(join(root, 'viewer', 'manifest.webmanifest'), 'manifest.webmanifest');
