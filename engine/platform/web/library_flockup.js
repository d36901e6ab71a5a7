// The web build's own pieces of emscripten's JavaScript library.
mergeInto(LibraryManager.library, {
  // How many pixels the game draws per CSS pixel. It starts at the screen's own (the device pixel
  // ratio: sharp text and controls on a dense phone screen) and follows what the frames sustain:
  // while the display's frames come late the drawing gets coarser, by as much as the lateness says;
  // once they have been on time for a while it goes back up a step, unless that step was too much
  // lately (each time it was, the wait before trying it again doubles). A change of size makes the
  // game draw its pictures anew, which takes a moment: during a run (not paused) the size only goes
  // down, and only when the frames are much too late; it goes up, and comes down by a little, between
  // runs or under the pause panel. SDL hears of a change as a resize.
  $flockupPixels: {
    ratio: 0,
    // frame intervals, in milliseconds
    onTimeMs: 18.5,
    lateMs: 21,
    muchTooLateMs: 30,
    windowFrames: 30,
    calmBeforeUpMs: 3000,
    // after a change, frames settle before they are judged
    settleFrames: 20,
    lowest: 1.0,
    // ratio -> when it may be tried again (performance.now())
    heldUntil: {},
    holdMs: {},
    watching: false,
    dense: function() {
      return (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1.0;
    },
    current: function() {
      if (!flockupPixels.ratio) flockupPixels.ratio = flockupPixels.dense();
      return Math.min(flockupPixels.ratio, flockupPixels.dense());
    },
    // Whether a change of size would show: a run going on and not paused.
    inRun: function() {
      try {
        var d = JSON.parse(UTF8ToString(_flockup_dump()));
        return (d.state === 'Playing' || d.state === 'Pass') && !(d.panels && d.panels.pausePanel);
      } catch (e) {
        return false;
      }
    },
    key: function(r) { return r.toFixed(2); },
    // Whether `r` or less was too much lately.
    held: function(r, now) {
      for (var k in flockupPixels.heldUntil) {
        if (parseFloat(k) <= r + 0.001 && flockupPixels.heldUntil[k] > now) return true;
      }
      return false;
    },
    set: function(r, why) {
      r = Math.max(flockupPixels.lowest, Math.min(flockupPixels.dense(), r));
      if (Math.abs(r - flockupPixels.current()) < 0.01) return false;
      flockupPixels.ratio = r;
      console.info('flockup: ' + why + '; drawing at ' + r.toFixed(2) + ' pixels per CSS pixel');
      window.dispatchEvent(new Event('resize'));
      return true;
    },
    // The step up from `r`: a quarter more pixels each way, the screen's own at most.
    above: function(r) {
      return Math.min(flockupPixels.dense(), Math.round(r * 1.25 * 100) / 100);
    },
    watch: function() {
      if (flockupPixels.watching || typeof requestAnimationFrame !== 'function') return;
      flockupPixels.watching = true;
      var times = [];
      var last = 0;
      var skip = flockupPixels.settleFrames;
      var onTimeSince = 0;
      var tick = function(now) {
        var visible = document.visibilityState === 'visible';
        if (visible && last && skip-- <= 0) times.push(now - last);
        if (!visible) {
          times = [];
          onTimeSince = 0;
        }
        last = now;
        if (times.length >= flockupPixels.windowFrames) {
          var sorted = times.slice().sort(function(a, b) { return a - b; });
          times = [];
          var median = sorted[sorted.length >> 1];
          var high = sorted[Math.floor(sorted.length * 0.9)];
          var r = flockupPixels.current();
          var changed = false;
          if (median > flockupPixels.lateMs && r > flockupPixels.lowest) {
            var run = flockupPixels.inRun();
            if (!run || median > flockupPixels.muchTooLateMs) {
              // The drawing's cost goes with its pixels: as many fewer as the frames are late.
              var down = r * Math.sqrt(15 / median);
              // A step that did not hold is not tried again for a while, longer each time.
              var k = flockupPixels.key(r);
              flockupPixels.holdMs[k] = Math.min(120000, (flockupPixels.holdMs[k] || 5000) * 2);
              flockupPixels.heldUntil[k] = now + flockupPixels.holdMs[k];
              changed = flockupPixels.set(Math.min(down, r - 0.05),
                                          'frames take ' + median.toFixed(1) + ' ms');
            }
            onTimeSince = 0;
          } else if (high <= flockupPixels.onTimeMs && r < flockupPixels.dense()) {
            if (!onTimeSince) onTimeSince = now;
            var up = flockupPixels.above(r);
            if (now - onTimeSince >= flockupPixels.calmBeforeUpMs &&
                !flockupPixels.held(up, now) && !flockupPixels.inRun()) {
              changed = flockupPixels.set(up, 'frames on time');
              onTimeSince = 0;
            }
          } else {
            onTimeSince = 0;
          }
          if (changed) skip = flockupPixels.settleFrames;
        }
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    },
  },
  emscripten_get_device_pixel_ratio__deps: ['$flockupPixels', 'flockup_dump'],
  emscripten_get_device_pixel_ratio: function() {
    flockupPixels.watch();
    return flockupPixels.current();
  },
});
