// Tectonic plate boundaries (Hasterok et al. 2022) from the page's inline data block. Every boundary
// is drawn the same way, whatever its type.
import type * as THREE from 'three';
import { bootOk } from './boot';
import { eachLine, type PolylineSpec } from './geoLines';
import { makeMorphingGeoLines, makePlateBoundaryMaterial, PLATE_BOUNDARY_HEIGHT } from './mapLines';

interface BoundaryCollection {
  type: 'FeatureCollection';
  features: { geometry?: unknown }[];
}

let _boundaries: BoundaryCollection | null = null;

function emptyCollection(): BoundaryCollection {
  return { type: 'FeatureCollection', features: [] };
}

function parseBoundaries(text: string): BoundaryCollection {
  const parsed: unknown = JSON.parse(text);
  const features = (parsed as { features?: unknown } | null)?.features;
  if (!Array.isArray(features)) throw new Error('not a FeatureCollection');
  return { type: 'FeatureCollection', features: features.filter((f) => f !== null && typeof f === 'object') };
}

/** The plate-boundary collection, parsed on first use and then kept; unusable data gives an empty set. */
export function hasterokBoundaries(): BoundaryCollection {
  if (_boundaries) return _boundaries;
  const el = document.getElementById('hasterokBoundaries');
  if (!el) {
    _boundaries = emptyCollection();
    return _boundaries;
  }
  try {
    _boundaries = parseBoundaries(el.textContent ?? '');
  } catch (err) {
    console.warn('Hasterok 2022 boundary data failed to parse', err);
    _boundaries = emptyCollection();
  }
  return _boundaries;
}

/** Builds the boundary lines once, at scene build; returns the number of polylines drawn. */
export function loadPlateBoundaries(targetGroup: THREE.Group | null): number {
  if (!targetGroup) return 0;
  const lines: PolylineSpec[] = [];
  for (const feature of hasterokBoundaries().features) {
    eachLine(feature.geometry, (line) => {
      if (line.length >= 2) lines.push({ coords: line, closed: false });
    });
  }
  targetGroup.add(makeMorphingGeoLines(lines, PLATE_BOUNDARY_HEIGHT, makePlateBoundaryMaterial()));
  const count = lines.length;
  bootOk('plate boundaries', count + ' segments');
  return count;
}
