// A run of failing writes told as one episode: once when it starts (and once per new cause), once
// when it ends with how many writes failed, and not again in between.
#pragma once

#include <set>
#include <string>

namespace engine {

class FailureEpisode {
public:
    // `what` names the write in the log lines, after "cannot": "save to /data/save.db".
    explicit FailureEpisode(std::string what) : what_(std::move(what)) {}
    ~FailureEpisode();
    FailureEpisode(const FailureEpisode&) = delete;
    FailureEpisode& operator=(const FailureEpisode&) = delete;

    // A write failed; `consequence` ends the line that opens the episode.
    void Failed(const std::string& cause, const std::string& consequence);
    // A write worked; true when that ended an episode.
    bool Succeeded();
    bool Failing() const { return failures_ > 0; }

private:
    std::string what_;
    std::set<std::string> causes_;
    int failures_ = 0;
};

}  // namespace engine
