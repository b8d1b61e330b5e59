// Shop.
#include "game/screens/UIShop.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateAsset.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprite.h"
#include "engine/services/AnalyticsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/config/DTSkin.h"
#include "game/config/DTTheme.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/screens/ThemeItem.h"
#include "game/screens/UIMain.h"
#include "game/screens/UIStore.h"
#include "game/screens/UITopDiamond.h"
#include "game/ui/SpokenName.h"
#include "game/ui/ScreenWidgets.h"
#include "game/ui/UIMgr.h"

using ScreenWidgets::SetShown;
using ScreenWidgets::ShowOnOff;

namespace {

// One question for both tabs: true asks about backgrounds, false about nut skins. The ids belong
// to separate tables, so an id means nothing without the flag.
bool Owned(bool theme, int32_t id) {
    NormalDataHandler* data = NormalDataHandler::Instance();
    return theme ? data->CheckBackGroundUnlock(id) : data->CheckNutUnlock(id);
}

}  // namespace

void UIShop::Load(engine::PropReader& p) {
    UIBase::Load(p);
    p.ComponentRef("imgShopBG", imgShopBG);
    p.ObjectRef("tfBG", tfBG);
    p.ComponentRef("topDiamondUI", topDiamondUI);
    p.ComponentRef("btnBack", btnBack);
    p.ComponentRef("btnTheme", btnTheme);
    p.ComponentRef("btnSkin", btnSkin);
    p.ObjectRef("tfTheme", tfTheme);
    p.ObjectRef("tfSkin", tfSkin);
    // The two list templates are read as ThemeItem components, while tfTheme and tfSkin are the
    // plain objects that ShowGroup switches on and off.
    p.ComponentRef("tfThemeItem", tfThemeItem);
    p.ComponentRef("tfSkinItem", tfSkinItem);
    p.ComponentRef("btnThemeAds", btnThemeAds);
    p.ComponentRef("btnThemeSelect", btnThemeSelect);
    p.ObjectRef("btnThemeSelected", btnThemeSelected);
    p.ComponentRef("btnThemeRandom", btnThemeRandom);
    p.ObjectRef("tfPopupRewardTheme", tfPopupRewardTheme);
    p.ComponentRef("newUnlockThemeIcon", newUnlockThemeIcon);
    p.ComponentRef("btnUseThemeNow", btnUseThemeNow);
    p.ComponentRef("btnLaterTheme", btnLaterTheme);
    p.String("itemTemplate", itemTemplate);
    p.Int("itemColumns", itemColumns);
    p.Vec2("itemSpacing", itemSpacing);
}

// Both tabs are built once, up front, and switching tabs later only shows and hides them.
// btnUseThemeNow gets no handler here, because OnClickThemeRandom gives it a new one for each
// unlock.
void UIShop::OnInit() {
    UIBase::OnInit();
    engine::Ref<UIShop> self(this);
    GpEvtSystem::Register<NormalDataHandler::GoldCountUpdateEvent>(GpEventMgr::Instance(), this, [self](EventArgsBase*) {
        if (UIShop* me = self.Get())
            if (UITopDiamond* d = me->topDiamondUI.Get()) d->RefreshDiamondCount();
    });
    // The event reports only later changes, so the first balance is filled in by hand.
    if (UITopDiamond* d = topDiamondUI.Get()) d->RefreshDiamondCount();

    BindClick(btnBack, "btnBack", &UIShop::OnClickBack);
    BindClick(btnTheme, "btnTheme", &UIShop::OnClickThemeGroup);
    BindClick(btnSkin, "btnSkin", &UIShop::OnClickSkinGroup);
    BindClick(btnThemeSelect, "btnThemeSelect", &UIShop::OnClickThemeSelect);
    BindClick(btnThemeRandom, "btnThemeRandom", &UIShop::OnClickThemeRandom);
    BindClick(btnLaterTheme, "btnLaterTheme", [self] {
        if (UIShop* me = self.Get()) SetShown(me->tfPopupRewardTheme, false);
    });
    // This button shows for a locked entry, and it opens the store.
    BindClick(btnThemeAds, "btnThemeAds", [] { UIMgr::Instance()->OpenUI<UIStore>(nullptr); });

    BuildEntries(true);
    BuildEntries(false);
    // Keys start on the open tab's first cell (after the unlock popup's choice, while it shows).
    for (const auto* dic : {&dicAllThemeItem, &dicAllSkinItem})
        if (!dic->empty())
            if (ThemeItem* first = dic->begin()->second.Get()) arrKeyFirstBtn.push_back(first->btn);
    // Goes through the tab's own click handler, so this call already counts as one of the taps in
    // clickCount.
    OnClickThemeGroup();
}

