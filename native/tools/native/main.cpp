// orvek-native: inspects and verifies an extracted disc and its rooms.
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/tool_main.h"
#include "tools/native/native_commands.h"

namespace {

// Printed to standard output, both when no arguments are given and when the command line fits no
// command.
constexpr const char* kUsage =
    "orvek-native: native port data tools (not a playable game)\n"
    "  --inspect <extracted-disc-directory>\n"
    "  --expand <compressed-file> <new-output-file> <max-output-bytes>\n"
    "  --verify-rooms <extracted-disc-directory>\n"
    "  --export-rooms <extracted-disc-directory> <new-output-directory>\n"
    "  --extract-room <extracted-disc-directory> <RM_0000.RDX> <new-output-file>\n";

}  // namespace

// Picks a command by its name and operand count together, and runs it inside run_tool so that a
// standard exception becomes an "Error: " line and kToolFailure.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return orvek::run_tool("Error: ", [&]() -> int {
    const std::string command = args.empty() ? std::string() : args[0];
    // Operands exclude the command itself; the empty case is handled apart because 0 - 1 would
    // wrap to a huge unsigned number.
    const std::size_t operands = args.empty() ? 0 : args.size() - 1;
    // The count is tested before args is indexed, so a known command with too few or too many
    // operands falls through to the usage text.
    if (command == "--inspect" && operands == 1) {
      orvek::inspect_disc(args[1], std::cout);
    } else if (command == "--verify-rooms" && operands == 1) {
      // This command supplies its own exit status; the others reach the common return of 0 unless
      // they throw.
      const int status = orvek::verify_rooms(args[1], std::cout, std::cerr);
      std::cout.flush();
      return status;
    } else if (command == "--export-rooms" && operands == 2) {
      orvek::export_rooms(args[1], std::filesystem::path(args[2]), std::cout);
    } else if (command == "--extract-room" && operands == 3) {
      orvek::extract_room(args[1], args[2], args[3], std::cout);
    } else if (command == "--expand" && operands == 3) {
      orvek::expand_file(args[1], args[2], args[3], std::cout);
    } else {
      std::cout << kUsage;
      // A call without arguments counts as a request for help and succeeds; anything unrecognised
      // returns 2.
      return args.empty() ? 0 : orvek::kToolUsage;
    }
    std::cout.flush();
    return 0;
  });
}
