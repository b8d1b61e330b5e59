// The data folder's IndexedDB side for IdbfsFolder.cpp: IDBFS loads the folder, and the write-back
// is the game's own (see spindle_idbfs_sync). What comes of a sync goes back to C++ through
// spindle_idbfs_synced and spindle_idbfs_newer.
mergeInto(LibraryManager.library, {
  spindle_idbfs_available__sig: 'i',
  spindle_idbfs_available: function () {
    return (typeof indexedDB !== 'undefined' && typeof IDBFS !== 'undefined') ? 1 : 0;
  },

  spindle_idbfs_sync__deps: ['$FS', '$IDBFS', 'malloc', 'free', 'spindle_idbfs_synced', 'spindle_idbfs_newer',
                             'spindle_idbfs_generation'],
  spindle_idbfs_sync__sig: 'viii',
  spindle_idbfs_sync: function (path, populate, keepStored) {
    var folder = UTF8ToString(path);
    var told = false;
    var done = function (err) {
      if (told) return;
      told = true;
      var text = err ? String(err.message || err) + (err.errno !== undefined ? " (errno " + err.errno + ")" : "") : "";
      var size = lengthBytesUTF8(text) + 1;
      var buf = _malloc(size);
      stringToUTF8(text, buf, size);
      _spindle_idbfs_synced(populate, err ? 0 : 1, buf);
      _free(buf);
    };
    if (populate) {
      FS.mount(IDBFS, {}, folder);
      return FS.syncfs(true, done);
    }
    // The write-back is one IndexedDB transaction, which no other tab's can interleave with: what
    // IndexedDB holds is looked at and written over in it, the folder's files read from memory in
    // the same task as the save generation they hold. Beside the files (keyed by their paths) the
    // key "playerData.generation" holds the generation of the save last written: a bare number,
    // which IDBFS's index of timestamps leaves out, so it never becomes a file.
    IDBFS.getDB(folder, function (err, db) {
      if (err || !db) return done(err || new Error("IndexedDB cannot be opened"));
      try {
        var tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
        var files = tx.objectStore(IDBFS.DB_STORE_NAME);
        var failure = null, newer = null;
        var fail = function (e) {
          failure = e;
          try { tx.abort(); } catch (ended) { done(e); }
        };
        tx.oncomplete = function () {
          if (!newer) return done(null);
          if (told) return;
          told = true;
          _spindle_idbfs_newer(newer[0], newer[1]);
        };
        tx.onabort = function () { done(failure || tx.error || new Error("the write to IndexedDB was aborted")); };
        var stamp = files.get("playerData.generation");
        var stored = {};
        files.index("timestamp").openKeyCursor().onsuccess = function (e) {
          var cursor = e.target.result;
          if (cursor) {
            stored[cursor.primaryKey] = cursor.key.getTime();
            return cursor.continue();
          }
          try {
            // A folder that was never loaded would replace whatever IndexedDB holds: it goes
            // ahead only while IndexedDB holds nothing of it.
            if (keepStored && (stamp.result !== undefined || Object.keys(stored).length > 0))
              return fail(new Error("IndexedDB holds saved data that could not be read when the game started; it is not written over"));
            var kept = typeof stamp.result === "number" ? stamp.result : 0;
            var own = _spindle_idbfs_generation();
            if (kept > own) {
              newer = [kept, own];
              return;
            }
            IDBFS.getLocalSet({ mountpoint: folder }, function (err, local) {
              if (err) throw err;
              Object.keys(local.entries).sort().forEach(function (file) {
                if (stored[file] === local.entries[file].timestamp.getTime()) return;
                IDBFS.loadLocalEntry(file, function (err, entry) {
                  if (err) throw err;
                  files.put(entry, file);
                });
              });
              Object.keys(stored).forEach(function (file) { if (!(file in local.entries)) files.delete(file); });
            });
            files.put(own, "playerData.generation");
          } catch (e) { fail(e); }
        };
      } catch (e) { done(e); }
    });
  },
});
