// Every language the game speaks: each screen's labels hold their language's text, fit their
// rects and keep their buttons' margins, and every character has a glyph; the ad overlay speaks it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "engine/assets/AssetSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/DTLocalization.h"
#include "game/config/DataTableMgr.h"
#include "game/framework/Game.h"
#include "game/ui/LocalizedText.h"
#include "support/LogCapture.h"

namespace {

using engine::SystemLanguage;

struct Tongue {
    const char* tag;
    SystemLanguage lang;
};
const Tongue kTongues[] = {{"en", SystemLanguage::English},    {"fr", SystemLanguage::French},
                           {"de", SystemLanguage::German},     {"it", SystemLanguage::Italian},
                           {"es", SystemLanguage::Spanish},    {"pt", SystemLanguage::Portuguese},
                           {"nl", SystemLanguage::Dutch},      {"pl", SystemLanguage::Polish},
                           {"uk", SystemLanguage::Ukrainian},  {"ru", SystemLanguage::Russian},
                           {"id", SystemLanguage::Indonesian}, {"vi", SystemLanguage::Vietnamese},
                           {"th", SystemLanguage::Thai},       {"ko", SystemLanguage::Korean},
                           {"ja", SystemLanguage::Japanese},   {"zh-TW", SystemLanguage::ChineseTraditional},
                           {"zh-CN", SystemLanguage::ChineseSimplified}};

const char* kScreens[] = {"UILevelPlaying", "UILevelComplete", "UIShop", "UIStore", "UISpecialLevelTip", "UIPause", "UIKeys", "UIGuide"};

struct LanguageScope {
    explicit LanguageScope(SystemLanguage lang) { engine::Platform::SetSystemLanguage(lang); }
    ~LanguageScope() { engine::Platform::SetSystemLanguage(SystemLanguage::English); }
};

// A Simplified Chinese device stops at launch by design (StartupTest), so its column is put on the
// screens of a game started in English; the booted language's texts are back when this ends.
struct TableColumn {
    TableColumn(GameHarness& game, SystemLanguage lang) : booted(DTLocalization::Instance()) {
        std::string bytes;
        EXPECT_TRUE(engine::ReadFile(game.rt().Assets().PathOf(DataTableMgr::kTableAddress), bytes));
        EXPECT_TRUE(table.ParseFromString(bytes));
        column = std::make_unique<DTLocalization>(table, lang);
        LocalizedText::UseFontsFor(lang);
    }
    ~TableColumn() {
        column.reset();
        Game::Current().SetManager(booted);
    }
    DTLocalization* booted;
    ConfigPB::Table table;
    std::unique_ptr<DTLocalization> column;
};

// Every line of a label on a button keeps 8 % of the button's width free on either side, and 2 %
// between it and the button's icon.
void ExpectClearOfItsButtonsEdges(const engine::Text& t) {
    const engine::GameObject* parent = t.gameObject()->Parent();
    if (!parent || !parent->GetComponent<engine::Button>()) return;
    const engine::UiRect b = parent->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::UiRect r = t.Rect()->CanvasRect();
    const float toCanvas = r.Size().x / t.Rect()->LocalRect().Size().x, margin = 0.08f * b.Size().x;
    const engine::GameObject* icon = parent->Find("Icon");
    const engine::UiRect i = icon && icon != t.gameObject() ? icon->GetComponent<engine::RectTransform>()->CanvasRect()
                                                            : engine::UiRect{};
    for (const std::string& line : t.WrappedLines()) {
        const float w = t.MeasureLine(line) * toCanvas;
        const int col = int(t.alignment) % 3;
        const float x0 = col == 0 ? r.min.x : col == 1 ? r.Center().x - w * 0.5f : r.max.x - w;
        EXPECT_GE(x0, b.min.x + margin - 0.5f) << line << ": too close to its button's left edge";
        EXPECT_LE(x0 + w, b.max.x - margin + 0.5f) << line << ": too close to its button's right edge";
        if (i.Size().x > 0.0f && i.Center().x < r.Center().x) {
            EXPECT_GE(x0, i.max.x + 0.02f * b.Size().x - 0.5f) << line << ": touches the button's icon";
        }
    }
}

// A line of a label ends at a space, after a hyphen or at a line break of its own, never inside a
// word, except in a script written without spaces.
void ExpectWordsWhole(const engine::Text& t) {
    const std::vector<std::string> lines = t.WrappedLines();
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(t.text.compare(at, line.size(), line), 0) << line;
        at += line.size();
        if (i + 1 == lines.size()) break;
        if (at < t.text.size() && (t.text[at] == ' ' || t.text[at] == '\n')) {
            ++at;
            continue;
        }
        EXPECT_TRUE((!line.empty() && line.back() == '-') || LocalizedText::BreaksAnywhere(line + lines[i + 1]))
            << "a word is broken after \"" << line << "\"";
    }
}

