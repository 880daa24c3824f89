#pragma once
// The "--catalog" export: the textures no single room owns (weapons, doors,
// title, typewriter, computer, file documents, the menu palette banks).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/scene_texture.h"

namespace orvek {

// Writes texture i of the list to <dir>/<NNNN i>.tga, in order, counting
// each file; an empty list writes nothing.
void write_texture_files(const std::filesystem::path& dir, std::uint64_t& count,
                         const std::vector<SceneTexture>& textures);

// The same under <output>/textures/<set>.
void export_texture_list(const std::filesystem::path& output, std::uint64_t& count,
                         const std::vector<SceneTexture>& textures, const std::string& set);

// Every catalogue set of the data tree into output; returns the file count.
std::uint64_t export_catalogue(const std::filesystem::path& data_root, const std::filesystem::path& output);

}  // namespace orvek
