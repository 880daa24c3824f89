#pragma once
// How the data tools add files to a tree: a new file is written once and an
// existing one is never replaced, so a second run over the same output fails
// at the first file that is already there instead of mixing two runs.
#include <filesystem>

#include "assets/asset_view.h"
#include "assets/scene_texture.h"

namespace orvek {

// Writes bytes to a new file, creating missing parent directories. Throws
// "asset output already exists: " when anything (file, directory, link) is at
// the path; the file is created exclusively, so a file appearing in between is
// not overwritten either. A write or close that fails ("cannot write asset: ")
// removes the new file again.
void write_new_asset(const std::filesystem::path& path, const Bytes& bytes);

// The texture as a 32-bit top-left uncompressed TGA, through write_new_asset.
void write_texture_asset(const std::filesystem::path& path, const SceneTexture& texture);

}  // namespace orvek
