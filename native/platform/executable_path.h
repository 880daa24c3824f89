#pragma once
// Where the running program lives: the data tree and the upscaler libraries
// are looked for beside it.
#include <filesystem>
#include <optional>

namespace orvek {

// The absolute path of the running executable with every link resolved, or
// nothing when the system cannot tell. Paths of any length are returned whole.
std::optional<std::filesystem::path> executable_path();

}  // namespace orvek
