// Level file reading: protobuf's proto3 JSON parser with unknown keys refused, then the height rule.
#include "levels/LevelReader.h"

#include <fstream>
#include <sstream>

#include <google/protobuf/util/json_util.h>

namespace levels {

int LevelHeight(const ConfigPB::LevelData& level) {
  int height = 0;
  for (const auto& stick : level.data()) {
    if (stick.stick_size() > height) height = stick.stick_size();
  }
  return height;
}

std::vector<LevelIndexRow> ReadLevelIndex(std::string_view text) {
  std::vector<LevelIndexRow> rows;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    // Cuts a comment off anywhere in the line, so a row may carry a trailing one; a line that is
    // all comment becomes empty and fails the reads below.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    LevelIndexRow row;
    if (fields >> row.folder >> row.first >> row.last) rows.push_back(row);
  }
  return rows;
}

ConfigPB::LevelData LevelOfSticks(const std::vector<std::vector<int>>& sticks, int height, bool mask) {
  ConfigPB::LevelData level;
  level.set_typelevel(mask ? ConfigPB::Mask : ConfigPB::Normal);
  for (const auto& s : sticks) {
    auto* stick = level.add_data()->mutable_stick();
    for (int c : s) stick->Add(c);
    // With height 4, a stick {1, 2} becomes 1, 2, 0, 0 and an empty one four zeros. A stick longer
    // than `height` is not cut, so LevelHeight would then report its length instead.
    for (int i = static_cast<int>(s.size()); i < height; ++i) stick->Add(0);
  }
  return level;
}

// Parses into a local message, so a failure leaves `level` and `height` as the caller had them.
// Each of the three out pointers may be null.
bool ReadLevelText(std::string_view text, ConfigPB::LevelData* level, int* height, std::string* error) {
  ConfigPB::LevelData parsed;
  google::protobuf::util::JsonParseOptions options;
  options.ignore_unknown_fields = false;
  auto status = google::protobuf::util::JsonStringToMessage(
      google::protobuf::StringPiece(text.data(), text.size()), &parsed, options);
  if (!status.ok()) {
    if (error) {
      // The parser's message may quote the text over several lines; one line reads better in a report.
      std::string message(status.message());
      for (char& ch : message) {
        if (ch == '\n' || ch == '\r') ch = ' ';
      }
      *error = "not a valid LevelData: " + message;
    }
    return false;
  }
  // The height has to be taken before the move below, which leaves `parsed` with unspecified
  // contents.
  if (height) *height = LevelHeight(parsed);
  if (level) *level = std::move(parsed);
  return true;
}

bool ReadLevelFile(const std::string& path, ConfigPB::LevelData* level, int* height, std::string* error) {
  // Binary mode keeps line endings untranslated, so the parser gets the file's exact bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open file";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // From here the results and errors are those of ReadLevelText; only a failed open is reported
  // above, and it too leaves the outputs untouched.
  return ReadLevelText(text.str(), level, height, error);
}

}  // namespace levels
