// Small files that must survive a crash or a power cut whole: written to a temporary name, synced,
// renamed over the old one, the folder synced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DurableFile {
public:
    // Replaces `path` with `bytes` so that a reader sees either the old file or the new one, never
    // a part. False with `why` set when any step failed; the old file is then left as it was.
    static bool Replace(const std::string& path, std::string_view bytes, std::string& why);
    // The whole file; nullopt when it is absent (`why` empty) or cannot be read (`why` set).
    static std::optional<std::string> Read(const std::string& path, std::string& why);
    // Forces what has been written to `path`, and its name in its folder, to the disk.
    static bool Sync(const std::string& path, std::string& why);
};

}  // namespace engine
