// Whether the disk under the data folder is short of room. The saved game comes first: a write
// that fails for a full disk raises the state until the store next commits, and so does free room
// below kReserveBytes whenever it is measured (until it is back to kRoomBytes, so that a few pages
// given back do not start everything again); the writers that matter less (analytics rows, the
// log file) read it and stop writing while it is raised, so that the room left, or freed, goes to
// the save.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class DiskSpace {
public:
    // Room kept for the saved game: a commit and the second copy take a few pages each.
    static constexpr uint64_t kReserveBytes = 64 * 1024;
    static constexpr uint64_t kRoomBytes = 2 * kReserveBytes;

    static bool Short();
    // A write failed because the disk is full: short until a store's commit works again.
    static void ReportFull();
    // A store's commit worked: the full report is over; the room is measured on `folder` as well.
    static void ReportSaved(const std::string& folder);
    // Reads the free room of `folder`'s file system: short below kReserveBytes, and again free of
    // it from kRoomBytes. A folder whose room cannot be read counts as having enough.
    static void Measure(const std::string& folder);

    // The system errors of a full disk: no space left, or the user's quota used up.
    static bool IsFullErrno(int error);
};

}  // namespace engine
