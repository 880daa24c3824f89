#pragma once
// orvek-world-assets: builds rooms of a native data tree with the world code,
// as the runtime does at room entry, and writes the textures their actors,
// objects, items and effects decoded as 32-bit TGA files, in the layout under
// which the runtime looks for replacement textures. No tick ever runs.
#include <cstdint>
#include <filesystem>
#include <string>

namespace orvek {

class World;

inline constexpr const char* kWorldAssetsUsage =
    "usage: orvek-world-assets <cooked-data> <room-name-without-extension>";

// The program: argc/argv as main has them; 0 on success, 1 after an error
// (its text on the error stream, no prefix).
int orvek_world_assets_main(int argc, char** argv);

// "RM_" and four upper-case hexadecimal digits.
bool is_world_assets_room_name(const std::string& name);

// Every texture of every room model of the world, under
// <data_root>/textures/<npcs|objects|room-items>/<room_name>/<model>/<n>.tga.
// Returns the number of files written; the first failure throws and leaves
// the files written so far.
std::uint64_t export_room_textures(const World& world, const std::filesystem::path& data_root,
                                   const std::string& room_name);

// The effect textures of every room of <data_root>/rooms (effect_catalogue.cpp),
// under <output>/textures/effects/<room>/<effect>/<n>.tga.
std::uint64_t export_effect_catalogue(const std::filesystem::path& data_root, const std::filesystem::path& output);

}  // namespace orvek
