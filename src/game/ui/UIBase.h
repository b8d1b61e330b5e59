// Base of every screen: open and close animations, the input receiver, button sounds, its loader.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/framework/ResLoader.h"

namespace engine {
class Animator;
class Canvas;
class GameObject;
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
    // Keys: the first of arrKeyFirstBtn a tap can reach takes the key focus when the screen opens
    // or one of its popups comes up (a popup's choice listed before the screen's main action);
    // Back presses the first of arrKeyBackBtn a tap can reach, and does nothing without one.
    std::vector<engine::Ref<engine::Button>> arrKeyFirstBtn;
    std::vector<engine::Ref<engine::Button>> arrKeyBackBtn;
    // A screen over the board leaves it the arrows, digits, Press and Back while none of
    // arrKeyPopup shows: only Tab moves over its buttons.
    bool bKeysToBoard = false;
    std::vector<engine::Ref<engine::GameObject>> arrKeyPopup;
    bool KeysToBoard() const;
    // While true the screen reads the frame's key presses itself (the keys screen waiting for the
    // key to bind): nothing moves the focus or presses a button meanwhile.
    virtual bool CapturesKeys() const { return false; }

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

    // Calls `fn` on this screen on each click, for as long as the screen exists.
    template <class Screen>
    void BindClick(const engine::Ref<engine::Button>& ref, const char* name, void (Screen::*fn)()) {
        engine::Ref<Screen> self(static_cast<Screen*>(this));
        BindClick(ref, name, [self, fn] {
            if (Screen* me = self.Get()) (me->*fn)();
        });
    }
    void BindClick(const engine::Ref<engine::Button>& ref, const char* name, std::function<void()> fn) {
        if (engine::Button* b = Btn(ref, name)) b->AddListener(std::move(fn));
    }

private:
    bool PlayState(const char* state);
};
