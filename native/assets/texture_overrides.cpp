/*
 * Swaps a scene's decoded textures for TGA files found on disk and counts where each texture came
 * from. For each texture the first match wins: a mod file named by its index, then an hd file
 * named by an MD5 digest, then the data file. load_palette_textures sends each palette bank
 * through the same search as a scene of one texture. The mods switch and the counters are shared
 * by the whole process and atomic, while the two scans only count files.
 */
#include "assets/texture_overrides.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "assets/fs_error.h"
#include "assets/md5.h"
#include "assets/tga.h"

namespace orvek {
namespace {

namespace fs = std::filesystem;

std::atomic<int> g_mods_enabled{1};

struct Counters {
  std::atomic<std::uint64_t> mod_files{0};
  std::atomic<std::uint64_t> hd_files{0};
  std::atomic<std::uint64_t> data_files{0};
  std::atomic<std::uint64_t> decoded{0};
};

Counters& counters() {
  static Counters c;
  return c;
}

// Whether mods_root/textures/hd is a directory, asked once per mods root for
// the life of the process.
bool has_hd_directory(const fs::path& mods_root) {
  // Guards the map through both lookup and insertion. A directory created after the first question
  // for its root stays unnoticed until the process restarts.
  static std::mutex lock;
  static std::map<fs::path, bool> known;
  std::lock_guard<std::mutex> guard(lock);
  auto found = known.find(mods_root);
  if (found == known.end())
    found = known.emplace(mods_root, fs::is_directory(fs_status(mods_root / "textures" / "hd"))).first;
  return found->second;
}

bool regular_file_at(const fs::path& path) { return fs::is_regular_file(fs_status(path)); }

fs::path hd_file(const fs::path& mods_root, const std::string& digest) {
  return mods_root / "textures" / "hd" / (digest + ".tga");
}

// The replacement keeps only the texture's wrap modes; palette banks and the
// raster's derived data belong to the old pixels and go with them.
void replace_texture(SceneTexture& texture, SceneTexture&& loaded) {
  // Saved first because the move assignment below overwrites the whole texture, wrap modes
  // included.
  const std::uint8_t clamp_u = texture.clamp_u;
  const std::uint8_t clamp_v = texture.clamp_v;
  texture = std::move(loaded);
  texture.clamp_u = clamp_u;
  texture.clamp_v = clamp_v;
}

}  // namespace

std::string archive_entry_name(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Pads to at least four digits and never cuts: 7 gives "0007", 12345 stays "12345".
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits;
}

void set_texture_mods_enabled(int enabled) { g_mods_enabled.store(enabled); }

int texture_mods_enabled() { return g_mods_enabled.load(); }

// Each counter is loaded separately, so a snapshot taken while textures are being replaced may mix
// moments.
TextureModStats texture_mod_stats() {
  const Counters& c = counters();
  TextureModStats stats;
  stats.mod_files = c.mod_files.load();
  stats.hd_files = c.hd_files.load();
  stats.data_files = c.data_files.load();
  stats.decoded = c.decoded.load();
  return stats;
}

void apply_texture_overrides(Scene& scene, const fs::path& data_root, const fs::path& mods_root, const fs::path& set) {
  // Read once per call, so flipping the switch midway does not affect textures still to come.
  const bool use_mods = !mods_root.empty() && texture_mods_enabled() != 0;
  const bool hd = use_mods && has_hd_directory(mods_root);
  Counters& count = counters();

  for (std::size_t i = 0; i < scene.textures.size(); ++i) {
    SceneTexture& texture = scene.textures[i];
    // The name depends on the texture's position in the scene: index 3 looks for
    // textures/<set>/0003.tga.
    const fs::path rel = fs::path("textures") / set / (archive_entry_name(i) + ".tga");

    if (use_mods) {
      const fs::path mod = mods_root / rel;
      if (regular_file_at(mod)) {
        // The file is loaded before the texture is touched, so a load that throws leaves this
        // texture as it was.
        replace_texture(texture, load_tga_texture(mod));
        ++count.mod_files;
        continue;
      }
    }

    const fs::path data = data_root / rel;
    if (regular_file_at(data)) {
      if (hd) {
        // When a data file exists, the digest comes from that file, not from the decoded texture.
        const fs::path candidate = hd_file(mods_root, md5_hex(read_tga_uncompressed(data)));
        if (regular_file_at(candidate)) {
          replace_texture(texture, load_tga_texture(candidate));
          ++count.hd_files;
          continue;
        }
      }
      replace_texture(texture, load_tga_texture(data));
      ++count.data_files;
      continue;
    }

    // With no data file, the decoded texture is encoded as TGA and hashed instead; one without
    // width or height has no image to look up.
    if (hd && texture.width != 0 && texture.height != 0) {
      const fs::path candidate = hd_file(mods_root, md5_hex(encode_tga_texture(texture)));
      if (regular_file_at(candidate)) {
        replace_texture(texture, load_tga_texture(candidate));
        ++count.hd_files;
        continue;
      }
    }
    // Reached only when no file replaced the texture.
    ++count.decoded;
  }
}

std::map<std::uint32_t, SceneTexture> load_palette_textures(const SceneTexture& base, const fs::path& data_root,
                                                            const fs::path& mods_root, const fs::path& set,
                                                            std::uint32_t v) {
  std::map<std::uint32_t, SceneTexture> result;
  for (const auto& [bank, palette] : base.palette_banks) {
    Scene scene;
    SceneTexture texture = base;
    texture.pixels = palette.pixels;
    texture.revision = palette.revision;
    // The banks are dropped so that the copy stands for this one palette.
    texture.palette_banks.clear();
    scene.textures.push_back(std::move(texture));
    // The scene's only texture has index 0, so v 12 and bank 3 look for
    // textures/palettes/<set>/0012/0003/0000.tga.
    apply_texture_overrides(scene, data_root, mods_root,
                            fs::path("palettes") / set / archive_entry_name(v) / archive_entry_name(bank));
    result.emplace(bank, std::move(scene.textures.front()));
  }
  return result;
}

std::uint64_t scan_hd_textures(const fs::path& mods_root) {
  if (mods_root.empty()) return 0;
  const fs::path dir = mods_root / "textures" / "hd";
  // Asks the disk afresh rather than using the answer remembered by has_hd_directory.
  if (!fs::is_directory(fs_status(dir))) return 0;
  std::uint64_t count = 0;
  fs_for_each_entry(dir, [&](const fs::directory_entry& entry) {
    // The match is case-sensitive, like the ".tga" names that hd_file builds.
    if (fs::is_regular_file(fs_entry_status(entry)) && entry.path().extension() == ".tga") ++count;
  });
  return count;
}

std::uint64_t scan_dds_textures(const fs::path& dir) {
  if (dir.empty() || !fs::is_directory(fs_status(dir))) return 0;
  std::uint64_t count = 0;
  fs_for_each_entry_recursive(dir, [&](const fs::directory_entry& entry) {
    if (!fs::is_regular_file(fs_entry_status(entry))) return;
    std::string extension = entry.path().extension().string();
    // Lowers ASCII letters only, so ".DDS" counts as well.
    for (char& c : extension)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (extension == ".dds") ++count;
  });
  return count;
}

}  // namespace orvek
