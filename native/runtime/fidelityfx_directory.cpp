/*
 * Falls through override, existing library and default in that order; the overload without
 * parameters only gathers the environment value and program directory, so the choice itself can be
 * run with other inputs.
 */
#include "runtime/fidelityfx_directory.h"

#include <cstdlib>

#include "platform/executable_path.h"

namespace orvek {

std::filesystem::path fidelityfx_directory(const char* environment_value,
                                           const std::filesystem::path& program_directory) {
  if (environment_value && *environment_value) return environment_value;
  for (const std::filesystem::path& candidate : {program_directory, program_directory / "FidelityFX-SDK"}) {
    // With ec, a failed lookup counts as not found instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate / kFidelityFxLibrary, ec)) return candidate;
  }
  return program_directory;
}

std::filesystem::path fidelityfx_directory() {
  std::filesystem::path program_directory = ".";
  if (const auto program = executable_path()) program_directory = program->parent_path();
  return fidelityfx_directory(std::getenv("ORVEK_FSR_SDK"), program_directory);
}

}  // namespace orvek
