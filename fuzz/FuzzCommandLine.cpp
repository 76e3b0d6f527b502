// The game's command line: the input's lines are the arguments.
#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  const app::ParseResult result = app::ParseCommandLine(fuzz::Parts(fuzz::Text(data, size), '\n'));
  // A size the parser accepts is one the renderers can hold.
  if (result.ok() && (result.options.width > 8192 || result.options.height > 8192 ||
                      static_cast<long>(result.options.width) * result.options.height > 32L * 1024 * 1024))
    __builtin_trap();
  return 0;
}
