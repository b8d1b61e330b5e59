// What WebMain.cpp asks of the page for a screen reader: the live region's text (each announcement
// replaces the last), and the canvas's label, the page's language and the spoken keys, once the
// game knows the player's language.
mergeInto(LibraryManager.library, {
  $spindleSpeech__postset: 'spindleSpeech.init();',
  $spindleSpeech: {
    help: '',
    joint: ' ',
    helpDue: false,
    helpSaid: false,
    timer: 0,
    init: function () {
      if (typeof document === 'undefined') return;
      var canvas = document.getElementById('canvas');
      // The keys are said on the page's first focus; a canvas already focused hears them as soon
      // as the game gives them (spindle_page_speech).
      if (canvas) canvas.addEventListener('focus', function () {
        if (spindleSpeech.helpSaid || !spindleSpeech.help) return;
        spindleSpeech.helpDue = true;
        spindleSpeech.say('');
      });
    },
    say: function (text) {
      var region = document.getElementById('announcer');
      if (!region) return;
      if (spindleSpeech.helpDue) {
        text = text ? text + spindleSpeech.joint + spindleSpeech.help : spindleSpeech.help;
        spindleSpeech.helpDue = false;
        spindleSpeech.helpSaid = true;
      }
      // A reader speaks a live region when its text changes: emptied first and filled a moment
      // later, the same line twice in a row is spoken twice. A newer line replaces one still waiting.
      clearTimeout(spindleSpeech.timer);
      region.textContent = '';
      spindleSpeech.timer = setTimeout(function () { region.textContent = text; }, 100);
    },
  },

  spindle_announce__deps: ['$spindleSpeech'],
  spindle_announce__sig: 'vi',
  spindle_announce: function (text) {
    if (typeof document === 'undefined') return;
    spindleSpeech.say(UTF8ToString(text));
  },

  spindle_page_speech__deps: ['$spindleSpeech'],
  spindle_page_speech__sig: 'viiii',
  spindle_page_speech: function (lang, label, help, joint) {
    if (typeof document === 'undefined') return;
    // The reader picks its voice by the page's language.
    document.documentElement.lang = UTF8ToString(lang);
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.setAttribute('aria-label', UTF8ToString(label));
    spindleSpeech.help = UTF8ToString(help);
    spindleSpeech.joint = UTF8ToString(joint);
    if (spindleSpeech.helpSaid || !canvas || document.activeElement !== canvas) return;
    // Said with the first line the game says (the screen that opens), or alone if none comes soon.
    spindleSpeech.helpDue = true;
    setTimeout(function () { if (spindleSpeech.helpDue) spindleSpeech.say(''); }, 1000);
  },
});
