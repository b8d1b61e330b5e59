// Frame-rate target and the twice-a-second frame counter.
#include "game/framework/UpdateFrame.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Awake applies the frame rate and, when the counter is on, builds its two labels and notes the
// runtime's frame totals. Update then counts its own calls and, at the end of each half-second
// period, turns the count and the growth of those totals into rates per second. The settings must
// be loaded before Awake, which reads both of them.
void UpdateFrame::Load(engine::PropReader& props) {
    int fps = FPS;
    if (props.Int("FPS", fps)) FPS = fps;
    props.Bool("showFPS", showFPS);
}

namespace {

// A label in the counter's top-left corner, `row` lines down.
engine::Text* CounterLabel(engine::GameObject* root, const char* name, int row) {
    engine::GameObject* label = engine::GameObject::Create(name, root);
    auto* rect = label->AddComponent<engine::RectTransform>();
    // Both anchors and the pivot sit at the top left, so the offset below is measured from that
    // corner and a negative y goes down.
    rect->SetAnchorMin(glm::vec2(0.0f, 1.0f));
    rect->SetAnchorMax(glm::vec2(0.0f, 1.0f));
    rect->SetPivot(glm::vec2(0.0f, 1.0f));
    rect->SetSizeDelta(glm::vec2(row == 0 ? 200.0f : 600.0f, 60.0f));
    // Row 0 starts 12 units below the top edge and row 1 at 12 + 50 = 62.
    rect->SetAnchoredPosition(glm::vec2(12.0f, -12.0f - 50.0f * float(row)));
    auto* text = label->AddComponent<engine::Text>();
    text->SetFontSize(40.0f);
    text->alignment = engine::Text::Align::UpperLeft;
    text->SetColor(glm::vec4(0.2f, 1.0f, 0.3f, 1.0f));
    text->effect = engine::Text::Effect::Outline;
    return text;
}

}  // namespace

void UpdateFrame::Awake() {
    engine::Runtime& rt = engine::Runtime::Current();
    rt.DontDestroyOnLoad(gameObject());
    rt.time().SetTargetFrameRate(FPS);
    // The target frame rate and the object's survival across scenes apply with or without the
    // counter; the rest is only for the display.
    if (!showFPS) return;
    m_FpsNextPeriod = rt.time().RealTime() + fpsMeasurePeriod;
    // A canvas of its own under this object, so the counter outlives every scene as this does.
    engine::GameObject* root = engine::GameObject::Create(kCounterName, gameObject());
    root->AddComponent<engine::Canvas>()->SetSortingOrder(kCounterSortingOrder);
    root->AddComponent<engine::RectTransform>()->SetStretch();
    m_Text = CounterLabel(root, "Text", 0);
    // Below it, how many of those frames were drawn: a still screen draws none.
    m_DrawnText = CounterLabel(root, "Drawn", 1);
    // Starting from the present totals keeps frames from before the counter existed out of its
    // first period.
    m_DrawnAtPeriod = rt.FramesDrawn();
    m_SkippedAtPeriod = rt.FramesSkipped();
}

std::string UpdateFrame::DrawnText() const {
    // Without a label the result is an empty string.
    const engine::Text* t = m_DrawnText.Get();
    return t ? t->text : std::string();
}

std::string UpdateFrame::Text() const {
    const engine::Text* t = m_Text.Get();
    return t ? t->text : std::string();
}

void UpdateFrame::Update() {
    if (!showFPS) return;
    ++m_FpsAccumulator;
    double now = engine::Runtime::Current().time().RealTime();
    engine::Runtime::Current().WakeAt(m_FpsNextPeriod);
    if (now > m_FpsNextPeriod) {
        // 30 updates in a period give 30 / 0.5 = 60, so the reading moves in steps of two.
        m_CurrentFps = static_cast<int32_t>(m_FpsAccumulator / fpsMeasurePeriod);
        m_FpsAccumulator = 0;
        // Stepping from the planned time rather than from now keeps the periods from drifting;
        // after a long stall, several updates in a row each close one period.
        m_FpsNextPeriod += fpsMeasurePeriod;
        // The display format is a bare "{0}": the number itself.
        if (engine::Text* t = m_Text.Get()) t->SetText(std::to_string(m_CurrentFps));
        engine::Runtime& rt = engine::Runtime::Current();
        const auto perSecond = [](int64_t frames) { return std::to_string(int64_t(double(frames) / fpsMeasurePeriod)); };
        if (engine::Text* t = m_DrawnText.Get())
            t->SetText(perSecond(rt.FramesDrawn() - m_DrawnAtPeriod) + " drawn, " +
                       perSecond(rt.FramesSkipped() - m_SkippedAtPeriod) + " skipped");
        m_DrawnAtPeriod = rt.FramesDrawn();
        m_SkippedAtPeriod = rt.FramesSkipped();
    }
}
