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

struct SyncState {
    std::function<void(bool)> loaded;
    bool writing = false;
    bool again = false;     // a change came in while writing
    bool retrying = false;  // a failed write waits for its retry
    int failures = 0;
    uint64_t generation = 0;  // the save generation the folder holds
    bool loadFailed = false;  // what IndexedDB holds was never read into the folder
    bool mayWrite = true;     // false while another tab holds the save
    std::function<void()> handedOver;  // runs once the last write before a hand-over is done
    std::function<void()> overtaken;   // runs when IndexedDB turns out to hold a newer save
    std::string error;        // why the folder is not in IndexedDB now; empty while it is
};

SyncState& State() {
    static SyncState s;
    return s;
}

}  // namespace

// In idbfs-folder.js.
extern "C" int spindle_idbfs_available();
extern "C" void spindle_idbfs_sync(const char* path, int populate, int keepStored);

namespace {
std::string& MountPath() {
    static std::string path;
    return path;
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void spindle_idbfs_synced(int populate, int ok, const char* error) {
    IdbfsFolder::OnSynced(populate != 0, ok != 0, error ? error : "");
}

extern "C" EMSCRIPTEN_KEEPALIVE void spindle_idbfs_newer(double stored, double own) {
    IdbfsFolder::OnNewerSaved(uint64_t(stored), uint64_t(own));
}

extern "C" EMSCRIPTEN_KEEPALIVE double spindle_idbfs_generation() { return double(IdbfsFolder::Generation()); }

bool IdbfsFolder::Available() { return spindle_idbfs_available() != 0; }

void IdbfsFolder::MountAndLoad(const std::string& path, std::function<void(bool)> loaded) {
    MountPath() = path;
    State().loaded = std::move(loaded);
    spindle_idbfs_sync(path.c_str(), 1, 0);
}

void IdbfsFolder::SetGeneration(uint64_t generation) { State().generation = generation; }

uint64_t IdbfsFolder::Generation() { return State().generation; }

void IdbfsFolder::SetOvertaken(std::function<void()> overtaken) { State().overtaken = std::move(overtaken); }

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

void IdbfsFolder::OnSynced(bool populate, bool ok, const std::string& error) {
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

void IdbfsFolder::OnNewerSaved(uint64_t stored, uint64_t own) {
    SyncState& s = State();
    s.writing = false;
    // Trying again would meet the same newer save: this tab is done writing.
    s.mayWrite = false;
    s.again = false;
    engine::Log::Error("IndexedDB holds a newer save (generation " + std::to_string(stored) +
                       ") than this tab's (generation " + std::to_string(own) +
                       "), written by another tab; this tab writes nothing more");
    if (s.handedOver) return FinishHandOver();
    if (s.overtaken) s.overtaken();
}
