// Builds the viewer page and collects every file the host embeds into one folder.
//
//   node tools/build-viewer.mjs --out <dist-dir> --data <data-bundle-dir> [--config <json>] [--main <entry.ts>]
//
// --main swaps the page's main script for another entry (the benchmarks' page, which boots the real one).
//
// 1. esbuild bundles the three page scripts (boot logger, main, end scripts);
// 2. the template viewer/index.html gets its style, data blocks, vendor references and scripts inline;
// 3. vendor libraries, land outlines, data files, icons, licence and web-app manifest are copied beside it.
import { build } from 'esbuild';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const { values: args } = parseArgs({
  options: {
    out: { type: 'string', default: join(root, 'dist') },
    data: { type: 'string', default: resolve(root, '..', 'shared', 'data') },
    config: { type: 'string', default: '{}' },
    main: { type: 'string', default: join(root, 'viewer', 'main.ts') },
  },
});
const outDir = resolve(args.out);
const dataDir = resolve(args.data);

const DEFAULT_BUILD_CONFIG = {
  usgsHost: 'https://earthquake.usgs.gov',
  emscHost: 'https://www.seismicportal.eu',
  emscEventPageHost: 'https://www.emsc-csem.org',
  eonetHost: 'https://eonet.gsfc.nasa.gov',
  statsEndpoint: '',
  donationUrl: '',
};
const buildConfig = { ...DEFAULT_BUILD_CONFIG, ...JSON.parse(args.config) };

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

async function bundle(entry) {
  const result = await build({
    entryPoints: [resolve(root, 'viewer', entry)],
    bundle: true,
    write: false,
    format: 'iife',
    target: 'chrome102',
    charset: 'utf8',
    legalComments: 'none',
    define: { __BUILD_CONFIG__: JSON.stringify(buildConfig) },
    plugins: [vendorGlobalsPlugin],
  });
  return result.outputFiles[0].text;
}

// Inline text must not close its own <script> or <style> element early.
const inlineSafe = (text) => text.replace(/<\/(script|style)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');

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
      return `<script type="${blk.type}" id="${blk.id}">${inlineSafe(text)}</script>`;
    })
    .join('\n');
}

// The three vendor scripts, each finishing its boot-console step by its own load or error event.
const vendorScripts = [
  { src: 'vendor/three.min.js', label: 'three.js r128' },
  { src: 'vendor/OrbitControls.js', label: 'orbit controls' },
  { src: 'vendor/topojson-client.min.js', label: 'topojson client' },
];
function vendorMarkup() {
  return vendorScripts
    .map(
      ({ src, label }) =>
        `<script src="${src}" onload="window.__boot&&__boot.ok('${label}')" onerror="window.__boot&&__boot.fail('${label}')"></script>`,
    )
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

const scriptEntries = { boot: 'runtime/bootLogger.ts', main: resolve(args.main), end: 'endScripts.ts' };

async function assemblePage() {
  let html = readFileSync(join(root, 'viewer', 'index.html'), 'utf8');
  const replace = (marker, text) => {
    if (!html.includes(marker)) throw new Error(`template lacks ${marker}`);
    html = html.replace(marker, () => text);
  };
  replace('<!-- @STYLE -->', `<style>\n${inlineSafe(styleText())}</style>`);
  replace('<!-- @DATA -->', dataBlockMarkup());
  replace('<!-- @VENDOR -->', vendorMarkup());
  for (const [name, entry] of Object.entries(scriptEntries)) {
    replace(`<!-- @SCRIPT:${name} -->`, `<script>\n${inlineSafe(await bundle(entry))}</script>`);
  }
  writeFileSync(join(outDir, 'index.html'), html);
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
copyVendorFiles();
copyDataFiles();
renderIcons();
copy(join(root, 'viewer', 'LICENSE'), 'LICENSE');
copy(join(root, 'viewer', 'manifest.webmanifest'), 'manifest.webmanifest');
