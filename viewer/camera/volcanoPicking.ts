// What picking and the selection callout need from the volcano layer. The layer registers itself here when it
// is built, so the pointer code works the same whether or not volcano data has arrived.
import type * as THREE from 'three';

/** A volcano as tooltips and the callout describe it: picked on the globe or handed over by a list row. */
export interface DescribableVolcano {
  name: string;
}

export interface PickableVolcano extends DescribableVolcano {
  /** Pick point in the volcano group's space. */
  pos: THREE.Vector3;
}

export interface VolcanoPickSource {
  visible(): boolean;
  active(): readonly PickableVolcano[];
  dormant(): readonly PickableVolcano[];
  tooltipHtml(v: DescribableVolcano): string;
}

let _source: VolcanoPickSource | null = null;

export function registerVolcanoPicking(source: VolcanoPickSource): void {
  _source = source;
}

export function volcanoPickSource(): VolcanoPickSource | null {
  return _source;
}
