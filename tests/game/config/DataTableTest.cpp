// The table file: the shipped content, the build step's bytes, look-ups, file order, and what stops a load.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/json_util.h>

#include "TableFixture.h"
#include "engine/assets/AssetSystem.h"
#include "game/config/DTGlobalCfg.h"
#include "game/config/DTLevelAdReward.h"
#include "game/config/DTLocalization.h"
#include "game/config/DTSkin.h"
#include "game/config/DTSound.h"
#include "game/config/DTTheme.h"
#include "game/config/DataTableError.h"
#include "game/config/DataTableMgr.h"

namespace {

using ConfigPB::GlobalCfgKeyType;

// Checks the table file from its source text to the values the game reads. A test puts a table in
// place, mostly a variation of SmallTable, has DataTableMgr load it, and then reads rows through
// the Instance() of each DT class. Those accessors exist only after a load has built them, one
// table after another, so a load that stops halfway leaves the later ones null. A failed load
// returns false and logs one error, while a look-up of an absent key throws DataTableError.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives back what the command prints, or an empty string when the pipe can't be opened. The exit
// status is not passed on, so the caller has to judge by the text.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    return out;
}

// The smallest table with a row of every kind. The tests below count on its exact keys: the
// repeated-key cases add the same ones again, and the absent-key cases ask for others.
ConfigPB::Table SmallTable() {
    ConfigPB::Table t;
    auto* g = t.add_globalcfg();
    g->set_key("StoreAd3GoldCount");
    g->set_intvalue(40);
    g->set_floatvalue(2.5f);
    // Needs more than 32 bits, so a look-up that went through a 32-bit integer would lose it.
    g->set_longvalue(1LL << 40);
    g->add_intarrvalue(7);
    g->add_intarrvalue(8);
    t.add_globalcfg()->set_key("StoreAd1GoldCount");  // IntValue 0: absent from the file
    auto* l = t.add_localization();
    l->set_key("Hello");
    l->set_english("Hello");
    auto* s = t.add_sound();
    s->set_id("104");
    s->set_assetpath("Assets/GamePlay/Sound/104.wav");
    // Deliberately unsorted, so that keeping the file's order can be told from sorting by id.
    for (int id : {30, 10, 20}) {
        auto* th = t.add_theme();
        th->set_id(id);
        th->set_bgrespath("bg" + std::to_string(id));
    }
    t.add_skin()->set_id(6);
    auto* r = t.add_leveladreward();
    r->set_rewardtype(ConfigPB::AdRewardType_GetGem);
    r->add_addrewardcount(20);
    return t;
}

class DataTable : public TableFixture {
protected:
    // Builds the accessors when InitDataTable runs, so each test calls that before its first
    // look-up.
    DataTableMgr mgr;
};

