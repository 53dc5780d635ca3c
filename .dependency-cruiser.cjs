// The viewer's folders are layers and imports run one way, lowest first:
//   runtime/ -> quakes/, layers/, time/, search/, export/ -> camera/ -> ui/ -> main.ts
// A module imports from its own layer or below; a lower layer reaching a higher one gets a typed function
// registered at wiring time in main.ts. Checked by `npm run check:layers` (CTest: viewer_layers).
const SUBSYSTEMS = '^viewer/(quakes|layers|time|search|export)/';
const ENTRIES = '^viewer/(main|endScripts)\\.ts$';
const LAYERS = ['^viewer/runtime/', SUBSYSTEMS, '^viewer/camera/', '^viewer/ui/', ENTRIES];

/** @type {import('dependency-cruiser').IConfiguration} */
module.exports = {
  forbidden: [
    {
      name: 'no-circular',
      comment: 'Modules import each other in a ring; one side should take a registered function instead.',
      severity: 'error',
      from: {},
      // A ring made only of type imports is erased on compilation (a dictionary typed from another).
      to: { circular: true, viaOnly: { dependencyTypesNot: ['type-only'] } },
    },
    {
      name: 'runtime-imports-only-runtime',
      comment: 'runtime/ is the lowest layer: it imports no subsystem, camera, ui or entry module.',
      severity: 'error',
      from: { path: '^viewer/runtime/' },
      to: { path: '^viewer/', pathNot: '^viewer/runtime/' },
    },
    {
      name: 'subsystems-import-no-camera-or-ui',
      comment: 'Data and drawing subsystems import runtime/ and each other, never camera/, ui/ or an entry module.',
      severity: 'error',
      from: { path: SUBSYSTEMS },
      to: { path: '^viewer/', pathNot: ['^viewer/runtime/', SUBSYSTEMS] },
    },
    {
      name: 'camera-imports-no-ui',
      comment: 'camera/ sits below ui/: it imports runtime/, the subsystems and itself only.',
      severity: 'error',
      from: { path: '^viewer/camera/' },
      to: { path: '^viewer/', pathNot: ['^viewer/runtime/', SUBSYSTEMS, '^viewer/camera/'] },
    },
    {
      name: 'ui-imports-no-entry',
      comment: 'ui/ is the highest folder; only the entry modules wire it.',
      severity: 'error',
      from: { path: '^viewer/ui/' },
      to: { path: ENTRIES },
    },
    {
      name: 'every-folder-is-a-layer',
      comment: 'A new folder under viewer/ takes its place in the layers of this file before it imports anything.',
      severity: 'error',
      from: { path: '^viewer/', pathNot: LAYERS },
      to: {},
    },
    {
      name: 'entries-are-not-imported',
      comment: 'main.ts and endScripts.ts are entry points that nothing else imports.',
      severity: 'error',
      from: {},
      to: { path: ENTRIES },
    },
  ],
  options: {
    tsConfig: { fileName: 'tsconfig.json' },
    tsPreCompilationDeps: true,
    doNotFollow: { path: 'node_modules' },
    exclude: { path: '^viewer/.*\\.(css|svg|html|webmanifest)$' },
  },
};