// The gold listener from OnInit is dropped here, so it does not outlive the open screen.
void UIShop::OnClose(bool bRecycle) {
    UIBase::OnClose(bRecycle);
    if (EventHandlerIndex() != 0) GpEvtSystem::ClearUpEventHandle(this);
}

// Makes one cell beside the template and places it on the grid. A null result means that no cell
// was left behind, and BuildEntries stops at it.
ThemeItem* UIShop::CloneEntry(ThemeItem* templ, int index) {
    engine::GameObject* parent = templ->gameObject()->Parent();
    std::shared_ptr<engine::TemplateAsset> tpl = resLoader ? resLoader->LoadAsset<engine::TemplateAsset>(itemTemplate) : nullptr;
    if (!tpl) {
        engine::Log::Error("UIShop: no entry template at \"" + itemTemplate + "\"");
        return nullptr;
    }
    engine::GameObject* go = engine::Runtime::Current().Instantiate(*tpl, parent);
    ThemeItem* item = go ? go->GetComponent<ThemeItem>() : nullptr;
    if (!item) {
        engine::Log::Error("UIShop: the entry template \"" + itemTemplate + "\" has no ThemeItem");
        // The object already hangs under the list's parent, so it is destroyed rather than left
        // there as an empty cell.
        if (go) engine::GameObject::Destroy(go);
        return nullptr;
    }
    go->SetActive(true);
    auto* from = templ->gameObject()->GetComponent<engine::RectTransform>();
    auto* to = go->GetComponent<engine::RectTransform>();
    if (from && to) {
        // A column count of zero or less becomes 1, as the count is a divisor below.
        const int columns = itemColumns > 0 ? itemColumns : 1;
        to->SetAnchorMin(from->anchorMin);
        to->SetAnchorMax(from->anchorMax);
        to->SetPivot(from->pivot);
        to->SetSizeDelta(from->sizeDelta);
        // Index is zero-based and runs along a row first. With 3 columns and a spacing of (290,
        // -330), index 5 is column 2 of row 1, so it sits at (580, -330) from the template.
        to->SetAnchoredPosition(from->anchoredPosition +
                                glm::vec2(float(index % columns) * itemSpacing.x, float(index / columns) * itemSpacing.y));
    }
    return item;
}

