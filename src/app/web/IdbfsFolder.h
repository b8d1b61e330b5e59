// The data folder on the browser's IndexedDB: loaded before the game starts, written back after
// each change; a failed write is logged and tried again.
#pragma once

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
    // True while a write is running or waiting to be retried (what the browser test waits out).
    static bool Busy();

    // Called from the page's script when a write or the load ends.
    static void OnSynced(bool populate, bool ok, int errnoValue, const std::string& error);

private:
    static void StartWrite();
};
