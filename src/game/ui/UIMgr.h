// The screen manager: opens, finds and closes screens by class, stacking them per display layer.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"
#include "game/framework/Game.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIGlobalCfg.h"

namespace engine {
class Camera;
}

class UIMgr : public engine::Component {
public:
    // The one of the current runtime's game; null while there is none.
    static UIMgr* Instance() { return Game::Slot<UIMgr>(); }

    UIGlobalCfg globalCfg;
    engine::Ref<engine::Camera> uiCamera;
    std::map<std::string, engine::Ref<UIBase>> dicUI;
    std::map<UIBaseCfg::SortLayer, std::vector<engine::Ref<UIBase>>> dicLayer2UIBaseBev;

    // The opened screen, or null if it was already open (or could not be built).
    template <class T>
    T* OpenUI(const void* userData) {
        return static_cast<T*>(OpenUI(engine::TypeNameOf<T>(), userData));
    }
    template <class T>
    void CloseUI(bool bRecycle) {
        CloseUI(engine::TypeNameOf<T>(), bRecycle);
    }
    template <class T>
    T* FindUI() const {
        return dynamic_cast<T*>(FindUI(engine::TypeNameOf<T>()));
    }
    bool IsShow(const std::string& uiName) const;

    UIBase* OpenUI(const std::string& name, const void* userData);
    void CloseUI(const std::string& name, bool bRecycle);
    UIBase* FindUI(const std::string& name) const;
    // The drawing order the screen got when it was opened.
    int SortingOrderOf(const std::string& name) const;

    // Keys on screens. The screen that takes keys: the topmost open one with a button a tap can
    // reach (a covered screen has none); null while none has. `buttons` takes those buttons, in
    // reading order.
    UIBase* KeyScreen(std::vector<engine::Button*>* buttons = nullptr) const;
    // Whether a screen button holds the key focus now; the board's Press waits while one does.
    static bool ButtonHasKeyFocus();
    // Whether the board may act on its keys: no screen or popup above it takes them (the playing
    // screen leaves them to the board while no popup of its own is up).
    static bool BoardTakesKeys();

    void Awake() override;
    void OnDestroy() override;
    void Load(engine::PropReader& props) override;

private:
    // Every frame, before the screens and the board update: the focus follows the key screen and
    // this frame's keys move it, press or go back.
    void UpdateKeys();
    // The focus after screens opened, closed or showed a popup since the last look.
    void FollowKeyScreen();
    engine::Ref<UIBase> keyScreen_;
    engine::Ref<engine::Button> keyFirst_;
    glm::vec2 keyFocusAt_{0.0f};
    engine::Ref<engine::Button> keySpoken_;  // the focused button last said to a screen reader
    void SayKeyFocus();
    int keysHook_ = 0;
};
