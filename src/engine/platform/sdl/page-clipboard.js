// SDL's emscripten driver keeps the text inside the page; the page's clipboard API hands it to the
// system's too, so a code or a daily result can be pasted in another app. Browsers allow it only
// shortly after a tap, which a button's click is.
mergeInto(LibraryManager.library, {
  spindle_copy_to_page_clipboard__sig: 'vi',
  spindle_copy_to_page_clipboard: function (text) {
    const t = UTF8ToString(text);
    if (!navigator.clipboard || !navigator.clipboard.writeText) return;
    navigator.clipboard.writeText(t).catch((e) => console.warn('W clipboard: the browser kept the text from the system: ' + e));
  },
});
