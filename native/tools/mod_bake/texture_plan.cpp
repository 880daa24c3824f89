/*
 * Collects replacements from two sources into one TexturePlan without writing to the tree. The
 * per-asset pass matches by path and the HD pass by content: it lists the HD files by stem, hashes
 * the tree's unclaimed textures in parallel, and looks up each digest. The HD pass reads the
 * targets left by the per-asset pass, so it has to run second.
 */
#include "tools/mod_bake/texture_plan.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "assets/fs_error.h"
#include "assets/md5.h"
#include "assets/tga.h"
#include "tools/common/job_pool.h"
#include "tools/common/progress.h"
#include "tools/common/tree_paths.h"

namespace orvek {

namespace fs = std::filesystem;

namespace {

// The match is case-sensitive, so a file ending in ".TGA" is ignored.
bool is_tga_name(const fs::path& name) { return name_extension(name.filename().string()) == ".tga"; }

bool directory_exists(const fs::path& path) { return fs::is_directory(fs_status(path)); }

}  // namespace

void plan_per_asset_textures(const fs::path& mods, TexturePlan& plan) {
  const fs::path root = mods / "textures";
  if (!directory_exists(root)) return;
  walk_tree(root, [&](const WalkEntry& item) {
    // The whole relative path is compared, so only the top-level hd directory is skipped;
    // "rooms/hd" is walked like any other.
    if (item.type == fs::file_type::directory) return item.relative == "hd" ? WalkStep::skip : WalkStep::descend;
    if (item.type == fs::file_type::regular && is_tga_name(item.relative)) {
      plan.targets[fs::path("textures") / item.relative] = item.entry.path();
      ++plan.per_asset;
    }
    return WalkStep::descend;
  });
}

void plan_hd_textures(const fs::path& tree, const fs::path& mods, unsigned workers, TexturePlan& plan,
                      Progress& progress) {
  const fs::path hd_root = mods / "textures" / "hd";
  std::map<std::string, fs::path> hd_files;
  if (directory_exists(hd_root)) {
    fs_for_each_entry(hd_root, [&](const fs::directory_entry& entry) {
      std::error_code ec;
      const fs::file_status status = entry.status(ec);
      if (ec && status.type() != fs::file_type::not_found) throw_fs_error("directory_entry::status", entry.path(), ec);
      // The stem is not checked to be a digest; a file with another name is counted in hd_files
      // but matches no texture.
      if (fs::is_regular_file(status) && is_tga_name(entry.path()))
        hd_files[name_stem(entry.path().filename().string())] = entry.path();
    });
  }
  // Set before the early return, so the count is right even when the tree has no textures
  // directory.
  plan.hd_files = hd_files.size();
  const fs::path textures = tree / "textures";
  if (hd_files.empty() || !directory_exists(textures)) return;

  std::vector<fs::path> candidates;  // relative to the tree
  walk_tree(textures, [&](const WalkEntry& item) {
    if (item.type == fs::file_type::regular && is_tga_name(item.relative)) {
      fs::path rel = fs::path("textures") / item.relative;
      // Leaving claimed targets out gives per-asset files precedence and saves hashing them.
      if (!plan.targets.contains(rel)) candidates.push_back(std::move(rel));
    }
    return WalkStep::descend;
  });

  // Each worker writes only the key slot of the candidate it took.
  std::vector<std::string> keys(candidates.size());
  progress.phase("hashing tree textures", candidates.size());
  const auto error = run_jobs(candidates.size(), workers, [&](std::uint64_t i) {
    keys[i] = md5_hex(read_tga_uncompressed(tree / candidates[i]));
    progress.step();
  });
  progress.finish();
  if (error) throw std::runtime_error(*error);

  // The workers are joined by now, so the plan is changed by one thread without a lock. Two
  // textures with the same digest both take the same HD file and add 2 to hd_replaced.
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const auto hit = hd_files.find(keys[i]);
    if (hit == hd_files.end()) continue;
    plan.targets[candidates[i]] = hit->second;
    ++plan.hd_replaced;
  }
}

}  // namespace orvek