// Fills one tab from its table: each row is cloned, dressed, marked as locked or in use, and filed
// under its id for OnClickThemeRandom to find. The template itself is hidden at the end, so the
// first clone can take its exact place.
void UIShop::BuildEntries(bool theme) {
    ThemeItem* templ = (theme ? tfThemeItem : tfSkinItem).Get();
    if (!templ) return;
    NormalDataHandler* data = NormalDataHandler::Instance();
    // Both tables list an id and an icon per row, in table order.
    std::vector<std::pair<int32_t, std::string>> rows;
    if (theme)
        for (const auto& [id, row] : DTTheme::Instance()->dicThemes) rows.emplace_back(id, row.iconrespath());
    else
        for (const auto& [id, row] : DTSkin::Instance()->dicSkins) rows.emplace_back(id, row.iconrespath());
    auto& dic = theme ? dicAllThemeItem : dicAllSkinItem;
    int index = 0;
    for (const auto& [id, iconPath] : rows) {
        ThemeItem* item = CloneEntry(templ, index++);
        // Later cells would come from the same template, so one failure ends the list and the
        // cells already made stay.
        if (!item) break;
        item->Id = id;
        item->gameObject()->SetName((theme ? "Theme_" : "Skin_") + std::to_string(id));
        // A cell shows only its picture: a reader says which of the list it is.
        if (auto* spoken = item->gameObject()->GetComponent<SpokenName>()) {
            spoken->key = theme ? "A11yThemeCell" : "A11ySkinCell";
            // Index was stepped when the cell was cloned, so the spoken number starts at 1: the
            // first cell says "1", not "0".
            spoken->args = {std::to_string(index)};
        }
        // The loader needs no check here, because CloneEntry returns a cell only when it had one.
        if (engine::Image* icon = item->imgIcon.Get()) icon->SetSprite(resLoader->LoadAsset<engine::Sprite>(iconPath));
        SetShown(item->goSelected, false);
        // The limit is exclusive: with 6, theme 5 wears the badge and theme 6 does not. Skins go
        // without it whatever their id.
        SetShown(item->goTag, theme && id < kTaggedBelowId);
        const bool owned = theme ? data->CheckBackGroundUnlock(id) : data->CheckNutUnlock(id);
        SetShown(item->goLocked, !owned);
        // The entry is recorded as selected before OnClickEntry runs, because that method compares
        // against it to show the "selected" mark instead of the select button.
        if (owned && id == (theme ? data->CurrSelectBackGroundId() : data->CurrSelectNutId())) {
            (theme ? selectedThemeItem : selectedSkinItem) = engine::Ref<ThemeItem>(item);
            OnClickEntry(item, theme);
            SetShown(item->goSelected, true);
        }
        engine::Ref<UIShop> self(this);
        engine::Ref<ThemeItem> entry(item);
        // The handler is added to the clone's own button and carries the tab flag, so one method
        // can serve both lists.
        if (engine::Button* b = item->btn.Get())
            b->AddListener([self, entry, theme] {
                if (UIShop* me = self.Get()) me->OnClickEntry(entry.Get(), theme);
            });
        dic[id] = entry;
    }
    templ->gameObject()->SetActive(false);
}

void UIShop::OnClickTheme(ThemeItem* item) { OnClickEntry(item, true); }

void UIShop::OnClickSkin(ThemeItem* item) { OnClickEntry(item, false); }

// The first tap on an entry highlights it, and a second tap in a row on a locked one previews it
// on the board. Each tap also settles which one of the three action buttons shows: selected for
// the entry in use, select for another owned one, and btnThemeAds for a locked one.
void UIShop::OnClickEntry(ThemeItem* x, bool theme) {
    if (!x) return;
    SetShown(btnThemeAds, false);
    SetShown(btnThemeSelect, false);
    SetShown(btnThemeSelected, false);
    // A reference to the tab's own field, so the assignment near the end updates the member. Each
    // tab remembers its last tap separately.
    engine::Ref<ThemeItem>& last = theme ? lastClickThemeItem : lastClickSkinItem;
    const bool owned = Owned(theme, x->Id);
    if (last.Get() != x) {
        if (ThemeItem* previous = last.Get()) {
            // All three marks go off, since the previous entry may have been highlighted as owned
            // or as locked.
            SetShown(previous->goSelecting, false);
            SetShown(previous->goLockedSelecting, false);
            SetShown(previous->goPreview, false);
        }
        if (owned) {
            SetShown(x->goSelecting, true);
        } else {
            SetShown(x->goLockedSelecting, true);
            SetShown(x->goPreview, true);
        }
    } else if (!owned) {
        if (theme)
            LevelPlayMgr::Instance()->PreviewBGSkin(x->Id);
        else
            LevelPlayMgr::Instance()->RefreshNutSkin(x->Id);
    }
    const bool inUse = x == (theme ? selectedThemeItem : selectedSkinItem).Get();
    if (inUse)
        SetShown(btnThemeSelected, true);
    else if (owned)
        SetShown(btnThemeSelect, true);
    else
        SetShown(btnThemeAds, true);
    // Worked out before last is overwritten, or the first tap on a locked entry would count as a
    // preview. After a tap on entry 3, the first tap on locked entry 8 compares 3 with 8 and gives
    // false; the next compares 8 with 8 and gives true.
    const bool preview = !owned && last.Get() == x;
    last = engine::Ref<ThemeItem>(x);
    if (preview && !bPreviewing) SetPreviewing(true);
}

