/*
 * Checks that a directory holds the supported disc, then goes through its manifest line by line.
 * Each line is turned into a relative path, located on the disc and, for AFS archives, opened to
 * count the entries. The first problem throws, so the closing summary appears only when all listed
 * files were found, though archive lines may already have been printed.
 */
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "assets/afs.h"
#include "assets/fs_error.h"
#include "tools/native/native_commands.h"

namespace orvek {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so a missing SYSTEM.CNF fails the same test as one
// with the wrong content.
std::string read_text_or_empty(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A drive name ("C:") counts as a root name on every platform: the manifest
// comes from a disc made for another system.
bool has_root(const std::string& line) {
  const fs::path path(line);
  if (path.has_root_name() || path.has_root_directory()) return true;
  const bool letter = line.size() >= 2 && ((line[0] >= 'A' && line[0] <= 'Z') || (line[0] >= 'a' && line[0] <= 'z'));
  return letter && line[1] == ':';
}

// The manifest's lines are DOS paths from the disc root ("\DATA\ITEM1.AFS");
// each must stay inside the disc.
std::string normalise_manifest_line(std::string line) {
  for (char& c : line)
    if (c == '\\') c = '/';
  // Leading slashes go first, since has_root would refuse them: "\DATA\ITEM1.AFS" becomes
  // "DATA/ITEM1.AFS". A line of slashes alone becomes empty and later fails as a missing asset.
  line.erase(0, line.find_first_not_of('/') == std::string::npos ? line.size() : line.find_first_not_of('/'));
  if (has_root(line)) throw std::runtime_error("invalid manifest path");
  // Only a whole element ".." is refused; a name such as "A..B" passes.
  for (const fs::path& element : fs::path(line))
    if (element == "..") throw std::runtime_error("invalid manifest traversal");
  return line;
}

}  // namespace

void inspect_disc(const fs::path& disc, std::ostream& out) {
  if (!fs::is_directory(fs_status(disc))) throw std::runtime_error("data directory does not exist");

  const std::string system_cnf = read_text_or_empty(disc / "SYSTEM.CNF");
  if (system_cnf.size() < 11 || system_cnf.find(kSupportedDiscCode) == std::string::npos)
    throw std::runtime_error("SYSTEM.CNF does not identify supported US release QRST_246.80");
  if (!fs::is_regular_file(fs_status(disc / kSupportedDiscCode)))
    throw std::runtime_error("QRST_246.80 is missing");

  std::ifstream manifest(disc / "QX_ROM.TXT");
  if (!manifest) throw std::runtime_error("QX_ROM.TXT is missing");
  std::string line;
  // The first line is read here, so the loop tests its condition at the end and starts with a line
  // in hand.
  if (!std::getline(manifest, line)) throw std::runtime_error("empty asset manifest");

  std::uint64_t files = 0;
  std::uint64_t afs_entries = 0;
  do {
    // getline keeps the carriage return of a DOS line end, which would otherwise become part of
    // the file name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // In a do-while loop, continue goes to the condition, so the next line is still read.
    if (line.empty()) continue;
    const std::string entry = normalise_manifest_line(line);

    fs::path path = disc / entry;
    // On a case-sensitive file system the listed case may differ from the disc's. The second try
    // changes only the part below the disc directory.
    if (fs_status(path).type() == fs::file_type::not_found) path = disc / ascii_upper(entry);
    if (!fs::is_regular_file(fs_status(path))) throw std::runtime_error("missing asset: " + entry);

    const std::string extension = fs::path(entry).extension().string();
    // Mixed case such as ".Afs" is counted as a file but not opened as an archive.
    if (extension == ".afs" || extension == ".AFS") {
      const AfsArchive archive = open_afs(path);
      out << entry << ": " << archive.entries.size() << " AFS entries\n";
      afs_entries += archive.entries.size();
    }
    ++files;
  } while (std::getline(manifest, line));

  // Catches a manifest made of blank lines only, which gets past the first getline.
  if (files == 0) throw std::runtime_error("empty asset manifest");
  out << "Validated " << files << " manifest files and " << afs_entries << " AFS entries.\n"
      << "Native data tools only; gameplay and rendering are not yet implemented.\n";
}

}  // namespace orvek
