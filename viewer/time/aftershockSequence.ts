// The sequence a replay plays: the answer's events in time order, always with the mainshock among them.
import { DUP_DISTANCE_KM, DUP_TIME_WINDOW_MS, quakeDistanceKm } from '../quakes/merge';
import { quakeLat, quakeLon, quakeTime, toQuakeFeatures, type QuakeFeature } from '../quakes/quakeFeature';
import { featuresOf, getServiceJson } from '../runtime/publicServices';
import { aftershockQueryUrl, type AftershockMain, type AftershockWindow } from './aftershockMath';

/** A stalled sequence query is given up after this long and reported like any failed fetch. */
export const AFTERSHOCK_FETCH_TIMEOUT_MS = 60_000;

/** The mainshock as an event, for a sequence that lacks it (its own marker is still part of the replay). */
function mainAsFeature(main: AftershockMain): QuakeFeature {
  return {
    type: 'Feature',
    properties: { mag: main.mag, place: main.place, time: main.time },
    geometry: { type: 'Point', coordinates: [main.lon, main.lat, main.depth ?? 0] },
  };
}

function holdsMainshock(features: readonly QuakeFeature[], main: AftershockMain): boolean {
  return features.some(
    (f) =>
      Math.abs(quakeTime(f) - main.time) <= DUP_TIME_WINDOW_MS &&
      quakeDistanceKm(quakeLon(f), quakeLat(f), main.lon, main.lat) <= DUP_DISTANCE_KM,
  );
}

/** The sequence in time order, the mainshock included. */
export function sequenceOf(answer: unknown, main: AftershockMain): QuakeFeature[] {
  const features = toQuakeFeatures(featuresOf(answer));
  if (!holdsMainshock(features, main)) features.push(mainAsFeature(main));
  return features.sort((a, b) => quakeTime(a) - quakeTime(b));
}

/** A mainshock's sequence from the event service; rejects when the request fails or answers no catalogue. */
export async function fetchAftershockSequence(main: AftershockMain, radiusKm: number, window: AftershockWindow): Promise<QuakeFeature[]> {
  const answer = await getServiceJson(aftershockQueryUrl(main, radiusKm, window), {
    timeoutMs: AFTERSHOCK_FETCH_TIMEOUT_MS,
    fdsnEvents: true,
  });
  return sequenceOf(answer, main);
}