// Where a label's lines are drawn, in canvas units: as wide as its widest line, as tall as its lines,
// with its outline unless only the letters are asked for.
engine::UiRect InkOf(const engine::Text& t, bool withOutline = true) {
    const engine::UiRect r = t.Rect()->CanvasRect();
    const float toCanvas = r.Size().x / t.Rect()->LocalRect().Size().x;
    float widest = 0.0f;
    const std::vector<std::string> lines = t.WrappedLines();
    for (const std::string& line : lines) widest = std::max(widest, t.MeasureLine(line) * toCanvas);
    const float h = float(lines.size()) * t.fontSize * t.lineSpacing * toCanvas;
    const int col = int(t.alignment) % 3, row = int(t.alignment) / 3;
    const float x0 = col == 0 ? r.min.x : col == 1 ? r.Center().x - widest * 0.5f : r.max.x - widest;
    const float top = row == 0 ? r.max.y : row == 1 ? r.Center().y + h * 0.5f : r.min.y + h;
    // An outline is drawn around the letters.
    const glm::vec2 rim = withOutline && t.effect == engine::Text::Effect::Outline ? glm::abs(t.effectDistance) * toCanvas
                                                                                   : glm::vec2(0.0f);
    return {glm::vec2(x0, top - h) - rim, glm::vec2(x0 + widest, top) + rim};
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
bool Holds(const engine::UiRect& outer, const engine::UiRect& inner) {
    return outer.min.x <= inner.min.x && outer.min.y <= inner.min.y && outer.max.x >= inner.max.x && outer.max.y >= inner.max.y;
}

// No label of the screen touches another element: what is drawn of it stays off every other shown
// picture and label of the screen, except what lies wholly under it (a backdrop, a highlight), its
// own parents, and what its plate (the nearest parent picture it lies wholly on, such as a badge's)
// is drawn over.
void ExpectLabelsClearOfOtherElements(engine::GameObject& screen) {
    std::vector<LocalizedText*> labels;
    screen.GetComponentsInChildren<LocalizedText>(labels, false);
    std::vector<engine::Graphic*> others;  // in drawing order
    screen.GetComponentsInChildren<engine::Graphic>(others, false);
    auto order = [&](const engine::Graphic* g) { return std::find(others.begin(), others.end(), g) - others.begin(); };
    for (const LocalizedText* l : labels) {
        const auto* t = l->gameObject()->GetComponent<engine::Text>();
        if (!t || t->text.empty()) continue;
        const engine::UiRect ink = InkOf(*t);
        std::vector<const engine::GameObject*> parents;
        for (const engine::GameObject* up = t->gameObject()->Parent(); up; up = up->Parent()) parents.push_back(up);
        long plate = -1;
        for (const engine::GameObject* up : parents)
            if (const auto* img = up->GetComponent<engine::Image>(); img && Holds(img->Rect()->CanvasRect(), InkOf(*t, false))) {
                plate = order(img);
                break;
            }
        for (const engine::Graphic* g : others) {
            if (g == t || g->DrawColor().a <= 0.0f || order(g) < plate) continue;
            if (std::find(parents.begin(), parents.end(), g->gameObject()) != parents.end()) continue;
            const auto* text = dynamic_cast<const engine::Text*>(g);
            if (text && text->text.empty()) continue;
            const engine::UiRect other = text ? InkOf(*text) : g->Rect()->CanvasRect();
            if (Holds(other, ink)) continue;
            EXPECT_FALSE(Overlap(ink, other)) << l->key << " \"" << t->text << "\" touches " << g->gameObject()->Name() << ": drawn over x "
                << ink.min.x << ".." << ink.max.x << ", y " << ink.min.y << ".." << ink.max.y << "; it over x " << other.min.x
                << ".." << other.max.x << ", y " << other.min.y << ".." << other.max.y;
        }
    }
}

TEST(Languages, EveryScreenLabelIsTranslatedFitsItsRectAndHasItsGlyphs) {
    std::map<std::string, float> rowTitleSizes;  // the settings rows' titles, as English draws them
    for (const Tongue& tongue : kTongues) {
        SCOPED_TRACE(tongue.tag);
        const bool stopsAtLaunch = tongue.lang == SystemLanguage::ChineseSimplified;
        LanguageScope scope(stopsAtLaunch ? SystemLanguage::English : tongue.lang);
        engine::LogCapture log;
        GameHarness game;
        ASSERT_TRUE(game.BootToMainScreen());
        for (const char* screen : kScreens) UIMgr::Instance()->OpenUI(screen, nullptr);
        game.Frames(2);

        std::vector<LocalizedText*> labels;
        game.rt().Find("UIRoot")->GetComponentsInChildren<LocalizedText>(labels, true);
        ASSERT_GT(labels.size(), 30u);
        std::unique_ptr<TableColumn> column;
        if (stopsAtLaunch) {
            column = std::make_unique<TableColumn>(game, tongue.lang);
            for (LocalizedText* l : labels) l->SetKey(l->key);
        }
        auto expectFits = [](const engine::Text& t) {
            SCOPED_TRACE(t.text);
            EXPECT_FALSE(t.text.empty());
            const glm::vec2 size = t.Rect()->LocalRect().Size();
            float widest = 0.0f;
            std::istringstream lines(t.text);
            for (std::string line; std::getline(lines, line);) widest = std::max(widest, t.MeasureLine(line));
            if (!t.wrap) {
                EXPECT_LE(widest, size.x + 2.0f);
            } else {
                const int n = int(t.WrappedLines().size());
                EXPECT_LE(float(n) * t.fontSize * t.lineSpacing, size.y + 0.15f * t.fontSize) << n << " lines";
            }
            ExpectClearOfItsButtonsEdges(t);
            ExpectWordsWhole(t);
        };
        for (LocalizedText* l : labels) {
            auto* t = l->gameObject()->GetComponent<engine::Text>();
            ASSERT_NE(t, nullptr);
            SCOPED_TRACE(l->key);
            // A label under an inactive parent fills in when it first wakes; measure what it will show.
            if (!l->gameObject()->ActiveInHierarchy()) {
                t->SetText(LocalizedText::Of(l->key, l->module));
                LocalizedText::FitToRect(*t, t->fontSize);
            }
            expectFits(*t);
            // The start banner also carries the hidden-colour tip.
            if (l->key == "BigBoard") {
                l->SetKey("HiddenColourTip");
                expectFits(*t);
                l->SetKey("BigBoard");
            }
        }
        // The main screen (with its daily streak and today's mark), the shop, the store and the
        // prop popup: no label touches another element.
        for (const char* shown : {"UIMain/Panel/btnDaily/Streak", "UIMain/Panel/btnDaily/Done",
                                  "UILevelPlaying/Panel/PopupAddItem"}) {
            engine::GameObject* g = game.rt().Find("UIRoot")->Find(shown);
            ASSERT_NE(g, nullptr) << shown;
            g->SetActive(true);
        }
        game.Frames(1);
        for (const char* screen : {"UIMain", "UIShop", "UIStore", "UILevelPlaying/Panel/PopupAddItem", "UIKeys"}) {
            SCOPED_TRACE(screen);
            engine::GameObject* g = game.rt().Find(std::string("UIRoot/") + screen);
            ASSERT_NE(g, nullptr);
            ExpectLabelsClearOfOtherElements(*g);
        }
        // A settings row's title wraps rather than shrinks: every language draws it at English's size.
        for (const char* row : {"btnSoundRow", "btnHapticRow", "btnColourMarksRow", "btnReduceMotionRow"}) {
            engine::GameObject* title = game.rt().Find(std::string("UIRoot/UIPause/Panel/") + row + "/Title");
            ASSERT_NE(title, nullptr);
            const float size = title->GetComponent<engine::Text>()->fontSize;
            EXPECT_EQ(size, rowTitleSizes.emplace(row, size).first->second) << row;
        }
        // Labels written by code (amounts, prices) keep their buttons' margins too.
        std::vector<engine::Text*> texts;
        game.rt().Find("UIRoot")->GetComponentsInChildren<engine::Text>(texts, true);
        for (const engine::Text* t : texts)
            if (!t->text.empty() && !t->gameObject()->GetComponent<LocalizedText>() && t->gameObject()->Name() != "Icon") {
                SCOPED_TRACE(t->gameObject()->Name() + ": " + t->text);
                ExpectClearOfItsButtonsEdges(*t);
            }
        // So do the ad overlay's (it speaks the language the game started in).
        game.Ads().Load("Rewarded_Android", nullptr);
        game.Seconds(1.0);
        game.Ads().Show("Rewarded_Android", nullptr);
        game.Frames(2);
        ASSERT_NE(game.Ads().Overlay(), nullptr);
        texts.clear();
        game.Ads().Overlay()->GetComponentsInChildren<engine::Text>(texts, true);
        for (const engine::Text* t : texts) {
            SCOPED_TRACE(t->gameObject()->Name() + ": " + t->text);
            ExpectClearOfItsButtonsEdges(*t);
        }
        EXPECT_FALSE(log.ContainsText("glyph missing")) << "a character has no font";
        EXPECT_FALSE(log.ContainsText("DTLocalization")) << "a text fell back to English or is missing";
    }
}

TEST(Languages, TheAdOverlaySpeaksThePlayersLanguage) {
    LanguageScope scope(SystemLanguage::German);
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    game.Ads().Load("Rewarded_Android", nullptr);
    game.Seconds(1.0);
    game.Ads().Show("Rewarded_Android", nullptr);
    game.Frames(2);
    engine::GameObject* overlay = game.Ads().Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->Find("btnSkip/Label")->GetComponent<engine::Text>()->text, "Überspringen");
    EXPECT_EQ(overlay->Find("Countdown")->GetComponent<engine::Text>()->text.rfind("Belohnung in ", 0), 0u);
}

}  // namespace
