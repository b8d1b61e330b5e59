// Pause screen.
#include "game/screens/UIPause.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/DTLocalization.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/playerdata/ProgressCode.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/screens/UIGuide.h"
#include "game/screens/UIKeys.h"
#include "game/screens/UILevelPlaying.h"
#include "game/screens/UIMain.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/SoundMgr.h"
#include "game/ui/UIMgr.h"

namespace {

// A text of the pause screen in the player's language; "" for no key or no row.
std::string Localized(const char* key) {
    // A null key is an accepted input: ShowStatus(nullptr) relies on it to blank the status line.
    if (!key || !DTLocalization::Instance()) return "";
    return DTLocalization::Instance()->GetString(DTLocalization::LocalizationModuleType::Uihall, key);
}

// The asset's own wording stays when the table has no row for the key.
void SetLocalized(const engine::Ref<engine::Text>& ref, const char* key) {
    engine::Text* t = ref.Get();
    if (!t) return;
    const std::string text = Localized(key);
    if (!text.empty()) t->SetText(text);
}

// The label is found through the button's own object, since the screen keeps no reference to it. A
// missing button or label is skipped, and wrapping the pointer in a Ref lets SetLocalized keep the
// asset's wording when the row is absent.
void SetLocalizedLabel(const engine::Ref<engine::Button>& ref, const char* key) {
    engine::Button* b = ref.Get();
    if (engine::Text* label = b ? b->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr)
        SetLocalized(engine::Ref<engine::Text>(label), key);
}

}  // namespace

// The names are the asset's property names, so renaming one here means changing the asset too.
// ComponentRef fills the typed references; ObjectRef fills PopupPasteCode, which is a plain
// GameObject shown and hidden as a whole.
void UIPause::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ComponentRef("btnHaptic", btnHaptic);
    p.ComponentRef("btnSound", btnSound);
    p.ComponentRef("btnHome", btnHome);
    p.ComponentRef("btnRetry", btnRetry);
    p.ComponentRef("btnBack", btnBack);
    p.ComponentRef("btnColourMarks", btnColourMarks);
    p.ComponentRef("tColourMarks", tColourMarks);
    p.ComponentRef("btnReduceMotion", btnReduceMotion);
    p.ComponentRef("btnKeys", btnKeys);
    p.ComponentRef("tProgressTitle", tProgressTitle);
    p.ComponentRef("tProgressCode", tProgressCode);
    p.ComponentRef("btnCopyCode", btnCopyCode);
    p.ComponentRef("btnPasteCode", btnPasteCode);
    p.ComponentRef("tProgressStatus", tProgressStatus);
    p.ObjectRef("PopupPasteCode", PopupPasteCode);
    p.ComponentRef("tPasteCodeTitle", tPasteCodeTitle);
    p.ComponentRef("tPasteCodeInfo", tPasteCodeInfo);
    p.ComponentRef("btnLoadCode", btnLoadCode);
    p.ComponentRef("btnCancelCode", btnCancelCode);
}

