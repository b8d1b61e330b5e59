// One game at a time on a data folder: an advisory lock on "<folder>/spindle.lock", held for as
// long as the object lives and released by the system if the process dies.
#pragma once

#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "spindle.lock";

    enum class Result { Taken, Busy, Failed };
    // Takes the lock without waiting. Busy: another process holds it; Failed: the lock file cannot
    // be made or locked (a directory in its place), or the folder cannot be written (a read-only
    // mount, no write permission); `why` says why. A lock file that is only readable is still
    // locked. In the browser, whose tabs need a lock of their own, it is always taken.
    static Result Take(const std::string& dir, std::unique_ptr<DataFolderLock>& lock, std::string& why);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
