import { describe, expect, it } from 'vitest';
import {
  feltRadiusKm,
  heldPulsePhase,
  isFreshQuake,
  KM_PER_SCENE_UNIT,
  phaseOffsetStartingAt,
  pulseEdgeShare,
  pulseFrameAt,
  pulsePhase,
  pulsePhaseOffset,
  pulseSpark,
  pulseTravelShare,
  sceneDepthBelowSurface,
  type PulseFrame,
} from './pulseMath';

const HOUR = 3600_000;
const MIN_EXAGGERATED = 2.25;
const MIN_REAL = 5 * (1 - 700 / 6371);
const frame = (): PulseFrame => ({ ringRadius: 0, ringOpacity: 0, shellRadius: 0, shellOpacity: 0, fadeMix: 0, front: 0 });

describe('pulse quantities', () => {
  it.each([
    [0, 0.15],
    [-5, 0.15],
    [70, 0.2765],
    [300, 0.4119],
    [700, 0.55],
    [900, 0.55],
  ])('travel share at %s km is %s', (depth, share) => {
    expect(pulseTravelShare(depth)).toBeCloseTo(share, 4);
  });

  it.each([
    [3, 19.95],
    [5, 91.2],
    [7, 416.9],
    [undefined, 2.04],
  ])('felt radius of M%s is about %s km', (mag, km) => {
    expect(feltRadiusKm(mag)).toBeCloseTo(km, 1);
  });

  it.each([
    [0, 0.9],
    [2, 0.546],
    [3, 0.26],
    [7, 0.26],
  ])('front half-width share of M%s is %s', (mag, share) => {
    expect(pulseEdgeShare(feltRadiusKm(mag) / KM_PER_SCENE_UNIT)).toBeCloseTo(share, 1);
  });

  it.each([
    [700, MIN_EXAGGERATED, 2.77],
    [900, MIN_EXAGGERATED, 2.77],
    [350, MIN_EXAGGERATED, 1.395],
    [0, MIN_EXAGGERATED, 0.02],
    [700, MIN_REAL, 0.569364],
  ])('scene depth of %s km (min radius %s) is %s', (depth, minRadius, expected) => {
    expect(sceneDepthBelowSurface(depth, minRadius)).toBeCloseTo(expected, 5);
  });

  it.each([
    ['23 h 59 min old', 23 * HOUR + 59 * 60_000, false, true],
    ['24 h 1 min old', 24 * HOUR + 60_000, false, false],
    ['fresh but in aftershock mode', HOUR, true, false],
  ])('a quake %s is fresh: %s', (_name, age, aftershock, fresh) => {
    const now = 1_700_000_000_000;
    expect(isFreshQuake(now - age, now, aftershock)).toBe(fresh);
  });

  it('never counts a quake without a time as fresh', () => {
    expect(isFreshQuake(undefined, 3 * HOUR, false)).toBe(false);
    expect(isFreshQuake(0, 3 * HOUR, false)).toBe(false);
  });

  it('offsets phases by the event time and starts the selection pulse at phase 0', () => {
    expect(pulsePhaseOffset(5227 * 3 + 2613.5)).toBeCloseTo(0.5, 9);
    expect(pulsePhaseOffset(undefined)).toBe(0);
    const now = 123_456.789;
    expect(pulsePhase(now + 100, phaseOffsetStartingAt(now))).toBeCloseTo(100 / 5227, 6);
  });
});

describe('rupture spark', () => {
  const travel = 0.5; // spark window 0.225
  it.each([
    [0, 0],
    [0.225 * 0.06, 0.5],
    [0.225 * 0.12, 1],
    [0.225 * 0.56, 0.25],
    [0.225, 0],
    [0.8, 0],
  ])('at phase %s is %s', (phase, spark) => {
    expect(pulseSpark(phase, travel)).toBeCloseTo(spark, 6);
  });
});

describe('pulse cycle', () => {
  it('keeps a surface quake underground for 15 % of the cycle, then spreads its ring', () => {
    const depth = sceneDepthBelowSurface(0, MIN_EXAGGERATED);
    const travel = pulseTravelShare(0);
    expect(travel * 5227).toBeCloseTo(784, 0);
    const under = pulseFrameAt(0.14, travel, depth, 0.1, false, frame());
    expect([under.ringRadius, under.ringOpacity, under.front]).toEqual([0, 0, 0]);
    const half = pulseFrameAt(travel + (1 - travel) / 2, travel, depth, 0.1, false, frame());
    expect(half.ringRadius).toBeCloseTo(0.075, 9);
    expect(half.front).toBeCloseTo(0.75, 9);
    expect(half.shellRadius).toBeCloseTo(Math.hypot(0.075, depth), 9);
  });

  it('holds the ring at full brightness for 35 % of the spread, then dissolves it', () => {
    const at = (q: number) => pulseFrameAt(0.55 + q * 0.45, 0.55, 2.77, 0.3, false, frame()).ringOpacity;
    expect([at(0), at(0.35), at(1)]).toEqual([1, 1, 0]);
    expect(at(0.675)).toBeCloseTo(0.5, 9);
  });

  it.each([
    [false, 0.15, 0.22],
    [true, 0.35, 0.75],
  ])('fades the shell continuously from birth to exit (true scale %s)', (real, arrival, exit) => {
    const travel = 0.55;
    const depth = 2.77;
    const birth = pulseFrameAt(0, travel, depth, 0.3, real, frame());
    expect([birth.shellRadius, birth.shellOpacity, birth.fadeMix]).toEqual([0, 1, 0]);
    const lastClimb = pulseFrameAt(travel - 1e-9, travel, depth, 0.3, real, frame());
    const arrived = pulseFrameAt(travel, travel, depth, 0.3, real, frame());
    expect(lastClimb.shellOpacity).toBeCloseTo(arrival, 6);
    expect(arrived.shellOpacity).toBeCloseTo(arrival, 9);
    expect(arrived.shellRadius).toBeCloseTo(depth, 9);
    expect(arrived.fadeMix).toBe(1);
    const gone = pulseFrameAt(travel + exit * (1 - travel), travel, depth, 0.3, real, frame());
    expect(gone.shellOpacity).toBeCloseTo(0, 9);
  });

  it('has no front for a ring without a radius', () => {
    expect(pulseFrameAt(0.9, 0.15, 0.02, 0, false, frame()).front).toBe(0);
  });
});

describe('heldPulsePhase', () => {
  it.each([0.05, 0.3, 0.6, 0.9])('holds a pulse of travel share %s as a ring halfway to its felt radius, drawn at its fullest', (travelShare) => {
    const held = pulseFrameAt(heldPulsePhase(travelShare), travelShare, 0.2, 1.5, false, frame());
    let fullest = 0;
    for (let i = 0; i < 1000; i++) fullest = Math.max(fullest, pulseFrameAt(i / 1000, travelShare, 0.2, 1.5, false, frame()).ringOpacity);
    expect(held.ringRadius).toBeCloseTo(0.75, 9);
    expect(held.ringOpacity).toBeGreaterThan(0);
    expect(held.ringOpacity).toBeCloseTo(fullest, 9);
  });
});
