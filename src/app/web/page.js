// What WebMain.cpp asks of the page it runs in (or of node, which has none): the query string,
// the page being hidden and shown, a tap passed on, a vibration, the end of the game and a
// start's failure told on the page.
mergeInto(LibraryManager.library, {
  spindle_in_browser__sig: 'i',
  spindle_in_browser: function () { return typeof window !== 'undefined' ? 1 : 0; },

  spindle_page_query__deps: ['malloc'],
  spindle_page_query__sig: 'i',
  spindle_page_query: function () {
    var q = window.location.search || "";
    var size = lengthBytesUTF8(q) + 1;
    var buf = _malloc(size);
    stringToUTF8(q, buf, size);
    return buf;
  },

  // Browsers refuse (with a console error) to vibrate a page nobody has touched yet.
  spindle_vibrate__sig: 'vi',
  spindle_vibrate: function (ms) {
    if (typeof navigator === "undefined" || !navigator.vibrate) return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    navigator.vibrate(ms);
  },

  // A phone closes a tab or drops a background page without warning: the last chance to write the
  // record is the page being hidden. Hidden, the game holds and draws nothing until it shows again.
  spindle_watch_page__deps: ['spindle_page_hidden', 'spindle_page_shown'],
  spindle_watch_page__sig: 'v',
  spindle_watch_page: function () {
    var hidden = function () { _spindle_page_hidden(); };
    window.addEventListener('pagehide', hidden);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') hidden();
      else _spindle_page_shown();
    });
  },

  // Screen pixels (origin bottom left, drawable scale) to the page's, for the page to tap there.
  spindle_external_tap__sig: 'vff',
  spindle_external_tap: function (x, y) {
    var c = Module.canvas, r = c.getBoundingClientRect();
    var px = r.left + x * r.width / c.width, py = r.top + (c.height - y) * r.height / c.height;
    if (Module.onSpindleTap) Module.onSpindleTap(px, py);
    else console.error('E --external-taps: the page takes no taps (Module.onSpindleTap)');
  },

  // Node exits once its queue is empty; exiting at once would cut off output still on its way to a pipe.
  spindle_set_node_exit_code__sig: 'vi',
  spindle_set_node_exit_code: function (code) { process.exitCode = code; },

  spindle_report_stopped__sig: 'vi',
  spindle_report_stopped: function (code) {
    if (Module.onSpindleStopped) Module.onSpindleStopped(code);
  },

  // What stops the game before it draws is said on the page, not only in the console.
  spindle_page_error__sig: 'vii',
  spindle_page_error: function (title, detail) {
    if (Module.showError) Module.showError(UTF8ToString(title), UTF8ToString(detail));
  },
});