// The content the game needs, read the way the game reads it.
TEST_F(DataTable, ShippedTableHoldsEveryRowTheGameAsksFor) {
    // Switches to the shipped assets. It has to come before the load, which resolves the table's
    // address against this root.
    rt->SetAssetRoot((SourceDir() / "assets").string());
    engine::LogCapture log;
    ASSERT_TRUE(mgr.InitDataTable());
    // The two messages say that loading the configuration begins and that it ends; the second
    // appears only when the load went through.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "开始加载配置"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "结束加载配置"));

    const int gems[] = {20, 30, 40, 60};
    // Keys 1 to 4 are the store amounts, in the order of the array, so key 3 must give gems[2],
    // which is 40.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(DTGlobalCfg::Instance()->GetIntByKey(GlobalCfgKeyType(n)), gems[n - 1]);
    // Asks only whether the row is there: a number left at 0 is absent from the file, so the value
    // alone can't show that a row is missing.
    for (int n = 0; n <= 7; ++n)
        EXPECT_TRUE(DTGlobalCfg::Instance()->dicGlobalCfgs.ContainsKey(GlobalCfgKeyTypeName(GlobalCfgKeyType(n))));

    // Copies the repeated field into a vector so that a whole list can be compared at once, its
    // order included.
    auto amounts = [](ConfigPB::AdRewardType type) {
        const auto& list = DTLevelAdReward::Instance()->GetLevelAdRewardByRewardType(type).addrewardcount();
        return std::vector<int>(list.begin(), list.end());
    };
    EXPECT_EQ(amounts(ConfigPB::AdRewardType_UndoLastMove), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(amounts(ConfigPB::AdRewardType_AddStick), (std::vector<int>{1, 2}));
    EXPECT_EQ(amounts(ConfigPB::AdRewardType_GetGem), (std::vector<int>{20, 30, 50}));

    // A lower bound, so that adding themes doesn't break the test; the ids listed next must be
    // there whatever else is added.
    EXPECT_GE(DTTheme::Instance()->dicThemes.size(), 12u);
    for (int id : {1, 2, 3, 4, 5, 11}) EXPECT_NO_THROW(DTTheme::Instance()->GetThemeByID(id)) << id;
    for (int id = 1; id <= 8; ++id) EXPECT_NO_THROW(DTSkin::Instance()->GetSkinByID(id)) << id;
    for (const char* id : {"102", "104", "105", "108", "button_click"})
        EXPECT_NO_THROW(DTSound::Instance()->GetSoundById(id)) << id;

    // Every address a row names loads, and holds the kind of file its reader expects.
    engine::AssetSystem& assets = rt->Assets();
    // Loads the address as raw bytes, compares the first ones with the signature and gives the
    // handle back. A failed ASSERT leaves only this lambda, so the addresses after it are still
    // tried.
    auto expectFile = [&](const std::string& address, const std::string& magic) {
        auto h = assets.Load<engine::BytesAsset>(address);
        auto bytes = h.As<engine::BytesAsset>();
        ASSERT_TRUE(bytes) << address;
        EXPECT_EQ(std::string(bytes->data.begin(), bytes->data.begin() + long(magic.size())), magic) << address;
        assets.Release(h);
    };
    // A PNG file starts with the byte 0x89 and the letters PNG, a WAV file with its RIFF
    // container's name. The hex escape ends at the P, which is no hex digit.
    const std::string png = "\x89PNG", wav = "RIFF";
    for (const auto& [id, theme] : DTTheme::Instance()->dicThemes) {
        expectFile(theme.bgrespath(), png);
        expectFile(theme.iconrespath(), png);
    }
    for (const auto& [id, skin] : DTSkin::Instance()->dicSkins) expectFile(skin.iconrespath(), png);
    for (const auto& [id, sound] : DTSound::Instance()->dicSounds) expectFile(sound.assetpath(), wav);

    // English is complete: no row of either module lacks its English text.
    for (auto module : {DTLocalization::LocalizationModuleType::Global, DTLocalization::LocalizationModuleType::Uihall}) {
        // An empty list would pass the loop below without a single check, hence the test for
        // emptiness first.
        const auto& texts = DTLocalization::Instance()->GetList_ByModule(module);
        EXPECT_FALSE(texts.empty());
        for (const auto& [key, text] : texts) EXPECT_FALSE(text.empty()) << key;
    }
}

// The committed table file is what the readable source says, as protoc itself decodes it.
TEST_F(DataTable, CommittedFileDecodesWithProtocToTheSource) {
    std::filesystem::path src = SourceDir();
    ConfigPB::Table fromSource;
    ASSERT_TRUE(google::protobuf::util::JsonStringToMessage(Slurp(src / "content/tables/all.json"), &fromSource).ok());
    std::string expected;
    // The same text format that protoc prints when it decodes, so the two sides can be compared as
    // plain strings.
    google::protobuf::TextFormat::PrintToString(fromSource, &expected);

    // Needs protoc on the path. Its error output is joined to the normal output, so when decoding
    // fails the reason shows up in the mismatch.
    std::string decoded = RunCommand("protoc --decode=ConfigPB.Table -I '" + (src / "src/game/config").string() +
                              "' PbDataTable.proto < '" +
                              (src / "assets/Assets/GamePlay/DataTable/all.bytes").string() + "' 2>&1");
    // Without this, an empty source and a command that printed nothing would count as equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(decoded, expected);
}

TEST_F(DataTable, LookUpsReadTheNamedFieldOfTheNamedRow) {
    WriteTable(SmallTable());
    ASSERT_TRUE(mgr.InitDataTable());
    const DTGlobalCfg& cfg = *DTGlobalCfg::Instance();
    EXPECT_EQ(cfg.GetIntByKey(GlobalCfgKeyType::StoreAd3GoldCount), 40);
    // The row exists and only its field is absent, so the look-up gives protobuf's default of 0
    // and doesn't throw.
    EXPECT_EQ(cfg.GetIntByKey(GlobalCfgKeyType::StoreAd1GoldCount), 0);
    EXPECT_FLOAT_EQ(cfg.GetFloatByKey(GlobalCfgKeyType::StoreAd3GoldCount), 2.5f);
    EXPECT_EQ(cfg.GetLongByKey(GlobalCfgKeyType::StoreAd3GoldCount), 1LL << 40);

    std::vector<int32_t> list = cfg.GetIntListByKey(GlobalCfgKeyType::StoreAd3GoldCount);
    EXPECT_EQ(list, (std::vector<int32_t>{7, 8}));
    // The list handed out is a copy: the 99 added here must not turn up in the next look-up.
    list.push_back(99);
    EXPECT_EQ(cfg.GetIntListByKey(GlobalCfgKeyType::StoreAd3GoldCount), (std::vector<int32_t>{7, 8}));

    EXPECT_EQ(DTSound::Instance()->GetSoundById("104").assetpath(), "Assets/GamePlay/Sound/104.wav");
    EXPECT_EQ(DTTheme::Instance()->GetThemeByID(20).bgrespath(), "bg20");
    EXPECT_EQ(DTSkin::Instance()->GetSkinByID(6).id(), 6);
    EXPECT_EQ(DTLevelAdReward::Instance()->GetLevelAdRewardByRewardType(ConfigPB::AdRewardType_GetGem).addrewardcount(0),
              20);

    // Walking the themes must give the rows as the file has them, 30, 10, 20, and not in the order
    // of their ids.
    std::vector<int> order;
    for (const auto& [id, theme] : DTTheme::Instance()->dicThemes) order.push_back(id);
    EXPECT_EQ(order, (std::vector<int>{30, 10, 20}));
}

TEST_F(DataTable, AbsentKeysFailWithTheKeyNamed) {
    WriteTable(SmallTable());
    ASSERT_TRUE(mgr.InitDataTable());
    // Turns the outcome of a look-up into text. If nothing is thrown the result is "no error",
    // which contains none of the keys searched for; an exception of another type isn't caught and
    // fails the test.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const DataTableError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // The enum has this key but the small table has no row for it, so the message must carry the
    // key's name and not just its number.
    EXPECT_NE(message([] { DTGlobalCfg::Instance()->GetIntByKey(GlobalCfgKeyType::StoreAd4GoldCount); })
                  .find("StoreAd4GoldCount"),
              std::string::npos);
    EXPECT_NE(message([] { DTTheme::Instance()->GetThemeByID(11); }).find("11"), std::string::npos);
    EXPECT_NE(message([] { DTSound::Instance()->GetSoundById("108"); }).find("108"), std::string::npos);
    EXPECT_NE(message([] { DTSkin::Instance()->GetSkinByID(1); }).find("1"), std::string::npos);
    EXPECT_NE(message([] {
                  DTLevelAdReward::Instance()->GetLevelAdRewardByRewardType(ConfigPB::AdRewardType_AddStick);
              }).find("AdRewardType_AddStick"),
              std::string::npos);
}

// A repeated key stops the build at its table: the accessors before it stand, the later ones do not.
TEST_F(DataTable, RepeatedKeyStopsTheLoadAtItsTable) {
    struct Case {
        const char* table;
        // Adds a second row under a key that SmallTable already uses. The lambdas capture nothing,
        // which lets them be stored as plain function pointers.
        void (*repeat)(ConfigPB::Table&);
        int built;  // accessors in build order that stand afterwards
    };
    // Listed in build order, so the number of accessors left standing equals the row's index. A
    // new table has to go in at its place in that order, here and in the standing array.
    const Case cases[] = {
        {"GlobalCfg", [](ConfigPB::Table& t) { t.add_globalcfg()->set_key("StoreAd3GoldCount"); }, 0},
        {"Localization", [](ConfigPB::Table& t) { t.add_localization()->set_key("Hello"); }, 1},
        {"Sound", [](ConfigPB::Table& t) { t.add_sound()->set_id("104"); }, 2},
        {"Theme", [](ConfigPB::Table& t) { t.add_theme()->set_id(10); }, 3},
        {"Skin", [](ConfigPB::Table& t) { t.add_skin()->set_id(6); }, 4},
        {"LevelAdReward",
         [](ConfigPB::Table& t) { t.add_leveladreward()->set_rewardtype(ConfigPB::AdRewardType_GetGem); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Starts again from an unspoilt table, so each file holds just one repeated key.
        ConfigPB::Table t = SmallTable();
        c.repeat(t);
        WriteTable(t);
        engine::LogCapture log;
        EXPECT_FALSE(mgr.InitDataTable());
        const bool standing[] = {DTGlobalCfg::Instance() != nullptr, DTLocalization::Instance() != nullptr,
                                 DTSound::Instance() != nullptr,     DTTheme::Instance() != nullptr,
                                 DTSkin::Instance() != nullptr,      DTLevelAdReward::Instance() != nullptr};
        // For Theme built is 3: accessors 0 to 2 (GlobalCfg, Localization, Sound) must stand, and
        // 3 to 5 must be null.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(standing[i], i < c.built) << "accessor " << i;
        auto errors = log.Texts(engine::LogLevel::Error);
        // Exactly one error, as the load gives up at the first bad table. It names the file and
        // the table, and the closing message of a finished load must not follow.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Assets/GamePlay/DataTable/all.bytes"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::string(c.table) + ": duplicate"), std::string::npos) << errors[0];
        EXPECT_FALSE(log.ContainsText("结束加载配置"));
    }
    // The shipped case of the rule: a repeated Theme id leaves GlobalCfg, Localization and Sound complete.
    ConfigPB::Table t = SmallTable();
    t.add_theme()->set_id(30);
    WriteTable(t);
    EXPECT_FALSE(mgr.InitDataTable());
    ASSERT_NE(DTSound::Instance(), nullptr);
    // Complete means with all their rows: one sound and both GlobalCfg rows, the one without a
    // value included.
    EXPECT_EQ(DTSound::Instance()->dicSounds.size(), 1u);
    EXPECT_EQ(DTGlobalCfg::Instance()->dicGlobalCfgs.size(), 2u);
}

TEST_F(DataTable, MissingOrDamagedFileStopsWithTheAddressAndTheReason) {
    engine::LogCapture log;
    // No table has been written yet, so this load meets a missing file and builds no accessor at
    // all.
    EXPECT_FALSE(mgr.InitDataTable());
    EXPECT_EQ(DTGlobalCfg::Instance(), nullptr);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find("all.bytes: missing"), std::string::npos);

    // A Theme row whose length runs past the end of the file.
    std::string bytes = SmallTable().SerializeAsString();
    // The first byte is protobuf's tag for field 6 with a length, and the second announces 64
    // bytes, of which just two follow. The rows before it are intact, so the error has to point at
    // this field. The explicit length makes the string four bytes whatever they hold.
    bytes += std::string("\x32\x40\x08\x01", 4);
    WriteFile("Assets/GamePlay/DataTable/all.bytes", bytes);
    // Drops the first load's error, so the count of one below belongs to the second load alone.
    log.Clear();
    EXPECT_FALSE(mgr.InitDataTable());
    auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Assets/GamePlay/DataTable/all.bytes"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("field 6 (Theme)"), std::string::npos) << errors[0];
    EXPECT_EQ(DTTheme::Instance(), nullptr);
}

// A newer table with fields this build does not know still loads, and the rows keep them.
TEST_F(DataTable, FieldsTheSchemaDoesNotDefineAreKeptNotRefused) {
    // Holds nothing but a theme, so the load must also accept tables without rows.
    ConfigPB::Table t;
    auto* th = t.add_theme();
    th->set_id(5);
    th->set_bgrespath("bg5");
    // Reflection is the way to write fields that have no setter: numbers 9 and 10 stand for ones
    // added by a later schema.
    auto* unknown = th->GetReflection()->MutableUnknownFields(th);
    unknown->AddVarint(9, 1);
    unknown->AddLengthDelimited(10, "new");
    WriteTable(t);
    ASSERT_TRUE(mgr.InitDataTable());
    const ConfigPB::Theme& row = DTTheme::Instance()->GetThemeByID(5);
    EXPECT_EQ(row.bgrespath(), "bg5");
    // Serialising the loaded row again must bring the unknown text back, so it has survived both
    // the writing and the parsing.
    EXPECT_NE(row.SerializeAsString().find("new"), std::string::npos);
}

}  // namespace
