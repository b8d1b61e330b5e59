// Whole-file replacement by write, fsync and rename.
#include "engine/store/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

std::string Failed(const std::string& step, const std::string& path) { return std::string(step) + " " + path + ": " + std::strerror(errno); }

#ifndef __EMSCRIPTEN__
// Forces what is written to the file or folder at `path` (opened with `flags`) to the disk.
bool SyncOpened(const std::string& path, int flags, const std::string& what, std::string& why) {
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        why = Failed("cannot open " + what, path);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok) why = Failed("cannot sync " + what, path);
    ::close(fd);
    return ok;
}
#endif

// The rename itself lives in the folder's own data. The browser's file system keeps folders in
// memory and writes them back as a whole, so there is nothing to sync there.
bool SyncFolderOf(const std::string& path, std::string& why) {
#ifdef __EMSCRIPTEN__
    (void)path;
    (void)why;
    return true;
#else
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    return SyncOpened(dir, O_RDONLY | O_DIRECTORY, "the folder", why);
#endif
}

}  // namespace

bool DurableFile::Replace(const std::string& path, std::string_view bytes, std::string& why) {
#ifdef __EMSCRIPTEN__
    // The browser's files live in memory and reach IndexedDB only through the page's write-back,
    // which copies the folder as it stands in one transaction: there is no disk whose crash a
    // rename would guard against.
    const std::string temp = path;
#else
    const std::string temp = path + ".tmp";
#endif
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        why = Failed("cannot create", temp);
        return false;
    }
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = Failed("cannot write", temp);
            ok = false;
        } else {
            done += size_t(n);
        }
    }
    if (ok && ::fsync(fd) != 0) {
        why = Failed("cannot sync", temp);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        why = Failed("cannot close", temp);
        ok = false;
    }
    if (ok && temp != path && ::rename(temp.c_str(), path.c_str()) != 0) {
        why = Failed("cannot rename " + temp + " to", path);
        ok = false;
    }
    if (!ok) {
        if (temp != path) ::unlink(temp.c_str());
        return false;
    }
    return SyncFolderOf(path, why);
}

std::optional<std::string> DurableFile::Read(const std::string& path, std::string& why) {
    why.clear();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        if (errno != ENOENT) why = Failed("cannot open", path);
        return std::nullopt;
    }
    std::string out;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = Failed("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    return out;
}

bool DurableFile::Sync(const std::string& path, std::string& why) {
#ifdef __EMSCRIPTEN__
    (void)path;
    (void)why;
    return true;
#else
    return SyncOpened(path, O_RDONLY, "the file", why) && SyncFolderOf(path, why);
#endif
}

}  // namespace engine
