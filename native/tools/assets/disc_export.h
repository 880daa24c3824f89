#pragma once
// The full export of an extracted disc into a new native data tree.
#include <cstdint>
#include <filesystem>

namespace orvek {

class Progress;

struct DiscExportCounts {
  std::uint64_t disc_files = 0;
  std::uint64_t archive_entries = 0;
  std::uint64_t rooms = 0;
  std::uint64_t textures = 0;
};

// Builds a complete tree at destination, which must not exist: disc files
// under files/, archive members under archives/, expanded rooms under rooms/,
// editable textures under textures/ and, last, the marker
// native-data.version. A failure leaves the tree without its marker.
DiscExportCounts export_disc(const std::filesystem::path& disc_root, const std::filesystem::path& destination,
                             Progress& progress);

}  // namespace orvek
