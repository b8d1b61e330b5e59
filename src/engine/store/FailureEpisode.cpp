// Episodes of failing writes in the log.
#include "engine/store/FailureEpisode.h"

#include "engine/platform/Log.h"

namespace engine {

namespace {
// Condenses a run of failures into a few log lines by counting every failure but logging a cause
// just the first time it appears. Succeeded, or the destructor if the run never ended, reports the
// total and the distinct causes.
std::string Causes(const std::set<std::string>& causes) {
    std::string out;
    for (const std::string& c : causes) out += (out.empty() ? "" : "; ") + c;
    return out;
}
}  // namespace

FailureEpisode::~FailureEpisode() {
    if (failures_ > 0)
        Log::Error("still unable to " + what_ + " at the end, after " + std::to_string(failures_) +
                   " failed attempts (" + Causes(causes_) + "); what changed since the first is not saved");
}

void FailureEpisode::Failed(const std::string& cause, const std::string& consequence) {
    ++failures_;
    // Failures with causes A, A, B log "cannot", nothing, then "still cannot", and leave failures_
    // at 3.
    if (!causes_.insert(cause).second) return;
    Log::Error(std::string(causes_.size() == 1 ? "cannot " : "still cannot ") + what_ + ": " + cause + "; " +
               consequence);
}

bool FailureEpisode::Succeeded() {
    if (failures_ == 0) return false;
    Log::Info("able to " + what_ + " again after " + std::to_string(failures_) + " failed attempts (" +
              Causes(causes_) + ")");
    failures_ = 0;
    causes_.clear();
    return true;
}

}  // namespace engine
