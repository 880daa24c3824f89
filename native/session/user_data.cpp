/*
 * Picks the user-data directory by a fixed precedence; the checks on the data root use error
 * codes, so a failed lookup counts as no entry.
 */
#include "session/user_data.h"

#include <system_error>

#include "platform/user_dir.h"

namespace orvek {

namespace {

// The directory that contains the data root; empty when there is none.
std::filesystem::path data_root_parent(const std::filesystem::path& data_root) {
  std::error_code ec;
  std::filesystem::path root = std::filesystem::absolute(data_root, ec);
  if (ec) root = data_root;
  root = root.lexically_normal();
  // A trailing separator leaves an empty filename, and one parent_path would then only strip the
  // separator: "/a/data/" becomes "/a/data" here, then "/a".
  if (!root.has_filename() && root.has_relative_path()) root = root.parent_path();
  return root.parent_path();
}

bool has_entry(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status doesn't follow links, so even a dangling link counts as an entry.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

bool is_development_tree(const std::filesystem::path& data_root) {
  const std::filesystem::path parent = data_root_parent(data_root);
  if (parent.empty()) return false;
  return has_entry(parent / ".git") || has_entry(parent / kDevelopmentMarker);
}

UserDataPaths user_data_paths(const std::filesystem::path& user_dir_option, const std::filesystem::path& data_root) {
  if (!user_dir_option.empty()) return {user_dir_option, false};
  if (is_development_tree(data_root)) return {data_root_parent(data_root), true};
  return {platform_user_dir(), false};
}

}  // namespace orvek
