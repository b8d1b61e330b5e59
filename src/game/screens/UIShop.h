// The shop: backgrounds and nut skins in two tabs, previews on the board, choosing an owned item, and
// a random unlock of a locked one for gems.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "game/framework/IEventHandle.h"
#include "game/ui/UIBase.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine
class ThemeItem;
class UITopDiamond;

class UIShop : public UIBase, public IEventHandle {
public:
    static constexpr int kRandomPrice = 150;
    // The hidden reward for tapping the themes tab over and over in one opening.
    static constexpr int kTabTapReward = 10000;
    static constexpr int kTabTapsForReward = 10;
    // Themes below this id wear the badge.
    static constexpr int32_t kTaggedBelowId = 6;

    bool bThemeGroupMode = true;
    bool bPreviewing = false;
    engine::Ref<ThemeItem> lastClickThemeItem;
    engine::Ref<ThemeItem> selectedThemeItem;
    std::map<int32_t, engine::Ref<ThemeItem>> dicAllThemeItem;
    engine::Ref<ThemeItem> lastClickSkinItem;
    engine::Ref<ThemeItem> selectedSkinItem;
    std::map<int32_t, engine::Ref<ThemeItem>> dicAllSkinItem;
    int clickCount = 0;

    engine::Ref<engine::Image> imgShopBG;
    engine::Ref<engine::GameObject> tfBG;
    engine::Ref<UITopDiamond> topDiamondUI;
    engine::Ref<engine::Button> btnBack;
    engine::Ref<engine::Button> btnTheme;
    engine::Ref<engine::Button> btnSkin;
    engine::Ref<engine::GameObject> tfTheme;
    engine::Ref<engine::GameObject> tfSkin;
    engine::Ref<ThemeItem> tfThemeItem;
    engine::Ref<ThemeItem> tfSkinItem;
    engine::Ref<engine::Button> btnThemeAds;
    engine::Ref<engine::Button> btnThemeSelect;
    engine::Ref<engine::GameObject> btnThemeSelected;
    engine::Ref<engine::Button> btnThemeRandom;
    engine::Ref<engine::GameObject> tfPopupRewardTheme;
    engine::Ref<engine::Image> newUnlockThemeIcon;
    engine::Ref<engine::Button> btnUseThemeNow;
    engine::Ref<engine::Button> btnLaterTheme;

    // Entries are built from this template, as the list's template entry was; each clone sits one
    // grid step from the one before, row by row.
    std::string itemTemplate = "Assets/GamePlay/UI/ThemeItem.json";
    int itemColumns = 3;
    glm::vec2 itemSpacing{290.0f, -330.0f};

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void OnInit() override;
    void OnClose(bool bRecycle) override;
    void Load(engine::PropReader& props) override;

    void OnClickTheme(ThemeItem* item);
    void OnClickSkin(ThemeItem* item);
    void OnClickThemeGroup();
    void OnClickSkinGroup();
    void OnClickThemeSelect();
    void OnClickThemeRandom();
    void OnClickBack();

private:
    ThemeItem* CloneEntry(ThemeItem* templ, int index);
    // The entries of one tab, from its table.
    void BuildEntries(bool theme);
    void OnClickEntry(ThemeItem* item, bool theme);
    void ShowGroup(bool theme);
    // While previewing only the back button stays over the board; leaving puts back what was shown.
    void SetPreviewing(bool on);

    int32_t eventHandlerIndex = 0;
    std::vector<engine::Ref<engine::GameObject>> hiddenForPreview_;
};
