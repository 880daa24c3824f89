/*
 * Splits file names, lists a tree with paths relative to its root, and checks relative paths
 * before they are used as targets. The walk builds each relative path from the parent's recorded
 * path and the listed name, so a link's destination never enters it.
 */
#include "tools/common/tree_paths.h"

#include <stdexcept>
#include <system_error>
#include <vector>

#include "assets/fs_error.h"

namespace orvek {

namespace fs = std::filesystem;

std::string name_extension(std::string_view name) {
  if (name == "." || name == "..") return {};
  const auto dot = name.rfind('.');
  // A name that is all extension counts as one, unlike in std::filesystem: ".tga" gives ".tga" and
  // an empty stem.
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string name_stem(std::string_view name) {
  return std::string(name.substr(0, name.size() - name_extension(name).size()));
}

void walk_tree(const fs::path& root, const std::function<WalkStep(const WalkEntry&)>& visit) {
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
  if (ec) throw_fs_error("recursive_directory_iterator::recursive_directory_iterator", root, ec);
  // parents[d] is the relative path of the directory whose entries lie at depth d + 1.
  std::vector<fs::path> parents;
  fs::path relative;
  for (fs::recursive_directory_iterator end; it != end;) {
    const fs::directory_entry& entry = *it;
    const auto depth = static_cast<std::size_t>(it.depth());
    // Drops the directories the walk has left: going from depth 2 back to depth 1 keeps only
    // parents[0]. It also drops the path pushed for a linked directory, which the iterator does
    // not enter.
    parents.resize(depth);
    relative = depth == 0 ? entry.path().filename() : parents[depth - 1] / entry.path().filename();

    const fs::file_status status = entry.status(ec);
    // A dangling link (not_found) and an entry whose type cannot be determined (unknown) are
    // passed on to the visitor.
    if (ec && status.type() != fs::file_type::not_found && status.type() != fs::file_type::unknown)
      throw_fs_error("directory_entry::status", entry.path(), ec);
    const fs::file_status link_status = entry.symlink_status(ec);
    if (ec) throw_fs_error("directory_entry::symlink_status", entry.path(), ec);

    // The item refers to the iterator's entry and to the reused relative path, so a visitor must
    // copy what it wants to keep.
    const WalkEntry item{entry, status.type(), fs::is_symlink(link_status), relative};
    const WalkStep step = visit(item);
    if (status.type() == fs::file_type::directory) {
      if (step == WalkStep::skip)
        it.disable_recursion_pending();
      else
        parents.push_back(relative);
    }
    it.increment(ec);
    if (ec) throw_fs_error("recursive_directory_iterator::operator++", root, ec);
  }
}

void require_plain_relative(const fs::path& rel) {
  bool any = false;
  if (rel.has_root_name() || rel.has_root_directory()) throw std::runtime_error("path leaves the tree: " + rel.string());
  for (const fs::path& part : rel) {
    // A trailing slash yields an empty last element, so "a/" is refused as well as "a/../b".
    if (part.empty() || part == "." || part == "..") throw std::runtime_error("path leaves the tree: " + rel.string());
    any = true;
  }
  // An empty path has no elements and would name the root itself.
  if (!any) throw std::runtime_error("path leaves the tree: " + rel.string());
}

}  // namespace orvek
