// spindle-table-build: turns the readable table source (proto3 JSON of ConfigPB.Table) into the wire-format table file.
//
// spindle-table-build SOURCE.json OUT.bytes [--assets ROOT]
// Refuses a source that the game would refuse or trip over later: unknown keys, a key repeated within
// a table, and (with --assets) an asset address that names no file under ROOT. The output is written
// only when its bytes change, so an unchanged source leaves the file and its timestamp alone.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/util/json_util.h>

#include "game/config/PbDataTable.pb.h"

namespace {

// Parses the JSON source into a ConfigPB.Table, gathers every problem the checks find into one
// list, and serializes the table only if that list is empty. The checks append messages instead of
// stopping, so one run reports them all. Nothing on disk is touched until they have passed, and
// the new bytes go through a temporary file that is renamed over the output. The exit code is 2
// for wrong usage, 1 for a reported failure, and 0 when the output is written or already up to
// date.
bool ReadAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// keyOf turns a row into the text that is both compared and printed. Each repeat after the first
// adds an error, so a key present three times is reported twice.
template <class Rows, class KeyOf>
void CheckUnique(const char* table, const Rows& rows, KeyOf keyOf, std::vector<std::string>& errors) {
    std::set<std::string> seen;
    for (const auto& row : rows) {
        std::string key = keyOf(row);
        if (!seen.insert(key).second) errors.push_back(std::string(table) + ": key " + key + " appears twice");
    }
}

void CheckAddress(const std::string& root, const std::string& where, const std::string& address,
                  std::vector<std::string>& errors) {
    if (address.empty()) {
        errors.push_back(where + ": no asset address");
        return;
    }
    std::filesystem::path p = std::filesystem::path(root) / address;
    // A leading slash would make the path join drop root altogether, and ".." could climb out of
    // it. The test is on plain text, so a name such as "a..b.png" is refused too. The early return
    // above guarantees that front() has a character to read.
    if (address.find("..") != std::string::npos || address.front() == '/' || !std::filesystem::is_regular_file(p))
        errors.push_back(where + ": \"" + address + "\" names no file under " + root);
}

}  // namespace

int main(int argc, char** argv) {
    std::string source, output, assets;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // As the last argument, --assets has no value to take and counts as positional: after
        // SOURCE and OUT it makes three, which ends in the usage message.
        if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else positional.push_back(a);
    }
    if (positional.size() != 2) {
        std::cerr << "usage: spindle-table-build SOURCE.json OUT.bytes [--assets ROOT]\n";
        return 2;
    }
    source = positional[0];
    output = positional[1];

    std::string json;
    if (!ReadAll(source, json)) {
        std::cerr << source << ": cannot read\n";
        return 1;
    }
    ConfigPB::Table table;
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = false;
    auto status = google::protobuf::util::JsonStringToMessage(json, &table, options);
    if (!status.ok()) {
        std::cerr << source << ": " << status.ToString() << "\n";
        return 1;
    }

    std::vector<std::string> errors;
    CheckUnique("GlobalCfg", table.globalcfg(), [](const auto& r) { return "\"" + r.key() + "\""; }, errors);
    CheckUnique("LevelAdReward", table.leveladreward(),
                [](const auto& r) { return ConfigPB::AdRewardType_Name(r.rewardtype()); }, errors);
    // The key includes the module, so the same text key may appear once in each module.
    CheckUnique("Localization", table.localization(),
                [](const auto& r) { return ConfigPB::LocalizationModuleType_Name(r.moduletype()) + "/\"" + r.key() + "\""; },
                errors);
    CheckUnique("Skin", table.skin(), [](const auto& r) { return std::to_string(r.id()); }, errors);
    CheckUnique("Sound", table.sound(), [](const auto& r) { return "\"" + r.id() + "\""; }, errors);
    CheckUnique("Theme", table.theme(), [](const auto& r) { return std::to_string(r.id()); }, errors);
    for (const auto& r : table.localization())
        if (r.moduletype() != ConfigPB::Global && r.moduletype() != ConfigPB::UIHall)
            errors.push_back("Localization: \"" + r.key() + "\" is in no module the game has");
    // Without --assets the addresses go unchecked, empty ones included.
    if (!assets.empty()) {
        for (const auto& r : table.skin())
            CheckAddress(assets, "Skin " + std::to_string(r.id()) + " IconResPath", r.iconrespath(), errors);
        for (const auto& r : table.sound())
            CheckAddress(assets, "Sound \"" + r.id() + "\" AssetPath", r.assetpath(), errors);
        for (const auto& r : table.theme()) {
            CheckAddress(assets, "Theme " + std::to_string(r.id()) + " BGResPath", r.bgrespath(), errors);
            CheckAddress(assets, "Theme " + std::to_string(r.id()) + " IconResPath", r.iconrespath(), errors);
        }
    }
    if (!errors.empty()) {
        for (const auto& e : errors) std::cerr << source << ": " << e << "\n";
        return 1;
    }

    // Deterministic so that the same source always gives the same bytes.
    std::string bytes;
    {
        // The coded stream buffers its output and settles the final length of bytes when
        // destroyed, so bytes must not be read until this block has closed.
        google::protobuf::io::StringOutputStream stream(&bytes);
        google::protobuf::io::CodedOutputStream coded(&stream);
        coded.SetSerializationDeterministic(true);
        table.SerializeToCodedStream(&coded);
    }
    std::string existing;
    // An output that does not exist yet fails to read and falls through to the write.
    if (ReadAll(output, existing) && existing == bytes) return 0;
    std::filesystem::create_directories(std::filesystem::path(output).parent_path());
    // The temporary file sits beside the output, which keeps both on one filesystem as the rename
    // needs.
    std::string tmp = output + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Also catches a file that could not be opened, since the write then fails; returning here
        // leaves the previous output in place.
        if (!out) {
            std::cerr << tmp << ": cannot write\n";
            return 1;
        }
    }
    // The stream was closed by the end of the block above, so its buffer is flushed before the
    // file takes the output's name.
    std::filesystem::rename(tmp, output);
    std::cout << "wrote " << output << " (" << bytes.size() << " bytes)\n";
    return 0;
}