// Handlers that touch this screen capture a Ref and ask it for the object when the tap comes, so a
// setting is still stored even if the Ref has come up empty. The Refresh calls at the end make the
// switches and the code match the stored data before the first tap.
void UIPause::OnInit() {
    UIBase::OnInit();
    engine::Ref<UIPause> self(this);
    BindClick(btnBack, "btnBack", [] { UIMgr::Instance()->CloseUI<UIPause>(false); });
    BindClick(btnHaptic, "btnHaptic", [self] {
        PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
        // The four switches share this pattern: store the opposite of the cached value, then
        // redraw the button from the cache, so that it shows what was stored.
        cache->SetIsEnableShake(!cache->IsEnableShake());
        if (UIPause* me = self.Get()) me->RefreshBtnHaptic();
    });
    BindClick(btnSound, "btnSound", [self] {
        PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
        cache->SetIsEnableSound(!cache->IsEnableSound());
        // This comes after the new value is stored, because RefreshMusic takes no argument and has
        // to look the setting up itself.
        if (SoundMgr* s = SoundMgr::Instance()) s->RefreshMusic();
        if (UIPause* me = self.Get()) me->RefreshBtnSound();
    });
    // Closes the screen just as btnBack does; the way out to the main screen is OnClickRetry.
    BindClick(btnHome, "btnHome", [] { UIMgr::Instance()->CloseUI<UIPause>(false); });
    BindClick(btnRetry, "btnRetry", &UIPause::OnClickRetry);
    BindClick(btnColourMarks, "btnColourMarks", [self] {
        PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
        cache->SetIsShowColourMarks(!cache->IsShowColourMarks());
        LevelPlayMgr::Instance()->RefreshColourMarks();
        if (UIPause* me = self.Get()) me->RefreshBtnColourMarks();
    });
    BindClick(btnReduceMotion, "btnReduceMotion", [self] {
        PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
        cache->SetIsReduceMotion(!cache->IsReduceMotion());
        if (UIPause* me = self.Get()) me->RefreshBtnReduceMotion();
    });
    BindClick(btnKeys, "btnKeys", [] { UIMgr::Instance()->OpenUI<UIKeys>(nullptr); });
    BindClick(btnCopyCode, "btnCopyCode", &UIPause::OnClickCopyCode);
    BindClick(btnPasteCode, "btnPasteCode", &UIPause::OnClickPasteCode);
    BindClick(btnLoadCode, "btnLoadCode", &UIPause::OnClickLoadCode);
    BindClick(btnCancelCode, "btnCancelCode", [self] {
        UIPause* me = self.Get();
        if (!me) return;
        // With the record dropped, OnClickLoadCode does nothing until another good code is pasted.
        me->pastedRecord.reset();
        ScreenWidgets::SetShown(me->PopupPasteCode, false);
    });
    SetLocalized(tColourMarks, "ColourMarks");
    SetLocalized(tProgressTitle, "ProgressCode");
    SetLocalized(tPasteCodeTitle, "ProgressCode");
    SetLocalizedLabel(btnCopyCode, "Copy");
    SetLocalizedLabel(btnPasteCode, "PasteCode");
    SetLocalizedLabel(btnLoadCode, "Load");
    SetLocalizedLabel(btnCancelCode, "Cancel");
    RefreshBtnSound();
    RefreshBtnHaptic();
    RefreshBtnColourMarks();
    RefreshBtnReduceMotion();
    RefreshProgressCode();
}

// Sets the pause flag that OnClose clears, so the two must stay a pair: a way out that skipped
// OnClose would leave the level paused.
void UIPause::OnOpen(const void* userData) {
    UIBase::OnOpen(userData);
    LevelPlayMgr::Instance()->bPause = true;
}

void UIPause::OnClose(bool bRecycle) {
    UIBase::OnClose(bRecycle);
    // The index starts at 0, which stands for no registered handlers, so there is nothing to clear
    // up then.
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
    LevelPlayMgr::Instance()->bPause = false;
}

void UIPause::RefreshBtnSound() { ScreenWidgets::ShowOnOff(btnSound, PlayerLocalCacheMgr::instance->IsEnableSound()); }

void UIPause::RefreshBtnHaptic() { ScreenWidgets::ShowOnOff(btnHaptic, PlayerLocalCacheMgr::instance->IsEnableShake()); }

void UIPause::RefreshBtnColourMarks() { ScreenWidgets::ShowOnOff(btnColourMarks, PlayerLocalCacheMgr::instance->IsShowColourMarks()); }

void UIPause::RefreshBtnReduceMotion() { ScreenWidgets::ShowOnOff(btnReduceMotion, PlayerLocalCacheMgr::instance->IsReduceMotion()); }

void UIPause::RefreshProgressCode() {
    engine::Text* t = tProgressCode.Get();
    if (!t) return;
    // Encoded from the live record at each call, so the text is only as fresh as the last refresh;
    // OnInit and OnClickCopyCode both ask for one.
    t->SetText(ProgressCode::Encode(PlayerLocalDataMgr::Instance()->playerData));
    // A record that has gathered much (every theme and skin) makes a code too long for the box at
    // full size: only then does the text shrink, a step at a time, until its lines fit.
    if (codeFontSize_ == 0.0f) codeFontSize_ = t->fontSize;
    // Starting again from the template's size lets a shorter code grow back after a long one has
    // shrunk the text.
    t->SetFontSize(codeFontSize_);
    const engine::RectTransform* rect = t->Rect();
    if (!rect) return;
    const float height = rect->LocalRect().Size().y;
    // The height needed is lines times font size times line spacing, and the lines are counted
    // again at each size because smaller text wraps less. The 0.4 bound ends the loop even if the
    // code still does not fit: from size 40 the bound is 16, the eighth step gives about 17.2 and
    // the ninth, about 15.5, is the last.
    while (t->fontSize > codeFontSize_ * 0.4f && float(t->WrappedLines().size()) * t->fontSize * t->lineSpacing > height)
        t->SetFontSize(t->fontSize * 0.9f);
}

