#pragma once
// Helpers for tests that compare whole directory trees and judge TGA files
// with an independent tool (ImageMagick's convert).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/run_program.h"

namespace tooltest {

inline std::string tool(const char* name) { return std::string(ORVEK_BIN_DIR) + "/" + name; }

inline std::string read_text(const std::filesystem::path& path) { return fixtures::read_text_file(path); }

inline fixtures::Bytes read_bytes(const std::filesystem::path& path) { return fixtures::read_file(path); }

// Every regular file below root by its relative path ('/'-separated), with its bytes.
inline std::map<std::string, fixtures::Bytes> snapshot_tree(const std::filesystem::path& root) {
  std::map<std::string, fixtures::Bytes> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.is_symlink()) continue;
    files[e.path().lexically_relative(root).generic_string()] = read_bytes(e.path());
  }
  return files;
}

inline std::set<std::string> file_list(const std::filesystem::path& root) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : snapshot_tree(root)) names.insert(name);
  return names;
}

// Paths below root whose names end in ".bake-tmp".
inline std::vector<std::string> leftover_temporaries(const std::filesystem::path& root) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if (name.size() >= 9 && name.compare(name.size() - 9, 9, ".bake-tmp") == 0) found.push_back(e.path().string());
  }
  return found;
}

struct ConvertedImage {
  bool ok = false;
  std::string error;
  std::vector<std::uint32_t> argb;  // top row first
};

// The pixels ImageMagick reads from an image file, as 0xAARRGGBB.
inline ConvertedImage convert_pixels(const std::filesystem::path& image, const std::filesystem::path& scratch) {
  ConvertedImage result;
  const auto raw = scratch / (image.filename().string() + ".rgba");
  const fixtures::ProgramResult run =
      fixtures::run_program("/usr/bin/convert", {image.string(), "-depth", "8", "rgba:" + raw.string()});
  if (run.status != 0) {
    result.error = run.err;
    return result;
  }
  const std::string bytes = read_text(raw);
  std::filesystem::remove(raw);
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    const auto b = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(bytes[i + k])); };
    result.argb.push_back(b(3) << 24 | b(0) << 16 | b(1) << 8 | b(2));
  }
  result.ok = true;
  return result;
}

}  // namespace tooltest
