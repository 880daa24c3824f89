#pragma once
// Run-length compression of uncompressed true-colour TGA files: a colour-mapped
// RLE image (type 9) when the picture has at most 256 colours, else a
// true-colour RLE image (type 10). Every result is decoded again and compared
// with its source before it is returned. No state is kept between calls.
#include <cstdint>
#include <filesystem>

#include "assets/asset_view.h"

namespace orvek {

Bytes compress_tga(const Bytes& bytes, const std::filesystem::path& path);

// Appends the packets of count pixels of pixel_size bytes each (1 for colour
// indices, 3 or 4 for colours); packets run on across the ends of rows.
void append_tga_rle(Bytes& out, const std::uint8_t* pixels, std::uint64_t count, std::uint32_t pixel_size);

}  // namespace orvek
