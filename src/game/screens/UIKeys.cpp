// Keys screen.
#include "game/screens/UIKeys.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateAsset.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/SoundMgr.h"
#include "game/ui/UIMgr.h"

namespace {

// Two columns in reading order; the gap after Pause starts the sticks on a line of their own.
constexpr std::array<std::optional<KeyAction>, 24> kLayout = {
    KeyAction::Left,     KeyAction::Right,      KeyAction::Up,   KeyAction::Down,    KeyAction::Press,
    KeyAction::Back,     KeyAction::Next,       KeyAction::Previous, KeyAction::Undo, KeyAction::ExtraStick,
    KeyAction::Hint,     KeyAction::Restart,    KeyAction::Pause, std::nullopt,      KeyAction::Stick1,
    KeyAction::Stick2,   KeyAction::Stick3,     KeyAction::Stick4, KeyAction::Stick5, KeyAction::Stick6,
    KeyAction::Stick7,   KeyAction::Stick8,     KeyAction::Stick9, KeyAction::Stick10,
};
// The columns are centred at -210 and 210.
constexpr float kColumnX = 210.0f;
constexpr float kLineStep = 92.0f;

const glm::vec4 kPlateColour{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kWaitingColour{1.0f, 0.85f, 0.35f, 1.0f};

// Relies on the stick actions coming last in KeyAction: an action added after them would be
// labelled as a stick.
bool IsStick(KeyAction a) { return int(a) >= int(KeyAction::Stick1); }

}  // namespace

// Stick actions share one text with a number, so Stick3 passes 3. Other actions build their text
// key from ActionName, so a changed action name needs a matching text.
std::string UIKeys::ActionLabel(KeyAction action) {
    if (IsStick(action)) return LocalizedText::Format("KeyActStick", int(action) - int(KeyAction::Stick1) + 1);
    return LocalizedText::Of(std::string("KeyAct") + ActionName(action));
}

void UIKeys::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ComponentRef("btnBack", btnBack);
    p.ComponentRef("btnReset", btnReset);
    p.ComponentRef("tStatus", tStatus);
    p.ObjectRef("goRows", goRows);
    p.String("rowTemplate", rowTemplate);
}

void UIKeys::OnInit() {
    UIBase::OnInit();
    BindClick(btnBack, "btnBack", [] { UIMgr::Instance()->CloseUI<UIKeys>(false); });
    BindClick(btnReset, "btnReset", &UIKeys::OnClickReset);
    // Rows have to exist before RefreshRows, which walks rows_ to fill in their keys.
    BuildRows();
    RefreshRows();
    SetStatus("");
}

