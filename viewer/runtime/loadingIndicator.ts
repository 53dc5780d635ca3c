// The loading indicator at the foot of the legend. The requests report no progress, so it only tells
// whether anything is in flight: a counter that every network loader raises when it starts and lowers
// when it settles, on the failure path too, so overlapping loads keep it up until the last one ends.

let pendingLoads = 0;

export function beginLoad(): void {
  pendingLoads += 1;
  updateLoadingIndicator();
}

/** Lowers the counter; never below 0, so a stray extra call cannot hide a later load. */
export function endLoad(): void {
  pendingLoads = Math.max(0, pendingLoads - 1);
  updateLoadingIndicator();
}

export function pendingLoadCount(): number {
  return pendingLoads;
}

export function updateLoadingIndicator(): void {
  const el = document.getElementById('legendLoading');
  if (el) el.hidden = pendingLoads <= 0;
}
