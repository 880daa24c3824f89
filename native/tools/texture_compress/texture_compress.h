#pragma once
// orvek-texture-compress: copies a tree of uncompressed TGA textures into a new
// tree in which every ".tga" file is run-length encoded, on the worker pool of
// the tools: the first failure stops the others after their current file.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvek {

struct TextureJob {
  std::filesystem::path source;    // the file in the source tree
  std::filesystem::path relative;  // its place below both roots, from the directory walk
};

// Counts that the workers add up while compressing.
struct TextureCompressTotals {
  std::atomic<std::uint64_t> bytes_in{0};
  std::atomic<std::uint64_t> bytes_out{0};
  std::atomic<std::uint64_t> colour_mapped{0};
};

// The unsigned decimal parse of the jobs argument: leading white space, an
// optional sign and trailing text are accepted as the C library's strtoul
// does; no digits is "invalid stoul argument", too large "stoul argument out of range".
std::uint64_t parse_unsigned_argument(std::string_view text);

// Every regular file (links followed) below root whose extension is exactly
// ".tga", sorted by path. Directory links are not entered; a file link must
// lead to a file inside root.
std::vector<TextureJob> collect_texture_jobs(const std::filesystem::path& root);

// Compresses one file into the target tree and adds its counts to totals.
void compress_texture_job(const TextureJob& job, const std::filesystem::path& target_root,
                          TextureCompressTotals& totals);

// The whole program after the command line was split: returns the exit status.
int texture_compress_main(const std::vector<std::string>& args);

}  // namespace orvek
