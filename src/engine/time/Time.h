// The runtime's clocks: real time, game time (real time × time scale, at most a short step per
// frame), frame counter, target rate.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // The most game time one frame may carry: after a stall the game runs on from where it was,
    // a frame at a time, instead of every animation jumping across the gap.
    static constexpr double kMaxGameStep = 0.05;
    // A device that is slow all the time (every frame of the last second over kMaxGameStep) is no
    // stall: its frames may carry up to this much, so that down to 10 frames a second a move takes
    // as long as it does at 60 instead of playing in slow motion.
    static constexpr double kMaxSlowGameStep = 0.1;
    static constexpr double kSlowRunSeconds = 1.0;

    // Seconds since the runtime started.
    double RealTime() const { return realTime_; }
    double GameTime() const { return gameTime_; }
    double GameTimeMs() const { return gameTime_ * 1000.0; }
    float DeltaTime() const { return float(deltaTime_); }
    float UnscaledDeltaTime() const { return float(unscaledDelta_); }
    int64_t FrameCount() const { return frameCount_; }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    // While paused the game clock stands still whatever the scale: the app is covered (a
    // full-screen ad), as a phone suspends an app behind another.
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // The next frame follows a sleep the loop took because nothing was due: no stall, it carries
    // all its real time, as the frames it stands for would have.
    void CarryNextStep() { carryNext_ = true; }

    // Called by the runtime at the start of every frame.
    void Advance(double realSeconds) {
        unscaledDelta_ = realSeconds;
        // Judged on the frames before this one, so a single long frame is always a stall.
        const double cap = carryNext_ ? realSeconds : longRunSeconds_ >= kSlowRunSeconds ? kMaxSlowGameStep : kMaxGameStep;
        longRunSeconds_ = realSeconds > kMaxGameStep && !carryNext_ ? longRunSeconds_ + realSeconds : 0.0;
        carryNext_ = false;
        deltaTime_ = paused_ ? 0.0 : (realSeconds < cap ? realSeconds : cap) * timeScale_;
        realTime_ += realSeconds;
        gameTime_ += deltaTime_;
        ++frameCount_;
    }

private:
    double realTime_ = 0.0;
    double gameTime_ = 0.0;
    double deltaTime_ = 0.0;
    double unscaledDelta_ = 0.0;
    double longRunSeconds_ = 0.0;  // real time of the unbroken run of long frames just before
    int64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    bool paused_ = false;
    bool carryNext_ = false;
    int targetFrameRate_ = 60;
};

}  // namespace engine
