// The process's one view of the data folder's free room.
#include "engine/platform/DiskSpace.h"

#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>

namespace engine {

namespace {
// Atomics: the log reads the state from whichever thread writes a line.
std::atomic<bool> fullReported{false};
std::atomic<bool> belowReserve{false};
}  // namespace

bool DiskSpace::Short() { return fullReported.load() || belowReserve.load(); }

void DiskSpace::ReportFull() { fullReported = true; }

void DiskSpace::ReportSaved(const std::string& folder) {
    fullReported = false;
    Measure(folder);
}

void DiskSpace::Measure(const std::string& folder) {
    struct statvfs fs {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &fs) != 0) {
        belowReserve = false;
        return;
    }
    const uint64_t free = uint64_t(fs.f_bavail) * uint64_t(fs.f_frsize ? fs.f_frsize : fs.f_bsize);
    belowReserve = free < (belowReserve ? kRoomBytes : kReserveBytes);
}

bool DiskSpace::IsFullErrno(int error) {
#ifdef EDQUOT
    if (error == EDQUOT) return true;
#endif
    return error == ENOSPC;
}

}  // namespace engine
