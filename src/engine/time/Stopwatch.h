// Measures work on the machine's monotonic clock, for budgets of CPU time inside one frame. Game
// logic never reads it: what happens and when comes from the game clock; this only decides how much
// of a long computation one frame may carry.
#pragma once

#include <chrono>

namespace engine {

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    void Restart() { start_ = std::chrono::steady_clock::now(); }
    double ElapsedMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
