// The water storage change skin: yearly frames fetched on first use, one year painted at a time into a
// hidden skin that the layer switch shows once the frames are in.
import { massChangeGroup } from '../runtime/scene';
import { getGraceYearIndex, storeGraceYearIndex } from '../runtime/settings';
import { loadEmbeddedArrayBuffer } from '../runtime/embeddedFiles';
import { GRACE_YEARS, checkGraceFrames, graceFrameHasData, newestGraceYearWithData, paintGraceFrame } from './graceFrames';
import { makeSurfaceSkin, setSkinVisible, uploadSkin, type SurfaceSkin } from './surfaceSkin';

const GRACE_FILE = 'data/grace-annual.bin';
const GRACE_HEIGHT = 1.003;
const GRACE_OPACITY = 0.75;

let graceSkin: SurfaceSkin | null = null;
let graceFrames: Uint8Array | null = null;
let graceLoading: Promise<Uint8Array> | null = null;
// Until the user picks a year, the first load starts at the newest year that holds data.
let _yearChosen = false;

export function buildGraceLayer(group = massChangeGroup): void {
  graceSkin = makeSurfaceSkin(GRACE_HEIGHT, GRACE_OPACITY);
  group.add(graceSkin.mesh);
}

export function graceFramesLoaded(): boolean {
  return graceFrames !== null;
}

/** The frames, fetched once; every caller shares the one pending load, and a failed load is forgotten. */
export function loadGraceFrames(): Promise<Uint8Array> {
  if (graceFrames) return Promise.resolve(graceFrames);
  if (!graceLoading) {
    graceLoading = loadEmbeddedArrayBuffer(GRACE_FILE)
      .then((buffer) => {
        const bytes = new Uint8Array(buffer);
        checkGraceFrames(bytes);
        graceFrames = bytes;
        if (!_yearChosen) {
          const newest = newestGraceYearWithData(bytes);
          if (newest >= 0) storeGraceYearIndex(newest);
        }
        return bytes;
      })
      .finally(() => {
        graceLoading = null;
      });
  }
  return graceLoading;
}

/** The year slider moved: the choice is kept, and drawn when the frames are in. */
export function chooseGraceYear(index: number): void {
  _yearChosen = true;
  storeGraceYearIndex(index);
  writeGraceYearTexts();
  drawGraceYear();
}

function writeGraceYearTexts(): void {
  const index = getGraceYearIndex();
  const year = String(GRACE_YEARS[index]);
  const slider = document.getElementById('graceYearSlider');
  if (slider instanceof HTMLInputElement) slider.value = String(index);
  const value = document.getElementById('graceYearValue');
  if (value) value.textContent = year;
  const legendYear = document.getElementById('legendGraceYear');
  if (legendYear) legendYear.textContent = year;
  // A year without data says so, rather than leaving an empty globe unexplained.
  const note = document.getElementById('graceYearNote');
  if (note) note.hidden = graceFrames === null || graceFrameHasData(graceFrames, index);
}

/** Paints the chosen year into the skin and writes the year texts; nothing before the frames are loaded. */
export function drawGraceYear(): void {
  if (!graceFrames || !graceSkin) return;
  paintGraceFrame(graceFrames, getGraceYearIndex(), graceSkin.pixels);
  uploadSkin(graceSkin);
  writeGraceYearTexts();
}

/** The skin shows only while the layer is on and the frames are loaded. */
export function setGraceSkinVisible(on: boolean): void {
  if (graceSkin) setSkinVisible(graceSkin, on && graceFrames !== null);
}
