// The web build's own pieces of emscripten's JavaScript library.
mergeInto(LibraryManager.library, {
  // How many pixels the game draws per CSS pixel: up to the screen's own (the device pixel ratio:
  // sharp text and controls on a dense phone screen), as far as the frames sustain:
  // while the display's frames come late the drawing gets coarser, by as much as the lateness says;
  // once they have been on time for a while it goes back up a step, unless that step was too much
  // lately (each time it was, the wait before trying it again doubles). A change of size makes the
  // game draw its pictures anew, a few a frame (the old ones stand in, stretched, meanwhile), so a
  // run shows a moment of softer pictures: during a run (not paused) the size only goes down, and
  // only when the frames are much too late; it goes up, and comes down by a little, between runs or
  // under the pause panel. SDL hears of a change as a resize.
  $flockupPixels: {
    ratio: 0,
    // frame intervals, in milliseconds
    onTimeMs: 17.5,
    onTimeHighMs: 22,
    lateMs: 21,
    muchTooLateMs: 30,
    windowFrames: 30,
    // (a change of size costs no freeze: the renderer draws the old pictures stretched while it
    // makes the new ones, a few a frame)
    calmBeforeUpMs: 1000,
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
    // The first visit starts at one pixel per CSS pixel, which makes the first pictures quickly (the
    // title sooner), and gets finer from there while frames are on time; a later visit starts where
    // the last left off.
    firstPixels: 0,
    current: function() {
      if (!flockupPixels.ratio) {
        var kept = 0;
        try {
          kept = parseFloat(window.localStorage.getItem('flockup.pixelRatio')) || 0;
        } catch (e) {
        }
        var area = Math.max(1, (window.innerWidth || 1) * (window.innerHeight || 1));
        flockupPixels.ratio = kept || Math.max(1.0, Math.sqrt(flockupPixels.firstPixels / area));
      }
      return Math.min(flockupPixels.ratio, flockupPixels.dense());
    },
    // Whether a change of size would show: a run going on and not paused.
    inRun: function() {
      try {
        // (named by string: the build's script compactor renames dotted names)
        var d = JSON.parse(UTF8ToString(_flockup_dump()));
        var panels = d['panels'];
        return (d['state'] === 'Playing' || d['state'] === 'Pass') && !(panels && panels['pausePanel']);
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
      try {
        window.localStorage.setItem('flockup.pixelRatio', r.toFixed(2));
      } catch (e) {
      }
      console.info('flockup: ' + why + '; drawing at ' + r.toFixed(2) + ' pixels per CSS pixel');
      window.dispatchEvent(new Event('resize'));
      return true;
    },
    // The step up from `r`: a quarter more pixels each way, the screen's own at most.
    above: function(r) {
      return Math.min(flockupPixels.dense(), Math.round(r * 1.25 * 100) / 100);
    },
    onTimeSince: 0,
    // Judges a window of frame intervals ending at `now`; true when the size changed.
    judge: function(times, now) {
      var sorted = times.slice().sort(function(a, b) { return a - b; });
      var median = sorted[sorted.length >> 1];
      var high = sorted[Math.floor(sorted.length * 0.9)];
      var r = flockupPixels.current();
      var changed = false;
      if (median > flockupPixels.lateMs && r > flockupPixels.lowest) {
        if (!flockupPixels.inRun() || median > flockupPixels.muchTooLateMs) {
          // The drawing's cost goes with its pixels: as many fewer as the frames are late.
          var down = r * Math.sqrt(15 / median);
          // A size that did not hold is not tried again for a while, longer each time.
          var k = flockupPixels.key(r);
          flockupPixels.holdMs[k] = Math.min(120000, (flockupPixels.holdMs[k] || 5000) * 2);
          flockupPixels.heldUntil[k] = now + flockupPixels.holdMs[k];
          changed = flockupPixels.set(Math.min(down, r - 0.05), 'frames take ' + median.toFixed(1) + ' ms');
        }
        flockupPixels.onTimeSince = 0;
      } else if (median <= flockupPixels.onTimeMs && high <= flockupPixels.onTimeHighMs &&
                 r < flockupPixels.dense()) {
        if (!flockupPixels.onTimeSince) flockupPixels.onTimeSince = now;
        var up = flockupPixels.above(r);
        if (now - flockupPixels.onTimeSince >= flockupPixels.calmBeforeUpMs && !flockupPixels.held(up, now) &&
            !flockupPixels.inRun()) {
          changed = flockupPixels.set(up, 'frames on time');
          flockupPixels.onTimeSince = 0;
        }
      } else {
        flockupPixels.onTimeSince = 0;
      }
      return changed;
    },
    // Whether the display's own frames are judged (a test judges frames of its own instead).
    judging: true,
    watch: function() {
      if (flockupPixels.watching || typeof requestAnimationFrame !== 'function') return;
      flockupPixels.watching = true;
      Module['flockupPixels'] = flockupPixels;
      var times = [];
      var last = 0;
      var skip = flockupPixels.settleFrames;
      var tick = function(now) {
        var visible = document.visibilityState === 'visible';
        if (!flockupPixels.judging) {
          times = [];
        } else if (!visible) {
          times = [];
          flockupPixels.onTimeSince = 0;
        } else if (last && skip-- <= 0) {
          times.push(now - last);
        }
        last = now;
        if (times.length >= flockupPixels.windowFrames) {
          if (flockupPixels.judge(times, now)) skip = flockupPixels.settleFrames;
          times = [];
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
