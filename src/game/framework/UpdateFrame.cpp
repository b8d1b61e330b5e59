// Frame-rate target and the twice-a-second frame counter.
#include "framework/UpdateFrame.h"

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"

void UpdateFrame::Load(engine::PropReader& props) {
    int fps = FPS;
    if (props.Int("FPS", fps)) FPS = fps;
    props.Bool("showFPS", showFPS);
}

void UpdateFrame::Awake() {
    engine::Runtime& rt = engine::Runtime::Current();
    rt.DontDestroyOnLoad(gameObject());
    rt.time().SetTargetFrameRate(FPS);
    if (showFPS) m_FpsNextPeriod = rt.time().RealTime() + fpsMeasurePeriod;
}

void UpdateFrame::Update() {
    if (!showFPS) return;
    ++m_FpsAccumulator;
    double now = engine::Runtime::Current().time().RealTime();
    if (now > m_FpsNextPeriod) {
        m_CurrentFps = static_cast<int32_t>(m_FpsAccumulator / fpsMeasurePeriod);
        m_FpsAccumulator = 0;
        m_FpsNextPeriod += fpsMeasurePeriod;
        // The display format is a bare "{0}": the number itself.
        m_Text = std::to_string(m_CurrentFps);
    }
}
