// IndexedDB write-back of the data folder through emscripten's IDBFS.
#include "app/web/IdbfsFolder.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/platform/Log.h"

namespace {

// Storage that keeps refusing (site data blocked, a private window's quota, a full disk) is asked
// again less and less often, each try one line in the console.
constexpr int kFirstRetryMs = 2000;
constexpr int kLongestRetryMs = 60000;
// emscripten's ENOENT: a file of the folder was gone by the time the write-back read it (a journal
// SQLite deleted as it committed, between the write-back's listing and its reading).
constexpr int kNoSuchFile = 44;
constexpr int kVanishedRewrites = 8;

struct SyncState {
    std::function<void(bool)> loaded;
    bool writing = false;
    bool again = false;     // a change came in while writing
    bool retrying = false;  // a failed write waits for its retry
    int failures = 0;
    int vanished = 0;       // write-backs in a row that met a file just deleted
    bool loadFailed = false;  // what IndexedDB holds was never read into the folder
    bool mayWrite = true;     // false while another tab holds the save
    std::function<void()> handedOver;  // runs once the last write before a hand-over is done
    std::string error;        // why the folder is not in IndexedDB now; empty while it is
};

SyncState& State() {
    static SyncState s;
    return s;
}

}  // namespace

// clang-format off
EM_JS(int, spindle_idbfs_available, (), {
    return (typeof indexedDB !== 'undefined' && typeof IDBFS !== 'undefined') ? 1 : 0;
});

EM_JS(void, spindle_idbfs_sync, (const char* path, int populate, int keepStored), {
    var folder = UTF8ToString(path);
    if (populate) FS.mount(IDBFS, {}, folder);
    var done = function(err) {
        var text = err ? String(err.message || err) + (err.errno !== undefined ? " (errno " + err.errno + ")" : "") : "";
        var size = lengthBytesUTF8(text) + 1;
        var buf = _malloc(size);
        stringToUTF8(text, buf, size);
        _spindle_idbfs_synced(populate, err ? 0 : 1, err && err.errno !== undefined ? err.errno : 0, buf);
        _free(buf);
    };
    var sync = function() { FS.syncfs(!!populate, done); };
    if (!keepStored) return sync();
    // The folder was never loaded: a write-back would replace whatever IndexedDB holds with this
    // session's folder. It goes ahead only while IndexedDB holds nothing of it.
    try {
        var open = indexedDB.open(folder);
        open.onerror = function() { done(open.error || new Error("IndexedDB cannot be opened")); };
        open.onsuccess = function() {
            var db = open.result;
            var empty = !db.objectStoreNames.contains("FILE_DATA");
            var finish = function(isEmpty) {
                db.close();
                if (isEmpty) sync();
                else done(new Error("IndexedDB holds saved data that could not be read when the game started; it is not written over"));
            };
            if (empty) return finish(true);
            var count = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").count();
            count.onsuccess = function() { finish(count.result === 0); };
            count.onerror = function() { db.close(); done(count.error); };
        };
    } catch (e) { done(e); }
});
// clang-format on

namespace {
std::string& MountPath() {
    static std::string path;
    return path;
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void spindle_idbfs_synced(int populate, int ok, int errnoValue, const char* error) {
    IdbfsFolder::OnSynced(populate != 0, ok != 0, errnoValue, error ? error : "");
}

bool IdbfsFolder::Available() { return spindle_idbfs_available() != 0; }

void IdbfsFolder::MountAndLoad(const std::string& path, std::function<void(bool)> loaded) {
    MountPath() = path;
    State().loaded = std::move(loaded);
    spindle_idbfs_sync(path.c_str(), 1, 0);
}

void IdbfsFolder::SetWriting(bool on) { State().mayWrite = on; }

void IdbfsFolder::HandOver(std::function<void()> done) {
    SyncState& s = State();
    s.handedOver = std::move(done);
    // A write waiting for its retry cannot be hurried: what failed to be written is lost either way.
    if (!s.writing) FinishHandOver();
}

void IdbfsFolder::FinishHandOver() {
    SyncState& s = State();
    s.mayWrite = false;
    s.again = false;
    if (auto done = std::move(s.handedOver)) done();
}

void IdbfsFolder::Persist() {
    SyncState& s = State();
    if (MountPath().empty() || !s.mayWrite) return;
    if (s.writing || s.retrying) {
        s.again = true;
        return;
    }
    StartWrite();
}

std::string IdbfsFolder::Error() { return State().error; }

bool IdbfsFolder::Busy() {
    const SyncState& s = State();
    return s.writing || s.retrying || s.again;
}

void IdbfsFolder::StartWrite() {
    SyncState& s = State();
    s.writing = true;
    s.again = false;
    spindle_idbfs_sync(MountPath().c_str(), 0, s.loadFailed ? 1 : 0);
}

void IdbfsFolder::OnSynced(bool populate, bool ok, int errnoValue, const std::string& error) {
    SyncState& s = State();
    if (populate) {
        if (!ok) {
            engine::Log::Error("cannot load the saved data from IndexedDB: " + error);
            s.loadFailed = true;
            s.error = error;
        }
        if (auto loaded = std::move(s.loaded)) loaded(ok);
        return;
    }
    s.writing = false;
    // The folder changed under the write-back: nothing failed, it is written again as it now stands.
    if (!ok && errnoValue == kNoSuchFile && s.vanished < kVanishedRewrites) {
        ++s.vanished;
        StartWrite();
        return;
    }
    s.vanished = 0;
    if (!ok) {
        ++s.failures;
        s.error = error;
        const int wait = std::min(kLongestRetryMs, kFirstRetryMs << std::min(s.failures - 1, 5));
        engine::Log::Error("cannot write the saved data to IndexedDB (try " + std::to_string(s.failures) +
                           "): " + error + "; trying again in " + std::to_string(wait / 1000) + " s");
        // The tab taking over loads what IndexedDB holds now: a retry here could only write over it.
        if (s.handedOver) return FinishHandOver();
        s.retrying = true;
        emscripten_async_call(
            [](void*) {
                State().retrying = false;
                if (State().mayWrite) StartWrite();
            },
            nullptr, wait);
        return;
    }
    if (s.failures > 0) engine::Log::Info("saved data written to IndexedDB after " + std::to_string(s.failures) + " failed tries");
    s.failures = 0;
    s.loadFailed = false;
    s.error.clear();
    if (s.again) StartWrite();
    else if (s.handedOver) FinishHandOver();
}