void UIKeys::BuildRows() {
    engine::GameObject* parent = goRows.Get();
    auto tpl = resLoader ? resLoader->LoadAsset<engine::TemplateAsset>(rowTemplate) : nullptr;
    // Without a parent or template the screen still opens, with no rows; rows_ stays empty and the
    // refresh does nothing.
    if (!parent || !tpl) {
        engine::Log::Error("UIKeys: no row template at \"" + rowTemplate + "\"");
        return;
    }
    const auto* area = parent->GetComponent<engine::RectTransform>();
    const float top = area ? area->sizeDelta.y * 0.5f : 0.0f;
    engine::Ref<UIKeys> self(this);
    for (size_t k = 0; k < kLayout.size(); ++k) {
        // The gap makes no row, but k still counts it. Pause at 12 is on the left, 13 stays empty,
        // and Stick1 at 14 begins the next line on the left.
        if (!kLayout[k]) continue;
        const KeyAction action = *kLayout[k];
        engine::GameObject* go = engine::Runtime::Current().Instantiate(*tpl, parent);
        if (!go) continue;
        go->SetName(std::string("Row") + ActionName(action));
        // Even k goes left, odd k right, and two entries share a line: k = 0 lies 46 below the
        // top, k = 14 lies 92 * 7.5 = 690 below it.
        if (auto* rect = go->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({k % 2 == 0 ? -kColumnX : kColumnX, top - kLineStep * (float(k / 2) + 0.5f)});
        Row row{action, go->GetComponent<engine::Button>(), nullptr, go->GetComponent<engine::Image>()};
        if (engine::GameObject* keys = go->Find("Keys")) row.keys = keys->GetComponent<engine::Text>();
        if (engine::GameObject* name = go->Find("Name"))
            if (auto* label = name->GetComponent<LocalizedText>()) {
                if (IsStick(action)) {
                    label->SetKey("KeyActStick");
                    label->SetArgs(int(action) - int(KeyAction::Stick1) + 1);
                } else {
                    label->SetKey(std::string("KeyAct") + ActionName(action));
                }
            }
        if (engine::Button* b = row.button.Get()) {
            // The listener holds its own copy of the sound id and a Ref to the screen, so it does
            // not read a member of a screen that is gone.
            const std::string sound = btnDefaultClickSoundId;
            b->AddListener([self, action, sound] {
                if (SoundMgr* s = SoundMgr::Instance()) s->PlaySound(sound);
                if (UIKeys* me = self.Get()) me->Select(action);
            });
        }
        rows_.push_back(row);
    }
}

void UIKeys::RefreshRows() {
    const KeyBindings& keys = KeyBindings::Current();
    for (const Row& row : rows_) {
        // An empty capturing_ equals no action, so no row is lit when nothing is being captured.
        const bool waiting = capturing_ == row.action;
        if (engine::Image* plate = row.plate.Get()) plate->SetColor(waiting ? kWaitingColour : kPlateColour);
        engine::Text* t = row.keys.Get();
        if (!t) continue;
        std::string text = waiting ? "..." : KeyBindings::KeysText(keys.Of(row.action));
        // Stepping by 2 passes the inserted comma and space; otherwise the search would find the
        // same comma forever. "A,B" becomes "A, B".
        for (size_t at = 0; (at = text.find(',', at)) != std::string::npos; at += 2) text.replace(at, 1, ", ");
        if (text.empty()) text = LocalizedText::Of("KeysNone");
        // The size is read once, before any fitting. Reading it on each refresh could take a
        // shrunken size as the new starting point.
        if (keysFontSize_ == 0.0f) keysFontSize_ = t->fontSize;
        t->SetText(text);
        // A long list of keys shrinks a little rather than run over its button's edge.
        LocalizedText::FitToRect(*t, keysFontSize_, 1);
    }
}

engine::Button* UIKeys::RowButton(KeyAction action) const {
    for (const Row& row : rows_)
        if (row.action == action) return row.button.Get();
    return nullptr;
}

// Returns the text as shown, so a waiting row gives "..." and an unbound one the "none" wording.
std::string UIKeys::RowKeysText(KeyAction action) const {
    for (const Row& row : rows_)
        if (row.action == action && row.keys) return row.keys->text;
    return "";
}

void UIKeys::SetStatus(const std::string& text) {
    if (engine::Text* t = tStatus.Get()) t->SetText(text);
}

void UIKeys::Select(KeyAction action) {
    // Choosing the waiting row again cancels. Choosing another row moves the wait there, with
    // nothing bound.
    if (capturing_ == action) {
        Cancel();
        return;
    }
    capturing_ = action;
    // The press that chose the row (Enter on its focus) is not the new key.
    capturingSince_ = engine::Runtime::Current().time().FrameCount();
    SetStatus(LocalizedText::Format("KeysPress", ActionLabel(action)));
    RefreshRows();
}

void UIKeys::Cancel() {
    capturing_.reset();
    SetStatus("");
    RefreshRows();
}

void UIKeys::Assign(KeyBinding key) {
    if (!capturing_) return;
    const KeyAction action = *capturing_;
    // Cleared before either outcome, so the refresh draws the row as normal and the next key press
    // is not captured too.
    capturing_.reset();
    // A key that another action must keep is refused: nothing is bound or saved, and the status
    // line names the key and its keeper.
    if (const std::optional<KeyAction> keeper = KeyBindings::Current().KeptBy(action, key)) {
        SetStatus(LocalizedText::Format("KeysKept", KeyBindings::KeysText({key}), ActionLabel(*keeper)));
        RefreshRows();
        return;
    }
    // Bind reports the action that lost the key, if there was one, so the log and the status line
    // can name it.
    const std::optional<KeyAction> from = KeyBindings::Current().Bind(action, key);
    KeyBindings::Save();
    engine::Log::Info(std::string("UIKeys: ") + ActionName(action) + " bound to " + KeyBindings::KeysText({key}) +
                      (from ? std::string(", taken from ") + ActionName(*from) : std::string()));
    SetStatus(from ? LocalizedText::Format("KeysMoved", KeyBindings::KeysText({key}), ActionLabel(*from)) : "");
    RefreshRows();
}

void UIKeys::OnClickReset() {
    // A reset also ends a wait, or the next key pressed would change the fresh defaults.
    capturing_.reset();
    KeyBindings::Current() = KeyBindings::Defaults();
    KeyBindings::Save();
    SetStatus(LocalizedText::Of("KeysResetDone"));
    RefreshRows();
}

void UIKeys::OnUpdate() {
    UIBase::OnUpdate();
    // If the row was chosen in frame 100, presses count from frame 101.
    if (!capturing_ || engine::Runtime::Current().time().FrameCount() <= capturingSince_) return;
    // Taken by reference, so that `taken` is set on the press itself and not on a copy in the
    // loop.
    for (engine::KeyPress& press : engine::Runtime::Current().input().KeyPresses()) {
        // Repeats are skipped because a key still held from choosing the row would otherwise bind
        // itself.
        if (press.taken || press.repeat) continue;
        press.taken = true;
        // Both of these keys leave the capture, so neither can be bound from this screen.
        if (press.key == engine::Key::Escape || press.key == engine::Key::PadB) {
            Cancel();
        } else {
            Assign(KeyBinding{press.key, press.shift});
        }
        // One press settles the capture, and later presses of the same frame stay untaken.
        return;
    }
}
