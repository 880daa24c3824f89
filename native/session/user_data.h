#pragma once
// The user-data directory: where settings, snapshots, saves and the system
// file live. A development checkout keeps them beside its data tree.
#include <filesystem>

namespace orvek {

// The marker of a development checkout, looked for beside ".git".
inline constexpr const char* kDevelopmentMarker = ".orvek-dev";

struct UserDataPaths {
  std::filesystem::path directory;
  bool development = false;  // the directory is a development checkout
};

// True when the directory that contains the data root (made absolute; as
// given when that fails) holds an entry ".git" or ".orvek-dev" of any kind.
// A trailing separator on the root does not change which directory that is.
bool is_development_tree(const std::filesystem::path& data_root);

// --user-dir when given (as typed); else the data root's parent when it is a
// development checkout; else the platform's user-data directory (which throws
// when the environment names none).
UserDataPaths user_data_paths(const std::filesystem::path& user_dir_option, const std::filesystem::path& data_root);

}  // namespace orvek
