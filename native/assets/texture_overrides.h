#pragma once
// Replacement of decoded textures by files. Texture i of a texture set S (a
// relative path naming the owner: "rooms/RM_1000", "players/3", "menu", ...)
// is looked up as textures/S/NNNN.tga, first under the mods root, then under
// the data root; an HD file mods/textures/hd/<md5>.tga, named after the MD5 of
// the texture's uncompressed TGA form, may stand in for the data tree's copy,
// so one HD file serves every place the same texture is used.
//
// Process-wide state: the texture-mods switch and the four counters are
// atomics; whether a mods root has textures/hd is cached per mods root under
// one mutex. Overrides may run on several threads, each on its own scene.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "assets/scene.h"

namespace orvek {

// n in decimal, left-padded with "0" to at least four characters.
std::string archive_entry_name(std::uint64_t n);

// Replaces textures of scene.textures in place. An empty mods_root means no mods.
void apply_texture_overrides(Scene& scene, const std::filesystem::path& data_root,
                             const std::filesystem::path& mods_root, const std::filesystem::path& set);

// The palette banks of `base`, each passed through the overrides as texture 0
// of the set palettes/S/NNNN(v)/NNNN(bank).
std::map<std::uint32_t, SceneTexture> load_palette_textures(const SceneTexture& base,
                                                            const std::filesystem::path& data_root,
                                                            const std::filesystem::path& mods_root,
                                                            const std::filesystem::path& set, std::uint32_t v);

// The texture-mods switch, 1 (on) at start; mod and HD files are used only while it is nonzero.
void set_texture_mods_enabled(int enabled);
int texture_mods_enabled();

// How many textures came from where, counted since the process started.
struct TextureModStats {
  std::uint64_t mod_files = 0;   // per-asset files of the mods root
  std::uint64_t hd_files = 0;    // HD files found by digest
  std::uint64_t data_files = 0;  // the data tree's own files
  std::uint64_t decoded = 0;     // left as decoded
};

// Each counter loaded atomically; the four loads are not one snapshot.
TextureModStats texture_mod_stats();

// Regular files directly in mods_root/textures/hd with the extension ".tga".
std::uint64_t scan_hd_textures(const std::filesystem::path& mods_root);

// Regular files anywhere under dir whose extension is ".dds" in any letter case.
std::uint64_t scan_dds_textures(const std::filesystem::path& dir);

}  // namespace orvek
