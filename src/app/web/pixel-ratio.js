// How many canvas pixels the game draws per CSS pixel: the screen's own ratio, but at most two.
// A phone at three pixels per CSS pixel draws 2.25 times the pixels of two for a picture that
// looks the same at arm's length, and on a slow GPU (or none, under a CPU rasteriser) those
// pixels are the frame rate; the browser scales the canvas up to the screen. SDL sizes its
// canvas, and the game its touch areas, by this one value.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    var screen = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    return Math.min(screen, 2.0);
  },
});
