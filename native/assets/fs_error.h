#pragma once
// File-system calls that throw std::filesystem::filesystem_error with the
// operation names our messages use ("file_size", "status", ...), independent of
// the wording of the standard library in use.
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace orvek {

[[noreturn]] inline void throw_fs_error(const char* operation, const std::filesystem::path& path,
                                        std::error_code ec) {
  throw std::filesystem::filesystem_error(operation, path, ec);
}

inline std::uint64_t fs_file_size(const std::filesystem::path& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) throw_fs_error("file_size", path, ec);
  return size;
}

// Status following links. "Not found" is an answer (file_type::not_found), not an error.
inline std::filesystem::file_status fs_status(const std::filesystem::path& path,
                                              const char* operation = "status") {
  std::error_code ec;
  auto st = std::filesystem::status(path, ec);
  if (ec && st.type() != std::filesystem::file_type::not_found) throw_fs_error(operation, path, ec);
  return st;
}

// Status of the link itself.
inline std::filesystem::file_status fs_symlink_status(const std::filesystem::path& path,
                                                      const char* operation = "symlink_status") {
  std::error_code ec;
  auto st = std::filesystem::symlink_status(path, ec);
  if (ec && st.type() != std::filesystem::file_type::not_found) throw_fs_error(operation, path, ec);
  return st;
}

inline bool fs_exists(const std::filesystem::path& path) {
  return std::filesystem::exists(fs_symlink_status(path));
}

inline void fs_create_directories(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) throw_fs_error("create_directories", path, ec);
}

inline void fs_rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec) throw std::filesystem::filesystem_error("rename", from, to, ec);
}

// Removes a file if it is there; used to clean up temporaries on failure paths,
// so it never throws.
inline void fs_remove_quietly(const std::filesystem::path& path) noexcept {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// One-level directory iteration whose errors carry the names
// "directory_iterator::directory_iterator" and "directory_iterator::operator++".
template <typename Fn>
void fs_for_each_entry(const std::filesystem::path& dir, Fn&& fn) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) throw_fs_error("directory_iterator::directory_iterator", dir, ec);
  for (std::filesystem::directory_iterator end; it != end;) {
    fn(*it);
    it.increment(ec);
    if (ec) throw_fs_error("directory_iterator::operator++", dir, ec);
  }
}

// As fs_for_each_entry, but stops as soon as fn returns true; returns whether it did.
template <typename Fn>
bool fs_find_entry(const std::filesystem::path& dir, Fn&& fn) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) throw_fs_error("directory_iterator::directory_iterator", dir, ec);
  for (std::filesystem::directory_iterator end; it != end;) {
    if (fn(*it)) return true;
    it.increment(ec);
    if (ec) throw_fs_error("directory_iterator::operator++", dir, ec);
  }
  return false;
}

// Recursive iteration that never follows directory links; errors carry
// "recursive_directory_iterator::recursive_directory_iterator" and
// "recursive_directory_iterator::operator++".
template <typename Fn>
void fs_for_each_entry_recursive(const std::filesystem::path& dir, Fn&& fn) {
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(dir, std::filesystem::directory_options::none, ec);
  if (ec) throw_fs_error("recursive_directory_iterator::recursive_directory_iterator", dir, ec);
  for (std::filesystem::recursive_directory_iterator end; it != end;) {
    fn(*it);
    it.increment(ec);
    if (ec) throw_fs_error("recursive_directory_iterator::operator++", dir, ec);
  }
}

// Status of a directory entry, following links, with the operation name
// "directory_entry::status". An entry reported as not found (a dangling link)
// or of unknown type is an answer, not an error.
inline std::filesystem::file_status fs_entry_status(const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  auto st = entry.status(ec);
  if (ec && st.type() != std::filesystem::file_type::not_found && st.type() != std::filesystem::file_type::unknown)
    throw_fs_error("directory_entry::status", entry.path(), ec);
  return st;
}

// The absolute path with every link resolved; the path must exist.
inline std::filesystem::path fs_canonical(const std::filesystem::path& path) {
  std::error_code ec;
  auto result = std::filesystem::canonical(path, ec);
  if (ec) throw_fs_error("canonical", path, ec);
  return result;
}

}  // namespace orvek