// Clears the view to the board by hiding the shop's backdrop, the back button's siblings and the
// gem balance. It changes only the shop's own objects: the previewed look stays on the board until
// something redraws it.
void UIShop::SetPreviewing(bool on) {
    bPreviewing = on;
    if (engine::Image* bg = imgShopBG.Get()) bg->SetEnabled(!on);
    SetShown(tfBG, !on);
    if (!on) {
        for (auto& ref : hiddenForPreview_)
            if (engine::GameObject* g = ref.Get()) g->SetActive(true);
        // Emptied so that the next preview starts its own list instead of bringing back objects
        // from this one.
        hiddenForPreview_.clear();
        return;
    }
    engine::GameObject* back = btnBack.Get() ? btnBack->gameObject() : nullptr;
    std::vector<engine::GameObject*> over;
    if (engine::GameObject* panel = back ? back->Parent() : nullptr)
        for (size_t i = 0; i < panel->ChildCount(); ++i) over.push_back(panel->Child(i));
    if (UITopDiamond* gems = topDiamondUI.Get()) over.push_back(gems->gameObject());
    // Only objects that are active now are hidden and remembered, so leaving the preview does not
    // open the other tab or a closed popup. The same test keeps the gem balance from being listed
    // twice if it is also one of the siblings.
    for (engine::GameObject* g : over)
        if (g != back && g->ActiveSelf()) {
            hiddenForPreview_.emplace_back(g);
            g->SetActive(false);
        }
}

// Makes the open tab's last tapped entry the one in use, in the saved data, on the board and in
// the list.
void UIShop::OnClickThemeSelect() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    const bool theme = bThemeGroupMode;
    ThemeItem* x = (theme ? lastClickThemeItem : lastClickSkinItem).Get();
    // The action buttons follow the last tap in either tab, so this tab's last entry may be locked:
    // choosing it must not hand it over for free.
    if (!x || !Owned(theme, x->Id)) return;
    engine::Ref<ThemeItem>& selected = theme ? selectedThemeItem : selectedSkinItem;
    // The old mark goes off before the new one goes on, so choosing the entry already in use
    // leaves it marked.
    if (ThemeItem* old = selected.Get()) SetShown(old->goSelected, false);
    SetShown(x->goSelected, true);
    selected = engine::Ref<ThemeItem>(x);
    if (theme) {
        // The id is stored first because RefreshBGSkin takes none and has to find the current
        // choice itself.
        data->SetCurrSelectBackGroundId(x->Id);
        LevelPlayMgr::Instance()->RefreshBGSkin();
    } else {
        data->SetCurrSelectNutId(x->Id);
        LevelPlayMgr::Instance()->RefreshNutSkin(data->CurrSelectNutId());
    }
    SetShown(btnThemeSelect, false);
    SetShown(btnThemeSelected, true);
}

void UIShop::ShowGroup(bool theme) {
    // The flag also decides which tab OnClickThemeSelect and OnClickThemeRandom act on, so it must
    // change together with what is shown.
    bThemeGroupMode = theme;
    SetShown(tfTheme, theme);
    SetShown(tfSkin, !theme);
    ShowOnOff(btnTheme, theme);
    ShowOnOff(btnSkin, !theme);
}

void UIShop::OnClickThemeGroup() {
    // OnInit's call is the first count, so the tenth is the player's ninth tap. Nothing here
    // resets the counter, and each later tap pays again.
    if (++clickCount >= kTabTapsForReward) {
        NormalDataHandler* data = NormalDataHandler::Instance();
        data->AddGoldCount(kTabTapReward);
    }
    ShowGroup(true);
}

