// One tab plays and writes the save: the one holding the Web Lock named for it. Another tab draws
// the game under its notice and writes nothing until the player takes the save there: the holder
// writes what it has and lets go, the taker reloads to start from what is saved.
mergeInto(LibraryManager.library, {
  // The lock's name and channel once this tab has asked for the lock, with the lock's release
  // while it holds it; null in a browser without Web Locks.
  $spindleSave: null,

  spindle_claim_save__deps: ['$spindleSave', 'spindle_save_claimed', 'spindle_save_asked', 'spindle_save_lost'],
  spindle_claim_save__sig: 'v',
  spindle_claim_save: function () {
    var name = 'spindle-save';
    if (!navigator.locks || typeof BroadcastChannel === 'undefined') return _spindle_save_claimed(1);
    var take = sessionStorage.getItem('spindle-take-save') === '1';
    sessionStorage.removeItem('spindle-take-save');
    var channel = new BroadcastChannel(name);
    spindleSave = { name: name, channel: channel, release: null };
    channel.onmessage = function (e) {
      if (e.data === 'take' && spindleSave.release) _spindle_save_asked();
    };
    navigator.locks.request(name, take ? { steal: true } : { ifAvailable: true }, function (lock) {
      if (!lock) return _spindle_save_claimed(0);
      _spindle_save_claimed(1);
      return new Promise(function (release) { spindleSave.release = release; });
    }).catch(function () {
      // Taken by a tab that would not wait any longer.
      spindleSave.release = null;
      _spindle_save_lost();
    });
  },

  spindle_release_save__deps: ['$spindleSave'],
  spindle_release_save__sig: 'v',
  spindle_release_save: function () {
    var save = spindleSave;
    var release = save && save.release;
    if (save) save.release = null;
    if (release) release();
  },

  spindle_take_save__deps: ['$spindleSave'],
  spindle_take_save__sig: 'v',
  spindle_take_save: function () {
    var save = spindleSave;
    // Without Web Locks no tab holds the save to ask: the reload loads what is saved now.
    if (!save) return location.reload();
    var reload = function () {
      sessionStorage.setItem('spindle-take-save', '1');
      location.reload();
    };
    save.channel.postMessage('take');
    // A holder that does not let go in time (a frozen background tab) is overruled by the reload.
    var timer = setTimeout(reload, 3000);
    navigator.locks.request(save.name, function () { clearTimeout(timer); reload(); });
  },
});
