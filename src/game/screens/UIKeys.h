// The keys screen, over pause: every action with its keys; a row chosen (a tap, or Enter on its
// focus) waits for the new key, Escape cancels, and Reset brings back the defaults. What is chosen
// is kept in the settings cache at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/KeyBindings.h"
#include "game/ui/UIBase.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class UIKeys : public UIBase {
public:
    engine::Ref<engine::Button> btnBack;
    engine::Ref<engine::Button> btnReset;
    engine::Ref<engine::Text> tStatus;
    engine::Ref<engine::GameObject> goRows;  // the rows are made in here from rowTemplate
    std::string rowTemplate;

    void Load(engine::PropReader& props) override;
    void OnInit() override;
    void OnUpdate() override;

    // A row's tap: waits for the action's new key (a tap on the row again cancels).
    void Select(KeyAction action);
    void Cancel();
    // The pressed key becomes the action's (see KeyBindings::Bind) and is saved, unless it is the
    // last key that moves about the screens (KeyBindings::KeptBy), which stays and is said so.
    void Assign(KeyBinding key);
    void OnClickReset();
    // The action waiting for its key: while it waits, this screen takes the frame's first new press.
    std::optional<KeyAction> Capturing() const { return capturing_; }
    bool CapturesKeys() const override { return capturing_.has_value(); }
    engine::Button* RowButton(KeyAction action) const;
    std::string RowKeysText(KeyAction action) const;
    // How the screen names an action ("Undo", "Stick 3") in the player's language.
    static std::string ActionLabel(KeyAction action);

private:
    struct Row {
        KeyAction action;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> keys;
        engine::Ref<engine::Image> plate;
    };
    void BuildRows();
    void RefreshRows();
    void SetStatus(const std::string& text);
    std::vector<Row> rows_;
    std::optional<KeyAction> capturing_;
    int64_t capturingSince_ = -1;
    float keysFontSize_ = 0.0f;  // the template's, which a long list shrinks from
};
