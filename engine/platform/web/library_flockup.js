// The web build's own pieces of emscripten's JavaScript library.
mergeInto(LibraryManager.library, {
  // How many pixels the game draws. SDL draws at the device pixel ratio it is told, and on a dense
  // phone screen that is up to 3 × 3 pixels per CSS pixel. The drawing starts capped at a budget of
  // pixels (Module.flockupMaxPixels, about 1280 × 720 unless the page says otherwise); while the
  // display's frames come slower than it refreshes, the budget shrinks, down to one pixel per CSS
  // pixel at the least, so that a frame stays within 16.7 ms. The browser scales the canvas up.
  $flockupPixels: {
    budget: 0,
    slowFrameMs: 20,
    windowFrames: 45,
    shrink: 0.6,
    watching: false,
    area: function() {
      return Math.max(1, (window.innerWidth || 1) * (window.innerHeight || 1));
    },
    dense: function() {
      return (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1.0;
    },
    ratio: function() {
      if (!flockupPixels.budget) flockupPixels.budget = Module['flockupMaxPixels'] || 1280 * 720;
      var cap = Math.max(1.0, Math.sqrt(flockupPixels.budget / flockupPixels.area()));
      return Math.min(flockupPixels.dense(), cap);
    },
    // Watches the display's frames; when the median of a window of them is slow, draws fewer pixels
    // (SDL hears of it as a resize).
    watch: function() {
      if (flockupPixels.watching || typeof requestAnimationFrame !== 'function') return;
      flockupPixels.watching = true;
      var times = [];
      var last = 0;
      var tick = function(now) {
        if (document.visibilityState === 'visible' && last) times.push(now - last);
        last = now;
        if (times.length >= flockupPixels.windowFrames) {
          times.sort(function(a, b) { return a - b; });
          var median = times[times.length >> 1];
          times = [];
          if (median > flockupPixels.slowFrameMs && flockupPixels.ratio() > 1.0) {
            var drawn = flockupPixels.area() * Math.pow(flockupPixels.ratio(), 2);
            flockupPixels.budget = Math.max(flockupPixels.area(), drawn * flockupPixels.shrink);
            console.log('flockup: frames take ' + median.toFixed(1) + ' ms; drawing at ' +
                        flockupPixels.ratio().toFixed(2) + ' pixels per CSS pixel');
            window.dispatchEvent(new Event('resize'));
          }
        }
        if (flockupPixels.ratio() > 1.0) {
          requestAnimationFrame(tick);
        } else {
          flockupPixels.watching = false;
        }
      };
      requestAnimationFrame(tick);
    },
  },
  emscripten_get_device_pixel_ratio__deps: ['$flockupPixels'],
  emscripten_get_device_pixel_ratio: function() {
    flockupPixels.watch();
    return flockupPixels.ratio();
  },
});
