// A strip across the top of every screen telling the player, once per cause in each episode of
// failing saves, that saving fails.
#pragma once

#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class SaveErrorNotice : public engine::Component {
public:
    static constexpr double kShowSeconds = 6.0;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> tMessage;

    void Awake() override;
    void Update() override;
    void Load(engine::PropReader& props) override;

    bool IsShowing() const;
    // The player's text for a cause, in their language once the tables are read.
    static std::string MessageFor(const std::string& cause);

private:
    // Causes already shown since saving last worked: a full disk is told once, not on every failed write.
    std::set<std::string> told;
    double hideAt = -1.0;
};
