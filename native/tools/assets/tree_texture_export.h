#pragma once
// Item, font and menu textures that sit inside archive members of a data
// tree, written out as editable TGA files of the same tree. Both exports read
// only below archives/ and write only below textures/; they refuse any output
// file that already exists.
#include <cstdint>
#include <filesystem>

namespace orvek {

class Progress;

// Decodes the item models archives/ITEM1/0000.bin to 0143.bin (item numbers 1
// to 144) and writes their textures to textures/items/{item}/{index}.tga.
// Prints "Decoded N original item models." and returns the number of files.
std::uint64_t export_item_textures(const std::filesystem::path& tree, Progress* progress = nullptr);

// Writes the font bundle of archives/SYSTEM/0001.bin to textures/fonts/ and
// the menu bundle archives/ITEM1/0145.bin to textures/menu/. Returns the
// number of files.
std::uint64_t export_ui_textures(const std::filesystem::path& tree, Progress* progress = nullptr);

}  // namespace orvek
