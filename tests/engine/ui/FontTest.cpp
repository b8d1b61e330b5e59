// Fonts come from the asset tree only; a character the label's font lacks comes from a fallback,
// and one that no font has is named once in the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include <stb/stb_truetype.h>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiRegistry.h"
#include "support/LogCapture.h"
#include "support/SourceDir.h"

using namespace engine;

TEST(FontTest, FallbacksDrawOtherScriptsAndAMissingGlyphIsWarnedOnce) {
    Runtime rt{RuntimeConfig{.screenWidth = 540, .screenHeight = 960, .assetRoot = testsupport::AssetRoot()}};
    LogCapture log;
    FontCache& fonts = rt.Ui().fonts;
    Font* latin = fonts.Named("DejaVuSans-Bold").get();
    Font* icons = fonts.Named("FontAwesome").get();
    ASSERT_TRUE(latin && icons);
    // Debian ships the regular face too, but the game reads no system path: it is not there.
    EXPECT_EQ(fonts.Named("DejaVuSans"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "font not found: DejaVuSans"));

    fonts.SetFallbacks({"NotoSansThai-Bold", "NotoSansCJKjp-Bold"});
    struct Case {
        uint32_t cp;
        const char* font;
    };
    const Case cases[] = {{'A', "DejaVuSans-Bold"}, {0x0416, "DejaVuSans-Bold"},   // Ж
                          {0x1EC7, "DejaVuSans-Bold"},                              // ệ
                          {0x0E01, "NotoSansThai-Bold"}, {0x30BF, "NotoSansCJKjp-Bold"},  // ก, タ
                          {0xF04C, "FontAwesome"}};
    for (const Case& c : cases) {
        Font* f = fonts.Pick(latin, icons, c.cp);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Name(), c.font) << std::hex << c.cp;
    }
    EXPECT_FALSE(log.ContainsText("glyph missing"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fonts.Pick(latin, icons, 0x1F600), latin);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "glyph missing: U+1F600"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(FontTest, OtherScriptsStandAsTallAsTheLatinLetters) {
    Runtime rt{RuntimeConfig{.screenWidth = 540, .screenHeight = 960, .assetRoot = testsupport::AssetRoot()}};
    FontCache& fonts = rt.Ui().fonts;
    Font* latin = fonts.Named("DejaVuSans-Bold").get();
    ASSERT_NE(latin, nullptr);
    fonts.SetFallbacks({"NotoSansThai-Bold", "NotoSansCJKjp-Bold"});
    auto glyph = [&](uint32_t cp) { return fonts.Pick(latin, nullptr, cp)->GetGlyph(cp); };
    // A full-width kana spans one em: the Latin font's em, not a fifth less.
    EXPECT_NEAR(glyph(0x30BF).advance, latin->Em(), 0.5f);  // タ
    // A Thai consonant stands on the x-height, as a lower-case Latin letter does.
    EXPECT_GE(glyph(0x0E01).size.y, glyph('x').size.y - 1.0f);  // ก
}

// Each script's font is its language's bold face, as the Latin one is: a font collection holds
// regular and monospaced faces and other regions' shapes beside it.
TEST(FontTest, EveryScriptsFontIsTheBoldFaceOfItsLanguage) {
    const std::pair<const char*, const char*> faces[] = {
        {"DejaVuSans-Bold", "DejaVu Sans Bold"},        {"NotoSansThai-Bold", "Noto Sans Thai Bold"},
        {"NotoSansCJKjp-Bold", "Noto Sans CJK JP Bold"}, {"NotoSansCJKkr-Bold", "Noto Sans CJK KR Bold"},
        {"NotoSansCJKsc-Bold", "Noto Sans CJK SC Bold"}, {"NotoSansCJKtc-Bold", "Noto Sans CJK TC Bold"}};
    for (const auto& [asset, face] : faces) {
        SCOPED_TRACE(asset);
        std::string bytes;
        ASSERT_TRUE(ReadFile(testsupport::AssetRoot() + "/Assets/Fonts/" + asset + ".ttf", bytes));
        stbtt_fontinfo info;
        ASSERT_TRUE(stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(bytes.data()), 0));
        int length = 0;
        const char* utf16 = stbtt_GetFontNameString(&info, &length, STBTT_PLATFORM_ID_MICROSOFT, STBTT_MS_EID_UNICODE_BMP,
                                                    STBTT_MS_LANG_ENGLISH, 4);  // the full name
        ASSERT_NE(utf16, nullptr);
        std::string name;
        for (int i = 1; i < length; i += 2) name += utf16[i];
        EXPECT_EQ(name, face);
    }
}
