#pragma once
// orvek-texture-compress: copies a tree of uncompressed TGA textures into a new
// tree in which every ".tga" file is run-length encoded. Worker threads take
// the sorted files one by one through an atomic index; the first failure is
// kept under a mutex and stops the others after their current file.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orvek {

struct TextureJob {
  std::filesystem::path source;    // the file in the source tree
  std::filesystem::path relative;  // its place below both roots, from the directory walk
};

// Shared by the main thread (owner) and the workers.
struct TextureCompressWork {
  std::atomic<std::uint64_t> next_job{0};
  std::vector<TextureJob> jobs;  // sorted by source path
  std::filesystem::path target_root;
  std::filesystem::path source_root;
  std::atomic<std::uint64_t> bytes_in{0};
  std::atomic<std::uint64_t> bytes_out{0};
  std::atomic<std::uint64_t> colour_mapped{0};
  std::mutex error_lock;
  std::string first_error;  // guarded by error_lock; empty while nothing failed
};

// The unsigned decimal parse of the jobs argument: leading white space, an
// optional sign and trailing text are accepted as the C library's strtoul
// does; no digits is "invalid stoul argument", too large "stoul argument out of range".
std::uint64_t parse_unsigned_argument(std::string_view text);

// Every regular file (links followed) below root whose extension is exactly
// ".tga", sorted by path. Directory links are not entered; a file link must
// lead to a file inside root.
std::vector<TextureJob> collect_texture_jobs(const std::filesystem::path& root);

// Takes jobs until none are left or one has failed.
void compress_texture_jobs(TextureCompressWork& work);

// The whole program after the command line was split: returns the exit status.
int texture_compress_main(const std::vector<std::string>& args);

}  // namespace orvek
