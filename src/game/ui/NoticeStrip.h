// A line over every screen for a few seconds, kept across scenes: the base of the game's notices.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class NoticeStrip : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> tMessage;

    void Awake() override;
    void Update() override;
    void Load(engine::PropReader& props) override;

    bool IsShowing() const;

protected:
    // Shows `text` for `seconds` of real time: the game clock may be held while a notice matters.
    void ShowFor(const std::string& text, double seconds);

private:
    double hideAt = -1.0;
};
