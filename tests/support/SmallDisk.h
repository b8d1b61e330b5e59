// A small disk of its own for a test: a tmpfs of a given size mounted on a fresh folder in a child
// process's own mount namespace (made through a user namespace when the tests do not run as root),
// so that a full disk is real (ENOSPC) and nothing else on the machine sees it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace testsupport {

struct SmallDiskRun {
    // Empty when the disk was made and `body` ran; else why no small disk could be made here.
    std::string unavailable;
    // What `body` reported through its `figure` callback, by name.
    std::map<std::string, std::string> figures;
    // The child's exit status as waitpid gives it; anything but a clean exit is a fault in `body`.
    int status = 0;
    bool Exited() const;

    long long Number(const std::string& name) const;
    const std::string& Text(const std::string& name) const;
};

using Figure = std::function<void(const std::string& name, const std::string& value)>;

// Forks; the child mounts a tmpfs of `bytes` on `dir` (created if need be) and runs body(dir,
// figure), then exits. The child has no test framework of its own: `body` reports what it found and
// the caller checks it; an exception it throws ends the child with status 1 and figure "exception".
SmallDiskRun RunOnSmallDisk(const std::filesystem::path& dir, size_t bytes,
                            const std::function<void(const std::filesystem::path&, const Figure&)>& body);

// Free bytes of the file system under `path` (0 when it cannot be read).
unsigned long long FreeBytes(const std::filesystem::path& path);
// Writes zeros to `path` until the disk is full; the bytes it could write.
unsigned long long FillDisk(const std::filesystem::path& path);

}  // namespace testsupport
