// dealgen: the Klondike solver's front end and the deal-table generator.
#include <iostream>
#include <string>
#include <vector>

#include "tools/dealgen/Commands.h"

namespace {

// Goes to stderr, so stdout stays free for what a command prints.
void Usage() {
  std::cerr
      << "usage:\n"
         "  dealgen generate [--seed S] [--held-out-seed S] [--threads N] [--candidates N] [--graded N]\n"
         "                   [--nodes N] [--held-out-nodes N] [--out DIR]\n"
         "  dealgen bench --deals N --draw 1|3 --seed S [--budget-ms T | --nodes N] [--threads N]\n"
         "                [--list 1] [--prune 0] [--draw-one 0]\n"
         "  dealgen solve --draw 1|3 [--budget-ms T] [--prune 0] [--draw-one 0] DEAL... | -\n"
         "  dealgen player --deals N --draw 1|3 --seed S\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  const std::string command = argv[1];
  // Needs the argc check above: with argc 1 the range would start past its end. For "dealgen
  // bench" alone both ends meet and args is empty.
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "bench") return dealgen::RunBench(args, std::cout, std::cerr);
  // Only solve is handed stdin, matching the "-" that the usage text accepts in place of deals.
  if (command == "solve") return dealgen::RunSolve(args, std::cin, std::cout, std::cerr);
  if (command == "player") return dealgen::RunPlayer(args, std::cout, std::cerr);
  if (command == "generate") return dealgen::RunGenerate(args, std::cout, std::cerr);
  // Reached when no name matched exactly, so "--help" or "Bench" also ends here with status 2.
  Usage();
  return 2;
}
