// Reading and writing the par table.
#include "levels/LevelParTable.h"

#include <cctype>
#include <sstream>

namespace levels {

namespace {

// Set folders are plain names ("level", "levelhard"); anything else is a damaged line.
bool IsFolderName(const std::string& folder) {
  // The cast matters because std::isalnum is undefined for a negative value, which a plain char
  // above 127 can be.
  for (char c : folder)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return !folder.empty();
}

}  // namespace

// Replaces whatever the table held, all or nothing: the old sets go first, and each refusal clears
// the lines already accepted. `error` may be null.
bool LevelParTable::Parse(const std::string& text, std::string* error) {
  sets_.clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A '#' after blanks starts a comment too: read as a folder it would come back a comment once written.
    const size_t first = line.find_first_not_of(" \t\r\v\f");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    std::string folder, rest;
    long number = 0, par = 0;
    // The fourth read must fail: "level 12 30x" gives par 30, then leaves "x" in `rest`, so it is
    // refused. A number too big for long fails its own read, and the upper limits keep the casts
    // to int below lossless.
    if (!(words >> folder >> number >> par) || (words >> rest) || !IsFolderName(folder) || number < 1 ||
        par < 1 || number > 1'000'000 || par > 1'000'000) {
      if (error) *error = "line " + std::to_string(lineNo) + ": not \"<folder> <level> <par>\": " + line;
      sets_.clear();
      return false;
    }
    auto& levels = sets_[folder];
    // emplace keeps an existing entry and returns false, so a repeat is refused even when both
    // pars agree.
    if (!levels.emplace(static_cast<int>(number), static_cast<int>(par)).second) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + folder + " " + std::to_string(number) +
                          " is listed twice";
      sets_.clear();
      return false;
    }
  }
  return true;
}

std::string LevelParTable::Write() const {
  std::ostringstream out;
  out << "# Fewest moves of every shipped level, proven: the par the level-complete screen shows.\n"
         "# Written by `spindle-levels par`; `spindle-levels verify` checks it against the files.\n"
         "# <folder> <level number> <fewest moves>\n";
  // Both maps are ordered, so the text does not depend on the order in which levels were set.
  for (const auto& [folder, levels] : sets_) {
    for (const auto& [number, par] : levels) out << folder << ' ' << number << ' ' << par << '\n';
  }
  return out.str();
}

int LevelParTable::Par(const std::string& folder, int number) const {
  auto set = sets_.find(folder);
  // Zero cannot be mistaken for a parsed par, since Parse refuses pars below 1.
  if (set == sets_.end()) return 0;
  auto level = set->second.find(number);
  return level == set->second.end() ? 0 : level->second;
}

const std::map<int, int>& LevelParTable::Levels(const std::string& folder) const {
  // Static, so the reference handed back for an unknown set stays valid after the call.
  static const std::map<int, int> kNone;
  auto set = sets_.find(folder);
  return set == sets_.end() ? kNone : set->second;
}

}  // namespace levels
