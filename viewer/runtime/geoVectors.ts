// three.js vectors for the projection maths of projection.ts.
import * as THREE from 'three';
import { flatXYZ, latLonDepthToXYZ, surfaceXYZ, SURFACE_HEIGHT_DEFAULT } from './projection';

/** Hypocentre inside the globe. */
export function latLonDepthToVector3(lat: number, lon: number, depthKm: number | null | undefined): THREE.Vector3 {
  return new THREE.Vector3(...latLonDepthToXYZ(lat, lon, depthKm));
}

/** Point just above the surface; heightFactor defaults to the coastline height 1.003. */
export function surfacePoint(lat: number, lon: number, heightFactor = SURFACE_HEIGHT_DEFAULT): THREE.Vector3 {
  return new THREE.Vector3(...surfaceXYZ(lat, lon, heightFactor));
}

/** Point on the flat map's face or inside the prism. */
export function flatPoint(lat: number, lon: number, depthKm: number | null | undefined = 0, heightFactor = 1): THREE.Vector3 {
  return new THREE.Vector3(...flatXYZ(lat, lon, depthKm, heightFactor));
}
