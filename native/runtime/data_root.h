#pragma once
// Finding the native data tree and refusing an incomplete one. The exporter
// writes the marker file last, so a tree without it was never finished.
#include <filesystem>

#include "assets/data_tree_marker.h"
#include "runtime/runtime_options.h"

namespace orvek {

// The marker at the root of a finished tree and the rooms directory.
inline constexpr const char* kDataTreeMarker = kDataTreeMarkerName;
inline constexpr const char* kDataTreeRooms = "rooms";

// Without --data, and when the working directory's "data" has no marker,
// looks for "data" beside the executable and then beside its directory, and
// takes the first that has the marker. A status query that fails other than
// by "not found" throws the file-system error of "status".
void resolve_data_root(RuntimeOptions& options);

// Throws "exported native data missing in <data>: run orvek-assets on the
// extracted disc, or use --preview for archive inspection (<what was found>)"
// unless the marker is a regular file whose first line is this build's
// format and "rooms" a directory. What was found: no such directory, an
// empty folder, an extracted disc, an unfinished export, a marker of another
// format (with its line), or no rooms directory.
void check_data_tree(const RuntimeOptions& options);

}  // namespace orvek
