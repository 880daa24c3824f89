/*
 * Turns the mods into a texture plan, bakes that plan on worker threads, then copies the remaining
 * files on the calling thread. The order matters: HD planning skips targets the per-asset pass has
 * already claimed, and it hashes the tree's textures, so it must finish before baking overwrites
 * them. A failure leaves by exception and ends the run, and files placed before it stay in the
 * tree.
 */
#include "tools/mod_bake/mod_bake.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "assets/fs_error.h"
#include "assets/tga.h"
#include "assets/tga_compress.h"
#include "assets/texture_overrides.h"
#include "tools/common/job_pool.h"
#include "tools/common/progress.h"
#include "tools/common/tree_paths.h"
#include "tools/mod_bake/placement.h"
#include "tools/mod_bake/texture_plan.h"

namespace orvek {

namespace fs = std::filesystem;

namespace {

// Added to a door file's number to get its member number in MRY: 0012.bin becomes member 83.
constexpr std::uint32_t kFirstDoorMember = 71;

// One baked texture: the mod file decoded and written again as the tree's
// 32-bit top-left TGA, RLE-compressed on request.
void bake_texture(const fs::path& tree, const fs::path& rel, const fs::path& source, bool compress) {
  Bytes bytes = encode_tga_texture(load_tga_texture(source));
  if (compress) bytes = compress_tga(bytes, source);
  place_bytes(tree, rel, bytes);
}

void bake_textures(const fs::path& tree, const TexturePlan& plan, const BakeOptions& options, Progress& progress) {
  // Workers take jobs by index, which a map does not offer. The map's keys are unique, so no two
  // jobs share a target path or the temporary name built from it.
  const std::vector<std::pair<fs::path, fs::path>> jobs(plan.targets.begin(), plan.targets.end());
  progress.phase("baking textures", jobs.size());
  const auto error = run_jobs(jobs.size(), options.workers, [&](std::uint64_t i) {
    bake_texture(tree, jobs[i].first, jobs[i].second, options.compress);
    progress.step();
  });
  // The line is cleared before the throw, so the error text does not land behind a half-drawn
  // progress line.
  progress.finish();
  if (error) throw std::runtime_error(*error);
}

// The number of a name made of exactly four decimal digits and the given
// extension ("0012.bin"), or nothing.
std::optional<std::uint32_t> four_digit_number(const std::string& name, const char* extension) {
  // The comparison is case-sensitive, so "0012.BIN" gives nothing.
  if (name_extension(name) != extension) return std::nullopt;
  const std::string stem = name_stem(name);
  if (stem.size() != 4) return std::nullopt;
  std::uint32_t n = 0;
  for (char c : stem) {
    if (c < '0' || c > '9') return std::nullopt;
    // For "0012" the value runs 0, 0, 1, 12; four digits reach 9999 at most, so it cannot
    // overflow.
    n = n * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return n;
}

// Lists one mods directory (not recursively) and places each regular file
// for which destination() names a tree path.
template <typename Destination>
void place_directory(const fs::path& tree, const fs::path& dir, Destination&& destination, BakeCounts& counts,
                     Progress& progress) {
  // Each kind of mod is optional, and a missing directory adds nothing to the counts.
  if (!fs::is_directory(fs_status(dir))) return;
  fs_for_each_entry(dir, [&](const fs::directory_entry& entry) {
    std::error_code ec;
    const fs::file_status status = entry.status(ec);
    // A dangling link reports not_found and is then passed over by the regular-file test; other
    // status errors stop the bake.
    if (ec && status.type() != fs::file_type::not_found) throw_fs_error("directory_entry::status", entry.path(), ec);
    if (!fs::is_regular_file(status)) return;
    const std::optional<fs::path> rel = destination(entry.path().filename().string());
    // A name that does not fit the directory's pattern is skipped without a message and is not
    // counted.
    if (!rel) return;
    place_copy(tree, *rel, entry.path());
    ++counts.other_files;
    progress.step();
  });
}

void place_other_files(const fs::path& tree, const fs::path& mods, BakeCounts& counts, Progress& progress) {
  progress.phase("placing files");
  using Rel = std::optional<fs::path>;
  place_directory(tree, mods / "rooms", [](const std::string& name) -> Rel {
    // Only the extension is checked here; the rest of the room's name is free and is kept in the
    // tree.
    if (name_extension(name) != ".RDT") return std::nullopt;
    return fs::path("rooms") / name;
  }, counts, progress);
  const auto system_member = [](const std::string& name) -> Rel {
    if (!four_digit_number(name, ".bin")) return std::nullopt;
    return fs::path("archives") / "SYSTEM" / name;
  };
  place_directory(tree, mods / "players", system_member, counts, progress);
  // Players and weapons share the SYSTEM directory. If both hold 0012.bin, the weapon file is
  // placed last and stays, while other_files counts both copies.
  place_directory(tree, mods / "weapons", system_member, counts, progress);
  place_directory(tree, mods / "doors", [](const std::string& name) -> Rel {
    const auto n = four_digit_number(name, ".bin");
    if (!n) return std::nullopt;
    return fs::path("archives") / "MRY" / (archive_entry_name(*n + kFirstDoorMember) + ".bin");
  }, counts, progress);
  place_directory(tree, mods / "items", [](const std::string& name) -> Rel {
    const auto n = four_digit_number(name, ".bin");
    // The number is unsigned, so item 0 would wrap to 4294967295 instead of giving -1; 0001.bin
    // becomes member 0.
    if (!n || *n == 0) return std::nullopt;  // items count from 1; item n is member n - 1
    return fs::path("archives") / "ITEM1" / (archive_entry_name(*n - 1) + ".bin");
  }, counts, progress);
  place_directory(tree, mods / "movies", [](const std::string& name) -> Rel {
    if (!four_digit_number(name, ".rvv")) return std::nullopt;
    return fs::path("movies") / name;
  }, counts, progress);

  const fs::path sound_pack = mods / "audio" / "system" / "COMMON.MLT";
  // The sound pack is one fixed file, not a directory listing, and it may be absent.
  if (fs::is_regular_file(fs_status(sound_pack))) {
    place_copy(tree, fs::path("files") / "COMMON.MLT", sound_pack);
    ++counts.other_files;
  }
  progress.finish();
}

}  // namespace

BakeCounts bake_mods(const fs::path& tree, const fs::path& mods, const BakeOptions& options, Progress& progress) {
  TexturePlan plan;
  plan_per_asset_textures(mods, plan);
  plan_hd_textures(tree, mods, options.workers, plan, progress);
  bake_textures(tree, plan, options, progress);

  // Reached only when all planned textures were baked, so the planned numbers are also the numbers
  // done.
  BakeCounts counts;
  counts.per_asset_textures = plan.per_asset;
  counts.hd_replaced_textures = plan.hd_replaced;
  counts.hd_files = plan.hd_files;
  place_other_files(tree, mods, counts, progress);
  return counts;
}

}  // namespace orvek
