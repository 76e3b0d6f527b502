// The dealgen command line: generate, bench, solve and player.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace dealgen {

int RunBench(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunSolve(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
int RunPlayer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunGenerate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Process peak resident memory in megabytes.
double PeakResidentMb();

}  // namespace dealgen
