// `spindle --export-progress` and `--import-progress CODE`: the progress code on a data folder's
// store, with no window and no game running. Each returns the process's exit code.
#pragma once

#include <cstdio>
#include <string>

namespace engine {
class KeyValueStore;
}

class ProgressCommand {
public:
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;   // nothing saved to export, or the store could not be written
    static constexpr int kRefused = 2;  // a code that is damaged, of another version or not a record

    // Prints the code on `out`, or why there is none on `err`.
    static int Export(const engine::KeyValueStore& store, std::FILE* out, std::FILE* err);
    // Checks the code and saves it in place of the record (the old one kept under
    // "playerData.replaced"); a refused code changes nothing.
    static int Import(engine::KeyValueStore& store, const std::string& code, std::FILE* out, std::FILE* err);
};
