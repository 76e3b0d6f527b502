// The CSV tables the game ships (missions, experience levels, themes), read from fuzzed
// text; the first byte picks the table.
#include "fuzz/FuzzSupport.h"
#include "game/core/CsvUtil.h"
#include "game/core/LineReader.h"
#include "game/custom/Theme.h"
#include "game/goals/Mission.h"
#include "game/stats/ExpManager.h"

namespace {

template <class T>
void Load(std::string text, bool strict) {
  core::LineReader reader(std::move(text));
  (void)core::CsvUtil::LoadObjects<T>(reader, strict);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  if (size == 0) return 0;
  const bool strict = data[0] & 4;
  std::string text = fuzz::Text(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      Load<game::MissionCsv>(std::move(text), strict);
      break;
    case 1:
      Load<game::ExpObjectCsv>(std::move(text), strict);
      break;
    default:
      Load<game::Theme>(std::move(text), strict);
      break;
  }
  for (const std::string& line : fuzz::Parts(fuzz::Text(data, size), '\n')) {
    (void)core::CsvUtil::EnumerateCsvLine(line);
    (void)core::CsvUtil::ParseHeader(line);
  }
  return 0;
}
