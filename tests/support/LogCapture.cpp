// The log capture: a sink that keeps every entry.
#include "support/LogCapture.h"

namespace engine {

// Registers a sink with the log on construction and removes it by id on destruction; entries
// arriving in between are copied into a vector that the queries scan from the oldest. The sink
// captures this, so it must be gone before the object is.
LogCapture::LogCapture() {
    id_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text == text) return true;
    return false;
}

// Matches a substring at any level, where Contains wants the whole text.
bool LogCapture::ContainsText(std::string_view text) const {
    for (const auto& e : entries_)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level;
    return n;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.level == level) out.push_back(e.text);
    return out;
}

}  // namespace engine
