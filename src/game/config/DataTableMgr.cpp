// Start-up load of the configuration table file.
#include "game/config/DataTableMgr.h"

#include <memory>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include "engine/assets/AssetSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "game/config/DTGlobalCfg.h"
#include "game/config/DTLevelAdReward.h"
#include "game/config/DTLocalization.h"
#include "game/config/DTSkin.h"
#include "game/config/DTSound.h"
#include "game/config/DTTheme.h"
#include "game/config/DataTableError.h"
#include "game/config/PbDataTable.pb.h"
#include "game/framework/ResLoader.h"


namespace {

// The accessors live for the rest of the process once built; each reaches callers through its
// own Instance, this only keeps them alive.
struct Accessors {
    // Process-wide owner of the six accessors. Overwriting it with an empty Accessors frees those
    // it held.
    std::unique_ptr<DTGlobalCfg> globalCfg;
    std::unique_ptr<DTLocalization> localization;
    std::unique_ptr<DTSound> sound;
    std::unique_ptr<DTTheme> theme;
    std::unique_ptr<DTSkin> skin;
    std::unique_ptr<DTLevelAdReward> levelAdReward;
};

// The wire parser only says yes or no; walking the top level finds the field that breaks it, which
// is what a content author needs to hear.
std::string WhereParseFails(const std::string& bytes) {
    using google::protobuf::io::CodedInputStream;
    using google::protobuf::internal::WireFormatLite;
    CodedInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    const google::protobuf::Descriptor* desc = ConfigPB::Table::descriptor();
    while (true) {
        // Taken before the tag is read, so a message points at the first byte of the field and not
        // into its contents.
        int offset = in.CurrentPosition();
        uint32_t tag = in.ReadTag();
        // ReadTag gives 0 at the end of the input as well as for a bad tag, so the position tells
        // the two apart.
        if (tag == 0)
            return in.CurrentPosition() == int(bytes.size()) ? "the parser refused it (" + std::to_string(bytes.size()) + " bytes)"
                                                             : "bad field tag at byte " + std::to_string(offset);
        // A tag holds the field number above three bits of wire type: tag 18 is 2 * 8 + 2, so
        // field 2, length-delimited.
        int number = WireFormatLite::GetTagFieldNumber(tag);
        const google::protobuf::FieldDescriptor* field = desc->FindFieldByNumber(number);
        std::string what = "field " + std::to_string(number) + (field ? " (" + field->name() + ")" : "") +
                           " at byte " + std::to_string(offset);
        // Only known message fields are parsed on their own; scalars, strings and unknown numbers
        // are just stepped over below.
        if (WireFormatLite::GetTagWireType(tag) == WireFormatLite::WIRETYPE_LENGTH_DELIMITED && field &&
            field->message_type()) {
            uint32_t len = 0;
            std::string body;
            if (!in.ReadVarint32(&len) || !in.ReadString(&body, int(len)))
                return what + ": its length runs past the end of the file";
            // The row's class is known only through its descriptor, so an empty message is made
            // from the factory's prototype. New passes ownership, which the unique_ptr takes.
            std::unique_ptr<google::protobuf::Message> row(ConfigPB::Table::default_instance()
                                                               .GetReflection()
                                                               ->GetMessageFactory()
                                                               ->GetPrototype(field->message_type())
                                                               ->New());
            if (!row->ParseFromString(body)) return what + ": the " + field->message_type()->name() + " row does not parse";
        } else if (!WireFormatLite::SkipField(&in, tag)) {
            return what + ": cannot be read";
        }
    }
}

Accessors& Built() {
    // Made on the first call. InitDataTable and BuildFromBytes both fill this one set, so building
    // again replaces what the process had.
    static Accessors a;
    return a;
}

}  // namespace

void DataTableMgr::Awake() { Instance = this; }

void DataTableMgr::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

namespace {
// Logs the error, copies it to `why` unless that is null, and returns false so that a caller can
// fail in one statement.
bool Refuse(const std::string& error, std::string* why) {
    engine::Log::Error(error);
    if (why) *why = error;
    return false;
}
}  // namespace

bool DataTableMgr::InitDataTable(std::string* why) {
    engine::Log::Info("开始加载配置");
    // A load replaces every accessor: none from an earlier table outlives a failed one.
    Built() = Accessors{};
    ResLoader loader;
    std::shared_ptr<engine::BytesAsset> file = loader.LoadAsset<engine::BytesAsset>(kTableAddress);
    if (!file) {
        loader.Dispose();
        return Refuse(std::string("table file ") + kTableAddress + ": missing or unreadable", why);
    }
    // A copy in the string form that the parser takes; the build works on this and not on the
    // asset.
    std::string bytes(file->data.begin(), file->data.end());
    bool ok = BuildFromBytes(bytes, kTableAddress, why);
    // Runs whether the build succeeded or not; the missing-file branch above disposes for itself.
    loader.Dispose();
    if (ok) engine::Log::Info("结束加载配置");
    return ok;
}

// The bytes are parsed and checked for emptiness before the old accessors go. Bytes refused by
// those checks therefore leave the earlier set standing when a tool calls this directly, while
// InitDataTable has already dropped it.
bool DataTableMgr::BuildFromBytes(const std::string& bytes, const std::string& address, std::string* why) {
    ConfigPB::Table table;
    if (!table.ParseFromString(bytes))
        return Refuse("table file " + address + ": not a valid ConfigPB.Table: " + WhereParseFails(bytes), why);
    if (table.ByteSizeLong() == 0) return Refuse("table file " + address + ": empty, not a single row", why);
    Accessors& a = Built();
    // Frees the old set first. Without this, each assignment below would construct the new
    // accessor while the old one of its type was still alive.
    a = Accessors{};
    try {
        a.globalCfg = std::make_unique<DTGlobalCfg>(table);
        a.localization = std::make_unique<DTLocalization>(table, engine::Platform::GetSystemLanguage());
        a.sound = std::make_unique<DTSound>(table);
        a.theme = std::make_unique<DTTheme>(table);
        a.skin = std::make_unique<DTSkin>(table);
        a.levelAdReward = std::make_unique<DTLevelAdReward>(table);
    } catch (const DataTableError& e) {
        // Only table errors become a refusal; any other exception passes on to the caller.
        return Refuse("table file " + address + ": " + e.what(), why);
    }
    return true;
}
