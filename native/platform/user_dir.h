#pragma once
// The per-user directory that holds settings, snapshots and saves when the
// runtime does not run from a development checkout.
#include <filesystem>

namespace orvek {

// $XDG_DATA_HOME/orvek, else $HOME/.local/share/orvek. An empty or relative
// XDG_DATA_HOME counts as unset (the XDG rule), an empty HOME too; with neither
// it throws "cannot locate the user-data directory (XDG_DATA_HOME/HOME unset)".
std::filesystem::path platform_user_dir();

}  // namespace orvek
