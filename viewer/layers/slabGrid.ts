// The slab depth grids: reading the regional records of the binary file and triangulating each region's
// grid into a sheet. No DOM, no three.js; the mesh builder turns a sheet into positions and colours.

export interface SlabRegion {
  code: string;
  /** Longitude of the first column, 0..360, and latitude of the southernmost row, as the file's 32-bit floats. */
  lon0: number;
  lat0: number;
  step: number;
  nx: number;
  ny: number;
  /** Depth below the surface in 0.1 km, row-major from the south-west; 0 = outside the slab. */
  depths: Uint16Array;
}

/** One region's sheet: one vertex per grid point inside the slab, and the triangle index over them. */
export interface SlabSheet {
  lat: Float64Array;
  lon: Float64Array;
  depthKm: Float64Array;
  index: Uint32Array;
}

const HEADER_BYTES = 20;

function need(view: DataView, offset: number, bytes: number, what: string): void {
  if (offset + bytes > view.byteLength) {
    throw new Error(`slab file ends inside ${what} at byte ${offset}`);
  }
}

/** Reads every region record; throws on a header or grid that runs past the end, or on bytes after the last. */
export function readSlabRegions(buffer: ArrayBuffer): SlabRegion[] {
  const view = new DataView(buffer);
  need(view, 0, 2, 'the region count');
  const count = view.getUint16(0, true);
  const regions: SlabRegion[] = [];
  let offset = 2;
  for (let r = 0; r < count; r++) {
    need(view, offset, HEADER_BYTES, `the header of region ${r}`);
    const code = String.fromCharCode(view.getUint8(offset), view.getUint8(offset + 1), view.getUint8(offset + 2));
    const lon0 = view.getFloat32(offset + 4, true);
    const lat0 = view.getFloat32(offset + 8, true);
    const step = view.getFloat32(offset + 12, true);
    const nx = view.getUint16(offset + 16, true);
    const ny = view.getUint16(offset + 18, true);
    offset += HEADER_BYTES;
    const n = nx * ny;
    need(view, offset, n * 2, `the depth grid of region ${code}`);
    const depths = new Uint16Array(n);
    for (let k = 0; k < n; k++) depths[k] = view.getUint16(offset + k * 2, true);
    offset += n * 2;
    regions.push({ code, lon0, lat0, step, nx, ny, depths });
  }
  if (offset !== view.byteLength) {
    throw new Error(`slab file has ${view.byteLength - offset} bytes after its last region`);
  }
  return regions;
}

// A triangle whose corners lie this far apart in longitude straddles the antimeridian; on the flat map it
// would stretch across the whole map.
const MAX_CORNER_LON_SPREAD = 90;

/** Builds the region's sheet, or null when the region yields no triangle. */
export function triangulateSlabRegion(region: SlabRegion): SlabSheet | null {
  const { nx, ny, depths, lon0, lat0, step } = region;
  const vertexOf = new Int32Array(nx * ny).fill(-1);
  let vertexCount = 0;
  for (let k = 0; k < depths.length; k++) {
    if (depths[k] !== 0) vertexOf[k] = vertexCount++;
  }
  const lat = new Float64Array(vertexCount);
  const lon = new Float64Array(vertexCount);
  const depthKm = new Float64Array(vertexCount);
  // Column longitudes from the file's float32 header values, added in double precision, then wrapped.
  const columnLon = new Float64Array(nx);
  for (let i = 0; i < nx; i++) {
    const l = lon0 + i * step;
    columnLon[i] = l > 180 ? l - 360 : l;
  }
  for (let j = 0; j < ny; j++) {
    for (let i = 0; i < nx; i++) {
      const v = vertexOf[j * nx + i];
      if (v < 0) continue;
      lat[v] = lat0 + j * step;
      lon[v] = columnLon[i];
      depthKm[v] = depths[j * nx + i] / 10;
    }
  }

  const triangles: number[] = [];
  const tryTriangle = (p: number, q: number, s: number, ip: number, iq: number, is: number): void => {
    if (p < 0 || q < 0 || s < 0) return;
    if (Math.abs(columnLon[iq] - columnLon[ip]) >= MAX_CORNER_LON_SPREAD) return;
    if (Math.abs(columnLon[is] - columnLon[ip]) >= MAX_CORNER_LON_SPREAD) return;
    triangles.push(p, q, s);
  };
  for (let j = 0; j + 1 < ny; j++) {
    for (let i = 0; i + 1 < nx; i++) {
      const a = vertexOf[j * nx + i];
      const b = vertexOf[j * nx + i + 1];
      const c = vertexOf[(j + 1) * nx + i];
      const e = vertexOf[(j + 1) * nx + i + 1];
      tryTriangle(a, b, e, i, i + 1, i + 1);
      tryTriangle(a, e, c, i, i + 1, i);
    }
  }
  if (triangles.length === 0) return null;
  return { lat, lon, depthKm, index: Uint32Array.from(triangles) };
}
