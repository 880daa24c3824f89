/*
 * Finds a disc file by name, loads the entry table of an AFS archive and reads single members out
 * of it. open_afs tests each entry against the file size and the end of the table, so
 * read_afs_member can seek straight to an entry after checking only the index and the caller's
 * limit. The two are linked by the AfsArchive value alone, which holds a path and no open stream.
 * Failures detected here are thrown as std::runtime_error.
 */
#include "assets/afs.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <string>

#include "assets/fs_error.h"

namespace orvek {

namespace {

// The bytes are read as unsigned char because plain char may be signed, and a byte such as 0x80
// would then sign-extend over the higher bits. Bytes 10 08 00 00 give 0x810.
std::uint32_t le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

}  // namespace

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

AfsArchive open_afs(std::filesystem::path path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open AFS: " + path.string());

  std::array<char, 8> header{};
  if (!in.read(header.data(), header.size())) throw std::runtime_error("truncated AFS file");
  // The fourth byte is 0x00 or 0x20 (a space); nothing else.
  if (header[0] != 'A' || header[1] != 'F' || header[2] != 'S' || (header[3] & ~0x20) != 0)
    throw std::runtime_error("invalid AFS signature: " + path.string());

  const std::uint64_t file_size = fs_file_size(path);
  const std::uint32_t count = le32(header.data() + 4);
  // Tested first so that the table size below is small; the size itself is
  // computed in 64 bits and cannot wrap either way.
  if (count > kMaxAfsEntries) throw std::runtime_error("invalid AFS entry count");
  // The 8-byte header plus 8 bytes per entry: 3 entries end at 32.
  const std::uint64_t table_end = 8 + 8 * std::uint64_t(count);
  if (table_end > file_size) throw std::runtime_error("invalid AFS entry count");

  AfsArchive archive;
  archive.entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::array<char, 8> raw{};
    if (!in.read(raw.data(), raw.size())) throw std::runtime_error("truncated AFS file");
    const AfsEntry entry{le32(raw.data()), le32(raw.data() + 4)};
    // Widened before adding: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and
    // pass.
    const bool past_end = std::uint64_t(entry.offset) + entry.size > file_size;
    // With 3 entries, a member that has bytes must start at 32 or later. An empty one may have any
    // offset up to the file size, 0 included.
    const bool inside_table = entry.size != 0 && entry.offset < table_end;
    if (past_end || inside_table) throw std::runtime_error("AFS entry exceeds data bounds: " + path.string());
    archive.entries.push_back(entry);
  }
  // Moved last, since the error messages above still use path.
  archive.path = std::move(path);
  return archive;
}

Bytes read_afs_member(const AfsArchive& archive, std::uint64_t index, std::uint64_t max_input) {
  if (index >= archive.entries.size()) throw std::runtime_error("AFS entry index out of range");
  const AfsEntry entry = archive.entries[index];
  // Tested before the buffer is allocated, so the limit also bounds the memory used.
  if (entry.size > max_input) throw std::runtime_error("AFS member exceeds input limit");
  std::ifstream in(archive.path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot reopen AFS: " + archive.path.string());
  if (!in.seekg(static_cast<std::streamoff>(entry.offset), std::ios::beg))
    throw std::runtime_error("cannot seek to AFS member");
  Bytes bytes(entry.size);
  // If the file has shrunk since open_afs, the short read throws and no partly filled buffer is
  // returned.
  if (entry.size != 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(entry.size)))
    throw std::runtime_error("truncated AFS file");
  return bytes;
}

std::filesystem::path find_disc_file(const std::filesystem::path& root, std::string_view name) {
  // Without separators, a colon or dot names, the name can only mean an entry directly in root.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string_view::npos)
    throw std::runtime_error("invalid disc filename");
  const std::string wanted = ascii_upper(name);
  std::filesystem::path found;
  const bool matched = fs_find_entry(root, [&](const std::filesystem::directory_entry& entry) {
    if (ascii_upper(entry.path().filename().string()) != wanted) return false;
    // Reached only once the name matches, so other entries' status is not queried here.
    if (!std::filesystem::is_regular_file(fs_status(entry.path(), "directory_entry::status"))) return false;
    found = entry.path();
    return true;
  });
  if (!matched) throw std::runtime_error("missing disc file: " + std::string(name));
  return found;
}

}  // namespace orvek
