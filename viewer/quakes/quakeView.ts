// Which load owns the quake layer. Every load that draws a set of its own (live feed, period, trailing
// days, playback day, aftershock sequence) claims the layer when it starts and draws only if no later load
// has claimed it meanwhile: with several picks in flight, the last one picked is the one drawn, whatever
// order the answers arrive in.

let _generation = 0;

export type QuakeViewClaim = number;

export function claimQuakeView(): QuakeViewClaim {
  _generation += 1;
  return _generation;
}

export function ownsQuakeView(claim: QuakeViewClaim): boolean {
  return claim === _generation;
}
