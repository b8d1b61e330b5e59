// flock on the data folder's lock file.
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif

namespace engine {

// Claims a data folder by locking a file in it and keeping the descriptor open inside the returned
// object, whose destructor closes it and so lets the lock go. The file stays behind, so its
// presence alone does not mean the folder is in use. errno is saved before close, which may
// overwrite it.
DataFolderLock::Result DataFolderLock::Take(const std::string& dir, std::unique_ptr<DataFolderLock>& lock,
                                            std::string& why) {
#ifdef __EMSCRIPTEN__
    (void)dir;
    (void)why;
    lock.reset(new DataFolderLock(-1));
    return Result::Taken;
#else
    const std::string path = dir + "/" + kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::Busy;
        why = "cannot lock " + path + ": " + std::strerror(err);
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
