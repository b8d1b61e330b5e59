// Every language the game speaks: each screen's labels hold their language's text, fit their
// rects, and every character has a glyph; the ad overlay speaks it too.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "GameHarness.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/DTLocalization.h"
#include "game/ui/LocalizedText.h"

namespace {

using engine::SystemLanguage;

struct Tongue {
    const char* tag;
    SystemLanguage lang;
};
// zh-CN stops at launch by design (StartupTest); its texts are checked through the Chinese device
// rule's own language below, without booting.
const Tongue kTongues[] = {{"en", SystemLanguage::English},    {"fr", SystemLanguage::French},
                           {"de", SystemLanguage::German},     {"it", SystemLanguage::Italian},
                           {"es", SystemLanguage::Spanish},    {"pt", SystemLanguage::Portuguese},
                           {"nl", SystemLanguage::Dutch},      {"pl", SystemLanguage::Polish},
                           {"uk", SystemLanguage::Ukrainian},  {"ru", SystemLanguage::Russian},
                           {"id", SystemLanguage::Indonesian}, {"vi", SystemLanguage::Vietnamese},
                           {"th", SystemLanguage::Thai},       {"ko", SystemLanguage::Korean},
                           {"ja", SystemLanguage::Japanese},   {"zh-TW", SystemLanguage::ChineseTraditional}};

const char* kScreens[] = {"UILevelPlaying", "UILevelComplete", "UIShop", "UIStore", "UISpecialLevelTip", "UIPause", "UIGuide"};

struct LanguageScope {
    explicit LanguageScope(SystemLanguage lang) { engine::Platform::SetSystemLanguage(lang); }
    ~LanguageScope() { engine::Platform::SetSystemLanguage(SystemLanguage::English); }
};

TEST(Languages, EveryScreenLabelIsTranslatedFitsItsRectAndHasItsGlyphs) {
    for (const Tongue& tongue : kTongues) {
        SCOPED_TRACE(tongue.tag);
        LanguageScope scope(tongue.lang);
        engine::LogCapture log;
        GameHarness game;
        ASSERT_TRUE(game.BootToMainScreen());
        for (const char* screen : kScreens) UIMgr::Instance->OpenUI(screen, nullptr);
        game.Frames(2);

        std::vector<LocalizedText*> labels;
        game.rt().Find("UIRoot")->GetComponentsInChildren<LocalizedText>(labels, true);
        ASSERT_GT(labels.size(), 30u);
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
            // On a button, every line keeps 8 % of the button's width free on either side.
            const engine::GameObject* parent = t.gameObject()->Parent();
            if (!parent || !parent->GetComponent<engine::Button>()) return;
            const engine::UiRect b = parent->GetComponent<engine::RectTransform>()->CanvasRect();
            const engine::UiRect r = t.Rect()->CanvasRect();
            const float toCanvas = r.Size().x / size.x, margin = 0.08f * b.Size().x;
            // Nor does it touch the button's icon: 2 % of the width stays between them.
            const engine::GameObject* icon = parent->Find("Icon");
            const engine::UiRect i = icon && icon != t.gameObject() ? icon->GetComponent<engine::RectTransform>()->CanvasRect()
                                                                    : engine::UiRect{};
            for (const std::string& line : t.WrappedLines()) {
                const float w = t.MeasureLine(line) * toCanvas;
                const int col = int(t.alignment) % 3;
                const float x0 = col == 0 ? r.min.x : col == 1 ? r.Center().x - w * 0.5f : r.max.x - w;
                EXPECT_GE(x0, b.min.x + margin - 0.5f) << line << ": too close to its button's left edge";
                EXPECT_LE(x0 + w, b.max.x - margin + 0.5f) << line << ": too close to its button's right edge";
                if (i.Size().x > 0.0f && i.Center().x < r.Center().x)
                    EXPECT_GE(x0, i.max.x + 0.02f * b.Size().x - 0.5f) << line << ": touches the button's icon";
            }
        };
        for (LocalizedText* l : labels) {
            auto* t = l->gameObject()->GetComponent<engine::Text>();
            ASSERT_NE(t, nullptr);
            SCOPED_TRACE(l->key);
            // A label under an inactive parent fills in when it first wakes; measure what it will show.
            if (!l->gameObject()->ActiveInHierarchy()) {
                t->text = LocalizedText::Of(l->key, l->module);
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
