// Level file text in the proto3 JSON mapping, laid out for diffs.
#include "levels/LevelWriter.h"

#include <sstream>

namespace levels {

// Builds the level's JSON text by hand, which fixes the order of the keys and the line breaks;
// sortStick is left out when it has no entries.
std::string WriteLevelText(const ConfigPB::LevelData& level, int height) {
  std::ostringstream out;
  out << "{\n  \"no\": " << level.no() << ",\n  \"typeLevel\": \""
      << ConfigPB::LevelType_Name(level.typelevel()) << "\",\n";
  if (level.sortstick_size() > 0) {
    out << "  \"sortStick\": [";
    for (int i = 0; i < level.sortstick_size(); ++i) out << (i ? ", " : "") << level.sortstick(i);
    out << "],\n";
  }
  out << "  \"data\": [";
  for (int s = 0; s < level.data_size(); ++s) {
    const auto& stick = level.data(s).stick();
    out << (s ? ",\n" : "\n") << "    {\"stick\": [";
    // At height 4 a stick of 1, 2 is written as 1, 2, 0, 0; one longer than the height keeps all
    // its entries.
    const int n = std::max(height, stick.size());
    for (int i = 0; i < n; ++i) out << (i ? ", " : "") << (i < stick.size() ? stick.Get(i) : 0);
    out << "]}";
  }
  out << (level.data_size() ? "\n  ]\n}\n" : "]\n}\n");
  return out.str();
}

}  // namespace levels