void UIShop::OnClickSkinGroup() { ShowGroup(false); }

void UIShop::OnClickThemeRandom() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    // A balance equal to the price is enough: with 150 gems the draw goes on, with 149 the store
    // opens.
    if (data->GoldCount() < kRandomPrice) {
        UIMgr::Instance()->OpenUI<UIStore>(nullptr);
        return;
    }
    const bool theme = bThemeGroupMode;
    std::vector<int32_t> candidates;
    if (theme)
        for (const auto& [id, row] : DTTheme::Instance()->dicThemes) candidates.push_back(id);
    else
        for (const auto& [id, row] : DTSkin::Instance()->dicSkins) candidates.push_back(id);
    // Runs from the back because an erase shifts only the items after it. With ids 1, 2, 3, 4 and
    // 2 and 3 owned, it removes 3 and then 2, and skips none.
    for (int i = int(candidates.size()) - 1; i >= 0; --i)
        if (Owned(theme, candidates[size_t(i)])) candidates.erase(candidates.begin() + i);
    // Tested before the gems are taken, so a player who owns everything in this tab pays nothing.
    if (candidates.empty()) return;

    data->AddGoldCount(-kRandomPrice);
    if (UITopDiamond* d = topDiamondUI.Get()) d->RefreshDiamondCount();
    const int32_t id = candidates[size_t(engine::Random::Shared().Range(0, int(candidates.size())))];
    if (theme)
        data->AddUnlockedBackGroundId(id);
    else
        data->AddUnlockedNutId(id);
    auto& dic = theme ? dicAllThemeItem : dicAllSkinItem;
    // The count test keeps the lookup from adding an empty entry to the map for an id that has no
    // cell, as can happen when BuildEntries stopped early. The unlock stands without a cell.
    engine::Ref<ThemeItem> entry = dic.count(id) ? dic[id] : engine::Ref<ThemeItem>();
    if (ThemeItem* item = entry.Get()) SetShown(item->goLocked, false);

    SetShown(tfPopupRewardTheme, true);
    if (engine::Image* icon = newUnlockThemeIcon.Get()) {
        ThemeItem* item = entry.Get();
        icon->SetSprite(item && item->imgIcon ? item->imgIcon->sprite : nullptr);
    }
    if (engine::Button* b = btnUseThemeNow.Get()) {
        // The popup's button is reused for each unlock. Without this, handlers from earlier draws
        // would run too and put their own entries in use.
        b->RemoveAllListeners();
        engine::Ref<UIShop> self(this);
        b->AddListener([self, entry, theme] {
            UIShop* me = self.Get();
            if (!me) return;
            // OnClickThemeSelect acts on the last tapped entry, so the new one is tapped first. It
            // passes the ownership test there because the unlock was recorded before the popup
            // opened.
            me->OnClickEntry(entry.Get(), theme);
            me->OnClickThemeSelect();
            me->OnClickEntry(entry.Get(), theme);
            SetShown(me->tfPopupRewardTheme, false);
        });
    }
    if (engine::AnalyticsService* a = engine::AnalyticsService::Current())
        a->AddDesignEvent(theme ? "RandomBgTheme" : "RandomNutSkin");
}

// Steps back one level at a time: the first press ends a preview and stays in the shop, the next
// one leaves.
void UIShop::OnClickBack() {
    if (bPreviewing) {
        SetPreviewing(false);
        return;
    }
    // A preview draws a look that is not stored as the choice, so the background and nut skin in
    // use are put back on the board before the main screen opens.
    LevelPlayMgr::Instance()->RefreshBGSkin();
    LevelPlayMgr::Instance()->RefreshNutSkin(NormalDataHandler::Instance()->CurrSelectNutId());
    UIMgr::Instance()->CloseUI<UIShop>(false);
    UIMgr::Instance()->OpenUI<UIMain>(nullptr);
}
