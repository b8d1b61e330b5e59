// Base of every screen: open and close animations, the input receiver, button sounds, its loader.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/ResLoader.h"

namespace engine {
class Animator;
class Button;
class Canvas;
class InputReceiver;
}  // namespace engine

class UIBase : public engine::Component {
public:
    enum class UIBaseAniType { Open = 0, Close = 1 };

    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::InputReceiver> raycaster;
    std::unique_ptr<ResLoader> resLoader;
    int localizationModuleType = 0;  // authoring data
    std::string btnDefaultClickSoundId = "button_click";
    std::vector<engine::Ref<engine::Button>> arrPlaySoundBtn;
    std::vector<std::string> arrBtnSoundId;
    bool BPlayingOpenAnimation = false;
    bool BPlayingCloseAnimation = false;
    float AnimationEndTime = 0.0f;
    bool bCloseRecycle = true;

    virtual void OnInit();
    virtual void OnOpen(const void* userData);
    virtual void OnOpenAnimationEnd();
    virtual void OnClose(bool bRecycle);
    virtual void OnCloseAnimationEnd();
    virtual void OnRealDestory();
    virtual void OnUpdate();

    void Update() final { OnUpdate(); }
    // Screens read their own settings after calling this.
    void Load(engine::PropReader& props) override;

protected:
    // Finds a button of the screen by child path; logs when the template lacks it.
    engine::Button* Btn(const engine::Ref<engine::Button>& ref, const char* name) const;

private:
    bool PlayState(const char* state);
};
