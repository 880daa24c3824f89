#pragma once
// The marker file that orvek-assets writes last into a native data tree, and
// the format its first line names: readers take a tree as finished, and of
// their format, only when the marker says so.
namespace orvek {

inline constexpr const char* kDataTreeMarkerName = "native-data.version";
inline constexpr const char* kDataTreeFormat = "orvek-assets-1";

}  // namespace orvek
