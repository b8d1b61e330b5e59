// The data folder on the browser's IndexedDB: loaded before the game starts, written back after
// each change but never over a newer save; a failed write is logged and tried again, less often
// the longer it fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class IdbfsFolder {
public:
    // False where the page has no IndexedDB (node): the folder then lives in memory only.
    static bool Available();
    // Mounts IndexedDB at `path` and copies what it holds into the folder; `loaded` runs once that
    // is done (true), or failed (false, logged: the game then starts on an empty folder).
    static void MountAndLoad(const std::string& path, std::function<void(bool)> loaded);
    // Writes the folder back. Requests made while a write runs are folded into one more write.
    static void Persist();
    // The save generation the folder holds now (the store's "playerData.generation"). IndexedDB
    // keeps it beside the files it writes, and a write-back never replaces files kept with a
    // higher one: another tab saved later than this one.
    static void SetGeneration(uint64_t generation);
    static uint64_t Generation();
    // Runs once a write-back finds a newer save in IndexedDB; this tab has stopped writing then.
    static void SetOvertaken(std::function<void()> overtaken);
    // Whether this page may write the folder back at all (false while another tab holds the save).
    static void SetWriting(bool on);
    // Writes back what is pending, then stops writing and calls `done` (the save handed to another tab).
    static void HandOver(std::function<void()> done);
    // Why the folder is not kept in IndexedDB (its load or its last write failed); empty while it is.
    static std::string Error();
    // True while a write is running or waiting to be retried (what the browser test waits out).
    static bool Busy();

    // Called from the page's script when the load or a write ends, or a write finds a newer save.
    static void OnSynced(bool populate, bool ok, const std::string& error);
    static void OnNewerSaved(uint64_t stored, uint64_t own);

private:
    static void StartWrite();
    static void FinishHandOver();
};
