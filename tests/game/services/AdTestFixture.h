// A headless runtime with the scriptable ad service, an analytics recorder and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "support/AnalyticsRecorder.h"
#include "support/FakeAdService.h"
#include "support/LogCapture.h"
#include "support/ScopedAdService.h"

using Kind = engine::FakeAdService::CallKind;

class AdTest : public ::testing::Test {
protected:
    AdTest() : scoped(ads) {
        engine::Log::SetStderr(false);
        engine::Random::Shared().Seed(7);
        engine::Platform::SetPlatform(engine::RuntimePlatform::Other);
        engine::AnalyticsService::SetCurrent(&analytics);
    }
    ~AdTest() override {
        engine::AnalyticsService::SetCurrent(nullptr);
        engine::Platform::SetPlatform(engine::RuntimePlatform::Other);
        engine::Log::SetStderr(true);
    }

    template <class T>
    T* Make(const char* name) {
        auto* go = engine::GameObject::Create(name);
        T* c = go->AddComponent<T>();
        rt.StepFrames(1);  // Start
        return c;
    }

    // Steps 60 fps frames until `done` holds; returns the real seconds that took, or -1 after `limit`.
    double SecondsUntil(const std::function<bool()>& done, double limit = 200.0) {
        const double start = rt.time().RealTime();
        while (!done()) {
            if (rt.time().RealTime() - start > limit) return -1.0;
            rt.StepFrames(1);
        }
        return rt.time().RealTime() - start;
    }

    engine::Runtime rt;
    engine::FakeAdService ads;
    engine::ScopedAdService scoped;
    engine::AnalyticsRecorder analytics;
    engine::LogCapture log;
};

// Delays between failures and the next attempt: 1 s doubling to 64 s, then staying there.
inline double ExpectedBackoff(int failures) {
    double d = 1.0;
    for (int i = 1; i < failures && d < 64.0; ++i) d *= 2.0;
    return d;
}

// A measured delay lies within the jitter around the schedule (one frame late at most).
#define EXPECT_BACKOFF(measured, failures)                                  \
    do {                                                                    \
        const double expected_ = ExpectedBackoff(failures);                 \
        EXPECT_GE((measured), expected_ * 0.9 - 1e-9) << "after " << (failures) << " failures"; \
        EXPECT_LE((measured), expected_ * 1.1 + 1.0 / 60 + 1e-9) << "after " << (failures) << " failures"; \
    } while (0)
