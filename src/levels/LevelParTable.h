// The par table beside the level index: every shipped level's fewest moves, by set folder and number.
#pragma once

#include <map>
#include <string>

namespace levels {

class LevelParTable {
 public:
  static constexpr const char* kFileName = "LevelPar.txt";  // beside LevelIndex.txt

  // Lines "<folder> <level number> <fewest moves>"; a line whose first non-blank is '#' is a comment;
  // a folder is letters, digits, '_' and '-'. A line that is not
  // three fields with a positive number and par, or that repeats a level, is refused: false, with
  // `error` naming the line, and the table left empty.
  bool Parse(const std::string& text, std::string* error);
  // The file as `spindle-levels par` writes it: a comment, then each set's levels in order.
  std::string Write() const;

  void Set(const std::string& folder, int number, int par) { sets_[folder][number] = par; }
  void Clear(const std::string& folder) { sets_.erase(folder); }
  // 0 when the table has no par for the level.
  int Par(const std::string& folder, int number) const;
  // The pars of one set by level number; empty when the table does not know the set.
  const std::map<int, int>& Levels(const std::string& folder) const;

 private:
  std::map<std::string, std::map<int, int>> sets_;
};

}  // namespace levels
