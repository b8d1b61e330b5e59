// A fuzz target's own folder in memory (/dev/shm where there is one), removed when the process ends:
// the code under test reads real files, and a fuzzer should not wear out a disk.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// One folder a process: the name of the first call is the one kept.
inline const std::filesystem::path& ScratchDir(const char* name) {
    namespace fs = std::filesystem;
    static const fs::path dir = [name] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / (std::string(name) + "-" + std::to_string(::getpid()));
    }();
    // Registered once the path exists, so it runs before the path is destroyed.
    static const bool cleanup = (std::atexit([] {
                                     std::error_code ignored;
                                     fs::remove_all(dir, ignored);
                                 }),
                                 true);
    (void)cleanup;
    return dir;
}