// Unlike SetLocalized, this writes an empty result too, so an old message does not linger when the
// key is null or has no row.
void UIPause::ShowStatus(const char* key) {
    if (engine::Text* t = tProgressStatus.Get()) t->SetText(Localized(key));
}

void UIPause::OnClickCopyCode() {
    // Refreshed first so that the code on screen and the one copied describe the same progress.
    // The copy is encoded from the record, not read from the text, and so works without a text
    // object.
    RefreshProgressCode();
    const bool copied = engine::Clipboard::Current().SetText(ProgressCode::Encode(PlayerLocalDataMgr::Instance()->playerData));
    if (copied) ShowStatus("Copied");
}

void UIPause::OnClickPasteCode() {
    Msg::PlayerData record;
    // The record is used only when the refusal is None. Otherwise the reason goes to the log, the
    // player gets one general message, and a record pasted earlier stays as it was.
    const ProgressCode::Refusal refusal = ProgressCode::Decode(engine::Clipboard::Current().GetText(), &record);
    if (refusal != ProgressCode::Refusal::None) {
        engine::Log::Info(std::string("UIPause: pasted progress code refused: ") + ProgressCode::Explain(refusal));
        ShowStatus("ProgressCodeBad");
        return;
    }
    // Clears a message left by an earlier copy or refused paste.
    ShowStatus(nullptr);
    // The level fills the first placeholder and the gems the second. Both are read before the
    // record is moved into pastedRecord below, as its contents cannot be relied on after the move.
    if (engine::Text* t = tPasteCodeInfo.Get())
        t->SetText(DTLocalization::Format(Localized("ProgressCodeLoad"),
                                          {std::to_string(record.normaldata().currlevelid()),
                                           std::to_string(record.normaldata().goldcount())}));
    pastedRecord = std::move(record);
    ScreenWidgets::SetShown(PopupPasteCode, true);
}

void UIPause::OnClickLoadCode() {
    if (!pastedRecord) return;
    // The record is taken out and the optional emptied before anything else happens, so a second
    // press cannot load the same code twice.
    const Msg::PlayerData record = std::move(*pastedRecord);
    pastedRecord.reset();
    // Nothing is closed until the record has been accepted; on a refusal the player stays on this
    // screen and sees the message.
    if (!PlayerLocalDataMgr::Instance()->ReplaceRecord(record)) {
        ShowStatus("ProgressCodeBad");
        return;
    }
    UIMgr* ui = UIMgr::Instance();
    // The guide is not open in every level, so it is looked up before it is closed.
    if (ui->FindUI<UIGuide>()) ui->CloseUI<UIGuide>(false);
    ui->CloseUI<UIPause>(false);
    ui->CloseUI<UILevelPlaying>(false);
    ui->OpenUI<UIMain>(nullptr);
    // The pasted progress's background and level, as on a start-up.
    LevelPlayMgr::Instance()->Init();
}

void UIPause::OnClickRetry() {
    UIMgr* ui = UIMgr::Instance();
    if (ui->FindUI<UIGuide>()) ui->CloseUI<UIGuide>(false);
    // The hard flag is cleared before the level is loaded, so the main screen comes back with the
    // normal level.
    NormalDataHandler::Instance()->CurrNormalLevelIsHard = false;
    ui->CloseUI<UIPause>(false);
    ui->CloseUI<UILevelPlaying>(false);
    ui->OpenUI<UIMain>(nullptr);
    LevelPlayMgr::Instance()->LoadLevel(NormalDataHandler::Instance()->CurrNormalLevelId(), false);
}
