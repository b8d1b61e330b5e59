// The engine's log: one line per entry with its level, to every installed sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Sinks are identified by the id returned here so that scoped users can remove their own.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Standard error is a sink like any other; tests switch it off to keep their output readable.
    static void SetStderr(bool on);
    // Appends to a file; an empty path closes it. Past kMaxFileBytes the file is renamed
    // "<path>.1" (one old file is kept) and a new one begun. While the disk is short of room
    // (`DiskSpace::Short`, or a line that failed for a full disk) the file is not written; the
    // other sinks still get every line.
    static bool SetFile(const std::string& path);
    static constexpr long kMaxFileBytes = 4L * 1024 * 1024;
    // One entry's text is cut to this many bytes and "... (N more bytes)", so that no single line
    // can carry the file past kMaxFileBytes.
    static constexpr size_t kMaxLineBytes = 8 * 1024;
    // Protobuf's own messages (parse errors and the like) become entries of this log.
    static void RouteProtobufLog();

    static char LevelLetter(LogLevel level);
};

}  // namespace engine
