// Where the checkout is, for the tests and benchmarks that read its files, run by ctest or by hand.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// SPINDLE_SOURCE_DIR when the environment sets it (another checkout), else the one this program
// was built from, so a test program finds the shipped files from whatever folder it is started in.
inline std::filesystem::path SourceDir() {
    const char* dir = std::getenv("SPINDLE_SOURCE_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(SPINDLE_CHECKOUT_DIR);
}

// The shipped asset root.
inline std::string AssetRoot() { return (SourceDir() / "assets").string(); }

}  // namespace testsupport
