// Log sinks: standard error, an optional file, and whatever else is installed (tests' captures).
#include "engine/platform/Log.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/platform/DiskSpace.h"

#include <google/protobuf/stubs/logging.h>

namespace engine {
namespace {

struct LogState {
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool toStderr = true;
    FILE* file = nullptr;
    std::string path;
    long size = 0;
    // While the disk is short of room the file is not written, so that the room goes to the save.
    bool held = false;
    long heldLines = 0;
};

// Past the limit the file becomes "<path>.1" (replacing the older one) and a new one is begun.
void Rotate(LogState& s) {
    std::fclose(s.file);
    std::rename(s.path.c_str(), (s.path + ".1").c_str());
    // This may fail and leave the file null, which is why Write tests it again after rotating.
    s.file = std::fopen(s.path.c_str(), "w");
    s.size = 0;
}

void FromProtobuf(google::protobuf::LogLevel level, const char* filename, int line, const std::string& message) {
    using google::protobuf::LogLevel;
    const std::string text = "protobuf: " + message + " (" + (filename ? filename : "?") + ":" + std::to_string(line) + ")";
    switch (level) {
        case google::protobuf::LOGLEVEL_INFO: Log::Info(text); break;
        case google::protobuf::LOGLEVEL_WARNING: Log::Warning(text); break;
        // Takes protobuf's ERROR and FATAL alike.
        default: Log::Error(text); break;
    }
}

LogState& State() {
    // Built on the first call, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

}  // namespace

char Log::LevelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return 'I';
        case LogLevel::Warning: return 'W';
        case LogLevel::Error: return 'E';
    }
    return '?';
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

namespace {

// The text cut to kMaxLineBytes at a character's start, with what was cut said at its end.
std::string_view Bounded(std::string_view text, std::string& buffer) {
    // Short text is returned without a copy; cut text is a view into buffer, which must outlive
    // the result.
    if (text.size() <= Log::kMaxLineBytes) return text;
    // If byte 8192 is the third byte of a character, keep steps back to 8190, and a text of 10000
    // bytes ends with "... (1810 more bytes)".
    size_t keep = Log::kMaxLineBytes;
    while (keep > 0 && (uint8_t(text[keep]) & 0xC0) == 0x80) --keep;
    buffer.assign(text.substr(0, keep));
    buffer += "... (" + std::to_string(text.size() - keep) + " more bytes)";
    return buffer;
}

}  // namespace

namespace {

void Emit(LogState& s, LogLevel level, std::string_view text, bool toFile) {
    const char letter = Log::LevelLetter(level);
    if (s.toStderr) std::fprintf(stderr, "%c %.*s\n", letter, int(text.size()), text.data());
    if (s.file && toFile) {
        // Rotated before the line that would pass the limit, so the file never does.
        if (s.size + long(text.size()) + 3 > Log::kMaxFileBytes) Rotate(s);
        if (s.file) {
            const int n = std::fprintf(s.file, "%c %.*s\n", letter, int(text.size()), text.data());
            const bool flushed = std::fflush(s.file) == 0;
            if (n > 0 && flushed) s.size += n;
            if ((n < 0 || !flushed) && DiskSpace::IsFullErrno(errno)) DiskSpace::ReportFull();
            std::clearerr(s.file);
        }
    }
    if (s.sinks.empty()) return;
    LogEntry entry{level, std::string(text)};
    // A sink may remove itself while being called; walk a copy of the ids.
    std::vector<int> ids;
    for (auto& [id, sink] : s.sinks) ids.push_back(id);
    for (int id : ids) {
        auto it = s.sinks.find(id);
        if (it != s.sinks.end()) it->second(entry);
    }
}

// The file stops when the disk becomes short of room, with a last line that says so if it fits,
// and goes on when there is room again with a line that counts what it missed.
void HoldOrResumeFile(LogState& s) {
    const bool shortOfRoom = DiskSpace::Short();
    if (shortOfRoom == s.held) return;
    if (shortOfRoom) {
        Emit(s, LogLevel::Warning,
             "log file " + s.path + " stops here while the disk is short of room; standard error still gets every line",
             true);
        s.held = true;
        s.heldLines = 0;
    } else {
        s.held = false;
        Emit(s, LogLevel::Info,
             "log file " + s.path + " goes on: " + std::to_string(s.heldLines) +
                 " lines were left out while the disk was short of room",
             true);
    }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view whole) {
    LogState& s = State();
    std::string cut;
    const std::string_view text = Bounded(whole, cut);
    if (s.file) HoldOrResumeFile(s);
    if (s.held) ++s.heldLines;
    Emit(s, level, text, !s.held);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Ids are not reused, so removing one twice cannot take away a sink added later.
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

void Log::SetStderr(bool on) { State().toStderr = on; }

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    s.path = path;
    s.size = 0;
    s.held = false;
    s.heldLines = 0;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    if (s.file) {
        std::fseek(s.file, 0, SEEK_END);
        s.size = std::ftell(s.file);
    }
    return s.file != nullptr;
}

void Log::RouteProtobufLog() { google::protobuf::SetLogHandler(&FromProtobuf); }

}  // namespace engine
