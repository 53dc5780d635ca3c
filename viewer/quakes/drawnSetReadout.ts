// The readouts that describe the drawn set (statistics, legend key, recent list) are panels above this
// layer: they register here at wiring time and hear about every set drawn from scratch.
import type { QuakeFeature } from './quakeFeature';

export type DrawnSetReadout = (drawn: readonly QuakeFeature[]) => void;

let _readout: DrawnSetReadout = () => undefined;

export function registerDrawnSetReadout(readout: DrawnSetReadout): void {
  _readout = readout;
}

export function describeDrawnSet(drawn: readonly QuakeFeature[]): void {
  _readout(drawn);
}
