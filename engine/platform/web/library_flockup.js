// The web build's own pieces of emscripten's JavaScript library.
mergeInto(LibraryManager.library, {
  // SDL draws at the device pixel ratio it is told. On a dense phone screen that is up to 3 × 3
  // pixels per CSS pixel; the drawing is capped at a budget of pixels (Module.flockupMaxPixels, about
  // 1280 × 720 unless the page says otherwise) so that a frame stays within the display's 16.7 ms.
  // The browser scales the canvas up to the screen.
  emscripten_get_device_pixel_ratio: function() {
    var ratio = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1.0;
    var budget = Module['flockupMaxPixels'] || 921600;
    var area = (window.innerWidth || 1) * (window.innerHeight || 1);
    var cap = Math.max(1.0, Math.sqrt(budget / area));
    return Math.min(ratio, cap);
  },
});
