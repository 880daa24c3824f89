#pragma once
// Paths inside the trees the data tools read and write. Relative paths are
// taken from the names a directory walk lists, never from resolved links, and
// must be plain names, so no odd name from a mods directory can make a write
// land outside the tree it belongs to. Links inside a data tree are the
// user's own set-up (a textures/ folder moved to another disc and linked
// back) and are followed like any directory.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orvek {

// The part of a file name from its last dot on; none for "." and "..".
std::string name_extension(std::string_view name);
// The file name without name_extension.
std::string name_stem(std::string_view name);

// One entry of a walk: its full path, its status (following links) and its
// path relative to the walked root, built from the listed names.
struct WalkEntry {
  const std::filesystem::directory_entry& entry;
  std::filesystem::file_type type;  // following links; not_found for a dangling link
  bool is_link;
  const std::filesystem::path& relative;
};

// What the visitor wants done with a directory entry.
enum class WalkStep { descend, skip };

// Walks root recursively in the order the file system lists entries, never
// following directory links. The visitor's answer for a directory says
// whether its entries are visited. Errors are file-system errors named
// "recursive_directory_iterator::recursive_directory_iterator",
// "recursive_directory_iterator::operator++" and "directory_entry::status".
void walk_tree(const std::filesystem::path& root, const std::function<WalkStep(const WalkEntry&)>& visit);

// Throws unless rel is a relative path made of plain names (no root, no
// empty, "." or ".." element).
void require_plain_relative(const std::filesystem::path& rel);

}  // namespace orvek
