// IndexedDB write-back of the data folder through emscripten's IDBFS.
#include "app/web/IdbfsFolder.h"

#include <emscripten.h>

#include "engine/platform/Log.h"

namespace {

constexpr int kRetryMs = 2000;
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

EM_JS(void, spindle_idbfs_sync, (const char* path, int populate), {
    var folder = UTF8ToString(path);
    if (populate) FS.mount(IDBFS, {}, folder);
    FS.syncfs(!!populate, function(err) {
        var text = err ? String(err.message || err) + (err.errno !== undefined ? " (errno " + err.errno + ")" : "") : "";
        var size = lengthBytesUTF8(text) + 1;
        var buf = _malloc(size);
        stringToUTF8(text, buf, size);
        _spindle_idbfs_synced(populate, err ? 0 : 1, err && err.errno !== undefined ? err.errno : 0, buf);
        _free(buf);
    });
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
    spindle_idbfs_sync(path.c_str(), 1);
}

void IdbfsFolder::Persist() {
    SyncState& s = State();
    if (MountPath().empty()) return;
    if (s.writing || s.retrying) {
        s.again = true;
        return;
    }
    StartWrite();
}

bool IdbfsFolder::Busy() {
    const SyncState& s = State();
    return s.writing || s.retrying || s.again;
}

void IdbfsFolder::StartWrite() {
    SyncState& s = State();
    s.writing = true;
    s.again = false;
    spindle_idbfs_sync(MountPath().c_str(), 0);
}

void IdbfsFolder::OnSynced(bool populate, bool ok, int errnoValue, const std::string& error) {
    SyncState& s = State();
    if (populate) {
        if (!ok) engine::Log::Error("cannot load the saved data from IndexedDB: " + error);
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
        engine::Log::Error("cannot write the saved data to IndexedDB (try " + std::to_string(s.failures) +
                           "): " + error + "; trying again in " + std::to_string(kRetryMs / 1000) + " s");
        s.retrying = true;
        emscripten_async_call(
            [](void*) {
                State().retrying = false;
                StartWrite();
            },
            nullptr, kRetryMs);
        return;
    }
    if (s.failures > 0) engine::Log::Info("saved data written to IndexedDB after " + std::to_string(s.failures) + " failed tries");
    s.failures = 0;
    if (s.again) StartWrite();
}
