// Localised texts: one language column per accessor, modules kept apart, placeholders and the fallback text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>

#include "engine/platform/Log.h"
#include "game/config/DTLocalization.h"
#include "game/config/DataTableError.h"
#include "game/config/PbDataTable.pb.h"
#include "support/SourceDir.h"

namespace {

using Module = DTLocalization::LocalizationModuleType;
using engine::SystemLanguage;

void AddRow(ConfigPB::Table& t, ConfigPB::LocalizationModuleType module, const std::string& key,
            const std::string& english, const std::string& french = "", const std::string& chinese = "") {
    auto* row = t.add_localization();
    row->set_moduletype(module);
    row->set_key(key);
    row->set_english(english);
    row->set_french(french);
    row->set_chinesesimplified(chinese);
}

ConfigPB::Table Texts() {
    ConfigPB::Table t;
    AddRow(t, ConfigPB::Global, "Title", "Spindle", "Fuseau", "纺锤");
    AddRow(t, ConfigPB::UIHall, "Title", "Main", "Principal");
    AddRow(t, ConfigPB::UIHall, "Level", "LEVEL {0}", "NIVEAU {0}");
    AddRow(t, ConfigPB::UIHall, "Progress", "{1} of {0} {{done}}");
    AddRow(t, ConfigPB::UIHall, "FrenchOnly", "", "Seulement");
    return t;
}

TEST(Localization, EnglishColumnPerModule) {
    DTLocalization loc(Texts(), SystemLanguage::English);
    EXPECT_EQ(DTLocalization::Instance(), &loc);
    EXPECT_EQ(loc.GetString(Module::Global, "Title"), "Spindle");
    EXPECT_EQ(loc.GetString(Module::Uihall, "Title"), "Main");
    EXPECT_EQ(loc.GetString(Module::Global, "Level"), "");
    EXPECT_EQ(loc.GetStringFormat(Module::Uihall, "Level", 12), "LEVEL 12");
    EXPECT_EQ(loc.GetStringFormat(Module::Uihall, "Progress", 5, "three"), "three of 5 {done}");

    // An empty English text is missing, whatever the other columns hold.
    EXPECT_EQ(loc.GetString(Module::Uihall, "FrenchOnly"), "");
    EXPECT_EQ(loc.GetStringFormat(Module::Uihall, "FrenchOnly", 1), "Not Config Uihall:FrenchOnly");
    EXPECT_EQ(loc.GetStringFormat(Module::Global, "Nope", std::vector<std::string>{}), "Not Config Global:Nope");

    // The module's own map: what it holds is what GetString answers, and edits show through.
    auto& map = loc.GetList_ByModule(Module::Uihall);
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.at("Level"), loc.GetString(Module::Uihall, "Level"));
    map["Level"] = "L{0}";
    EXPECT_EQ(loc.GetStringFormat(Module::Uihall, "Level", 3), "L3");
}

TEST(Localization, LanguageChoosesTheColumnOrNothing) {
    struct Case {
        SystemLanguage lang;
        const char* title;
    };
    const Case cases[] = {{SystemLanguage::French, "Fuseau"},
                          {SystemLanguage::ChineseSimplified, "纺锤"},
                          {SystemLanguage::German, ""},  // a column, left empty in this table
                          {SystemLanguage::Chinese, ""},
                          {SystemLanguage::Other, ""}};
    for (const Case& c : cases) {
        DTLocalization loc(Texts(), c.lang);
        EXPECT_EQ(loc.GetString(Module::Global, "Title"), c.title) << int(c.lang);
    }
    // Without a column nothing is kept at all, so every format falls back.
    DTLocalization none(Texts(), SystemLanguage::Other);
    EXPECT_TRUE(none.GetList_ByModule(Module::Global).empty());
    EXPECT_TRUE(none.GetList_ByModule(Module::Uihall).empty());
    EXPECT_EQ(none.GetStringFormat(Module::Uihall, "Level", 1), "Not Config Uihall:Level");
    DTLocalization french(Texts(), SystemLanguage::French);
    EXPECT_EQ(french.GetStringFormat(Module::Uihall, "Level", 7), "NIVEAU 7");
}

