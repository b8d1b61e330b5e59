// Sets the target frame rate and, if asked, counts frames per second of real time for an on-screen counter.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

class UpdateFrame : public engine::Component {
public:
    static constexpr float fpsMeasurePeriod = 0.5f;
    static constexpr const char* display = "{0}";

    // Settings "FPS" (target frame rate) and "showFPS".
    void Load(engine::PropReader& props) override;
    void Awake() override;
    void Update() override;

    int32_t CurrentFps() const { return m_CurrentFps; }
    // The counter's text. There is no text label widget in the engine yet, so the text is kept here
    // for whatever draws it.
    const std::string& Text() const { return m_Text; }

    int32_t FPS = 60;
    bool showFPS = false;

private:
    int32_t m_FpsAccumulator = 0;
    double m_FpsNextPeriod = 0.0;
    int32_t m_CurrentFps = 0;
    std::string m_Text;
};
