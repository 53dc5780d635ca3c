// The viewer's boot sequence. Every subsystem comes up as its own named step, in a fixed order; the
// network work of the data phase waits until the globe's first frame has been painted.
//
// This module is also where the layers meet: a lower layer that must reach a higher one takes a typed
// function, and every such connection is made here, before anything starts.
import {
  enterAftershockPivot,
  flyBackToAftershockView,
  flyToAftershockZone,
  forgetAftershockView,
  leaveAftershockPivot,
  saveAftershockView,
} from './camera/aftershockCamera';
import { dismissPinnedQuake, setAftershockStarter, updateCalloutLine } from './camera/callout';
import { updateCameraFlight, updateGlobeFlight } from './camera/cameraFlight';
import { updateNorthIndicator } from './camera/compass';
import { checkHover } from './camera/hover';
import { updateGrabRotateSpeed, updateOrbitControls, updateRotateInertia } from './camera/rotation';
import { wireToolbox } from './camera/toolbox';
import { maybeAutoStartTour, wireTour } from './camera/tour';
import { registerDrawnSetReadout } from './quakes/drawnSetReadout';
import { loadFeed } from './quakes/feeds';
import { registerVolcanoPicking } from './camera/volcanoPicking';
import { buildHeatFlowLayer } from './layers/heatFlow';
import { buildGraceLayer } from './layers/massChange';
import { isVolcanoInfo, tooltipHtmlForVolcano } from './layers/volcanoInfo';
import { dormantRecords, loadVolcanoes, registerActiveVolcanoesLoaded, updateVolcanoScale, volcanoRecords } from './layers/volcanoes';
import { registerPinnedQuakeDismissal, updateQuakeFacing } from './quakes/markers';
import { updateQuakeLabels } from './quakes/placeLabels';
import { updatePulseRings } from './quakes/pulses';
import { bootPhase } from './runtime/boot';
import { updateCoastlineLOD } from './runtime/coastlines';
import { autoSpin, setFrameSteps } from './runtime/frameLoop';
import { positionLayout } from './runtime/layout';
import { connectZoomRails, updateFlatMorph } from './runtime/morph';
import { motionDelta } from './runtime/motionPreference';
import { updateMotionState } from './runtime/motionState';
import { renderScene, volcanoGroup } from './runtime/scene';
import { initScene } from './runtime/sceneSetup';
import { applyZoomRails } from './runtime/zoomRails';
import { connectAftershockCamera, startAftershockReplay, wireAftershockBar } from './time/aftershock';
import { registerHistoricalViewExit } from './time/onScreen';
import { registerYearSelectSync } from './time/timelineStrip';
import { wireTimeline } from './time/wireTimeline';
import { wireFeedSelect } from './ui/feedSelect';
import { applyLanguage, detectInitialLang, wireLangSwitcher } from './ui/i18n';
import { refreshStaticLayerOpacities } from './ui/layerOpacity';
import { initPanelSelect, syncPanelSelect } from './ui/listbox';
import { wireSearch } from './ui/searchBox';
import { showRecentListMode } from './ui/lists';
import { updateStats } from './ui/stats';
import { rememberDrawnSet, wireExportMenu } from './ui/exportMenu';
import { renderVolcanoList } from './ui/volcanoLists';
import { wireUI } from './ui/wireUI';

function writeConsoleBanner(): void {
  console.log(
    '%cOrvalis%c  Velmar',
    'font: 600 14px system-ui; color: #4fd1ff; letter-spacing: .08em',
    'font: 12px system-ui; color: #8fa3b8',
  );
}

/** The frame loop's steps after its own next-frame request (1) and time step (2), in this order. */
function wireFrameLoop(): void {
  setFrameSteps([
    // 3. Auto-rotation.
    autoSpin,
    // 4. Sphere–flat morph.
    (dt) => updateFlatMorph(motionDelta(dt)),
    // 5. Camera and globe flights (they write the camera before the orbit control's update).
    (dt) => updateCameraFlight(motionDelta(dt)),
    (dt) => updateGlobeFlight(motionDelta(dt)),
    // 6. Selection callout line.
    updateCalloutLine,
    // 7. Rotation inertia, then grab rotation speed.
    updateRotateInertia,
    updateGrabRotateSpeed,
    // 8. Hover pass.
    checkHover,
    // 9. Quake facing pass with beams.
    updateQuakeFacing,
    // 10. Volcano scale.
    updateVolcanoScale,
    // 11. North compass.
    updateNorthIndicator,
    // 12. Place labels.
    updateQuakeLabels,
    // 13. Pulse rings.
    updatePulseRings,
    // 14. Orbit control.
    updateOrbitControls,
    // 15. Coastline level of detail.
    updateCoastlineLOD,
    // 16. Static layer opacities.
    refreshStaticLayerOpacities,
    // 17. Render.
    renderScene,
    // 18. Whether the view has come to rest.
    updateMotionState,
  ]);
}

/** The calls that run upward, from a lower layer into a higher one. */
function wireUpwardCalls(): void {
  // The morph moves the zoom rails, which read the morph.
  connectZoomRails(applyZoomRails);
  // Clearing the markers closes the callout of a quake that is gone.
  registerPinnedQuakeDismissal(dismissPinnedQuake);
  // Every set drawn from scratch is described by the statistics and the recent list, and is what an export
  // saves.
  registerDrawnSetReadout((drawn) => {
    updateStats(drawn);
    rememberDrawnSet(drawn);
  });
  // The year list's panel-styled face follows the strip when arrows or another view change the year.
  registerYearSelectSync(() => syncPanelSelect('yearSelect'));
  // The aftershock replay flies the camera and borrows its tool; the callout's button starts it.
  connectAftershockCamera({
    saveView: saveAftershockView,
    forgetView: forgetAftershockView,
    flyBack: flyBackToAftershockView,
    flyToZone: flyToAftershockZone,
    enterPivot: enterAftershockPivot,
    leavePivot: leaveAftershockPivot,
  });
  setAftershockStarter((candidate) => void startAftershockReplay(candidate));
  // The active-volcano list is filled when the live events arrive.
  registerActiveVolcanoesLoaded(renderVolcanoList);
  // Leaving the historical view for a period, a day or a replay puts the list panel back on the recent list.
  registerHistoricalViewExit(showRecentListMode);
  registerVolcanoPicking({
    visible: () => volcanoGroup.visible,
    active: () => volcanoRecords,
    dormant: () => dormantRecords,
    tooltipHtml: (v) => (isVolcanoInfo(v) ? tooltipHtmlForVolcano(v) : ''),
  });
}

function startData(): void {
  // Data loads join here as their subsystems land: volcanoes, the default feed (the timeline marks its range).
  void loadVolcanoes();
  void loadFeed('all_week');
}

function boot(): void {
  wireFrameLoop();
  wireUpwardCalls();
  initScene();
  // The two surface skins are built hidden with the globe; heat flow is painted once, here.
  buildHeatFlowLayer();
  buildGraceLayer();
  applyLanguage(detectInitialLang());
  wireLangSwitcher();
  // Bound before wireUI builds the panel-styled list on it: choosing an option fires the change event.
  wireFeedSelect();
  wireUI();
  wireToolbox();
  wireTimeline();
  wireAftershockBar();
  initPanelSelect('yearSelect');
  wireSearch();
  wireExportMenu();
  wireTour();
  bootPhase('data');
  requestAnimationFrame(() => requestAnimationFrame(startData));
  positionLayout();
  maybeAutoStartTour();
}

writeConsoleBanner();
boot();
