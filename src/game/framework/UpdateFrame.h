// Sets the target frame rate and, if asked, counts frames per second of real time and shows them in a
// corner of the screen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class UpdateFrame : public engine::Component {
public:
    static constexpr float fpsMeasurePeriod = 0.5f;
    static constexpr const char* display = "{0}";

    // Settings "FPS" (target frame rate) and "showFPS".
    void Load(engine::PropReader& props) override;
    void Awake() override;
    void Update() override;

    static constexpr int kCounterSortingOrder = 32500;  // above the screens and the ads
    static constexpr const char* kCounterName = "FpsCounter";

    int32_t CurrentFps() const { return m_CurrentFps; }
    // The counter's text as shown.
    std::string Text() const;
    // The line under it: frames drawn and skipped a second over the same period.
    std::string DrawnText() const;

    int32_t FPS = 60;
    bool showFPS = false;

private:
    int32_t m_FpsAccumulator = 0;
    double m_FpsNextPeriod = 0.0;
    int32_t m_CurrentFps = 0;
    engine::Ref<engine::Text> m_Text;  // the counter's label, made on a canvas of its own when shown
    engine::Ref<engine::Text> m_DrawnText;
    int64_t m_DrawnAtPeriod = 0;
    int64_t m_SkippedAtPeriod = 0;
};
