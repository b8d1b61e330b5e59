// The cover over every screen while another copy of the game (a browser's other tab) holds the
// save, with the button that brings the game here.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class OtherTabNotice : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> btnPlayHere;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Load(engine::PropReader& props) override;

private:
    bool bAsked = false;  // one request per showing: the other tab needs a moment to let go
};