TEST(Localization, FormattingRules) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* out;  // null: the format is refused
    };
    const Case cases[] = {
        {"plain", {}, "plain"},
        {"{0}{0}-{1}", {"a", "b"}, "aa-b"},
        {"{{0}} is {0}", {"x"}, "{0} is x"},
        {"}}{{", {}, "}{"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"{1}", {"only one"}, nullptr},
        {"{0", {"a"}, nullptr},
        {"{a}", {"a"}, nullptr},
        {"{}", {"a"}, nullptr},
        {"a } b", {}, nullptr},
    };
    for (const Case& c : cases) {
        if (c.out) EXPECT_EQ(DTLocalization::Format(c.format, c.args), c.out) << c.format;
        else EXPECT_THROW(DTLocalization::Format(c.format, c.args), DataTableError) << c.format;
    }
    // Values in their ordinary text form.
    ConfigPB::Table t;
    AddRow(t, ConfigPB::Global, "Mix", "{0}|{1}|{2}");
    DTLocalization loc(t, SystemLanguage::English);
    EXPECT_EQ(loc.GetStringFormat(Module::Global, "Mix", -3, 2.5f, std::string("s")), "-3|2.5|s");
}

TEST(Localization, TableDefectsStopTheBuild) {
    ConfigPB::Table dup = Texts();
    AddRow(dup, ConfigPB::UIHall, "Level", "again");
    EXPECT_THROW(DTLocalization(dup, SystemLanguage::English), DataTableError);

    ConfigPB::Table badModule = Texts();
    AddRow(badModule, ConfigPB::Max, "Beyond", "x");
    EXPECT_THROW(DTLocalization(badModule, SystemLanguage::English), DataTableError);
}

}  // namespace

namespace {

TEST(Localization, ScreenTextsFallBackToEnglishWithOneWarningAndNameAMissingKey) {
    engine::LogCapture log;
    DTLocalization french(Texts(), SystemLanguage::French);
    EXPECT_EQ(french.GetText(Module::Global, "Title"), "Fuseau");
    EXPECT_EQ(french.GetTextFormat(Module::Uihall, "Level", 7), "NIVEAU 7");
    // Untranslated: the English text, and one warning however often it is asked for.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(french.GetTextFormat(Module::Uihall, "Progress", 4, "two"), "two of 4 {done}");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsText("Uihall:Progress has no text in this language"));
    // In no language at all: the key itself, so the screen shows something a maintainer can find.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(french.GetText(Module::Uihall, "Nope"), "Nope");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // Too few values: the text as it stands and an error, never an exception into a screen.
    EXPECT_EQ(french.GetTextFormat(Module::Uihall, "Level", std::vector<std::string>{}), "NIVEAU {0}");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);

    // A language without a column reads English throughout, with one warning for the whole table.
    log.Clear();
    DTLocalization other(Texts(), SystemLanguage::Other);
    EXPECT_EQ(other.GetText(Module::Uihall, "Title"), "Main");
    EXPECT_EQ(other.GetTextFormat(Module::Uihall, "Level", 2), "LEVEL 2");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

// Every row others add must hold as much as the rows already there: every column filled, and the
// same placeholders as the English text, so that no language loses a number.
TEST(Localization, ShippedTableFillsEveryLanguageWithTheEnglishPlaceholders) {
    std::ifstream in(testsupport::SourceDir() / "assets/Assets/GamePlay/DataTable/all.bytes", std::ios::binary);
    ASSERT_TRUE(in) << "no table file";
    ConfigPB::Table table;
    ASSERT_TRUE(table.ParseFromIstream(&in));
    ASSERT_FALSE(table.localization().empty());
    auto placeholders = [](const std::string& s) {
        std::multiset<std::string> out;
        static const std::regex ph(R"(\{\d+\})");
        for (auto it = std::sregex_iterator(s.begin(), s.end(), ph); it != std::sregex_iterator(); ++it) out.insert(it->str());
        return out;
    };
    const google::protobuf::Descriptor* d = ConfigPB::Localization::descriptor();
    const google::protobuf::Reflection* r = ConfigPB::Localization::GetReflection();
    int columns = 0;
    for (const ConfigPB::Localization& row : table.localization()) {
        columns = 0;
        for (int i = 0; i < d->field_count(); ++i) {
            const google::protobuf::FieldDescriptor* f = d->field(i);
            if (f->type() != google::protobuf::FieldDescriptor::TYPE_STRING || f->name() == "Key") continue;
            ++columns;
            const std::string text = r->GetString(row, f);
            EXPECT_FALSE(text.empty()) << row.key() << " has no " << f->name();
            EXPECT_EQ(placeholders(text), placeholders(row.english())) << row.key() << " in " << f->name();
        }
    }
    EXPECT_EQ(columns, 17);
}

}  // namespace
