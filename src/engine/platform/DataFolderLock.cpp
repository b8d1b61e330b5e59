// flock on the data folder's lock file.
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif

namespace engine {

DataFolderLock::Result DataFolderLock::Take(const std::string& dir, std::unique_ptr<DataFolderLock>& lock,
                                            std::string& why) {
#ifdef __EMSCRIPTEN__
    (void)dir;
    (void)why;
    lock.reset(new DataFolderLock(-1));
    return Result::Taken;
#else
    const std::string path = dir + "/" + kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    int openErr = fd < 0 ? errno : 0;
    // flock needs no write access: a lock file left read-only, or one on a read-only mount whose
    // folder another game writes through another path, still tells who holds the folder.
    if (fd < 0 && (openErr == EACCES || openErr == EROFS)) {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0 && errno != ENOENT) openErr = errno;
    }
    if (fd < 0) {
        why = "cannot open " + path + ": " + std::strerror(openErr);
        return Result::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = path + " is not a file";
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::Busy;
        why = "cannot lock " + path + ": " + std::strerror(err);
        return Result::Failed;
    }
    // Holding the lock is worth nothing to a game that cannot write the folder.
    if (::access(dir.c_str(), W_OK) != 0) {
        const int err = errno;
        ::close(fd);
        why = "cannot write the folder " + dir + ": " + std::strerror(err);
        return Result::Failed;
    }
    lock.reset(new DataFolderLock(fd));
    return Result::Taken;
#endif
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
