/*
 * Settles which directory the game reads its exported data from, then refuses one that cannot be
 * used. The two public functions share RuntimeOptions::data: resolve_data_root may replace the
 * path, and check_data_tree judges whatever path stands there, so resolving has to come first.
 * Resolving only looks for the marker file, while checking also reads its text and looks for the
 * rooms directory. Each problem found becomes a phrase that ends up in the exception's text.
 */
#include "runtime/data_root.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "assets/afs.h"
#include "assets/fs_error.h"
#include "platform/executable_path.h"
#include "platform/user_file.h"

namespace orvek {

namespace {

namespace fs = std::filesystem;

// Presence is enough here; the text is not read. A tree of another format can therefore be picked,
// and data_tree_problem refuses it later with the format it found.
bool has_marker(const fs::path& tree) { return fs::is_regular_file(fs_status(tree / kDataTreeMarker)); }

// The marker holds one short line; anything longer is no marker of ours.
constexpr std::uint64_t kMaxDataTreeMarkerBytes = 256;

// The marker's first line without its line end, cut short and with control
// characters shown as '?', for a message.
std::string data_tree_marker_shown(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // data_tree_problem compares this shortened line with kDataTreeFormat, so the format text has to
  // stay within 40 bytes and free of control characters to match.
  if (line.size() > 40) line = line.substr(0, 40) + "...";
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return line;
}

// One of the two names is enough. A lookup that throws counts as "not found", so this guess cannot
// replace the real message with an error of its own.
bool data_tree_looks_like_disc(const fs::path& dir) {
  for (const char* name : {"SYSTEM.CNF", "RDX_LNK.AFS"}) {
    try {
      find_disc_file(dir, name);
      return true;
    } catch (const std::exception&) {
    }
  }
  return false;
}

// What is wrong with the tree, said in words after the check's text, or
// nothing when the tree is finished and of this build's format.
std::optional<std::string> data_tree_problem(const fs::path& tree) {
  const fs::file_status status = fs_status(tree);
  if (!fs::exists(status)) return "no such directory";
  if (!fs::is_directory(status)) return "not a directory";
  const fs::path marker = tree / kDataTreeMarker;
  const UserFileRead read = read_user_file(marker, kMaxDataTreeMarkerBytes);
  switch (read.status) {
    case UserFileStatus::read: break;
    case UserFileStatus::missing:
      // The order goes from the most specific cause to the most general. If is_empty fails, its
      // error is dropped and the later guesses still run.
      if (std::error_code ec; fs::is_empty(tree, ec) && !ec) return "the folder is empty";
      if (data_tree_looks_like_disc(tree)) return "this is an extracted disc, not an exported tree";
      return std::string("no ") + kDataTreeMarker + ": the export did not finish";
    case UserFileStatus::not_regular: return std::string(kDataTreeMarker) + " is not a regular file";
    case UserFileStatus::too_large:
      return std::string(kDataTreeMarker) + " is not one this build reads (this build reads " + kDataTreeFormat + ")";
    case UserFileStatus::unreadable:
      return "cannot read " + std::string(kDataTreeMarker) + ": " + read.error.message();
  }
  if (const std::string line = data_tree_marker_shown(read.text); line != kDataTreeFormat)
    return std::string(kDataTreeMarker) + " reads \"" + line + "\", this build reads " + kDataTreeFormat;
  if (!fs::is_directory(fs_status(tree / kDataTreeRooms))) return std::string("no ") + kDataTreeRooms + " directory";
  return std::nullopt;
}

}  // namespace

void resolve_data_root(RuntimeOptions& options) {
  // A path given by the user is kept even when it has no marker, so check_data_tree reports on
  // that very path.
  if (options.data_given || has_marker(options.data)) return;
  const std::optional<fs::path> exe = executable_path();
  if (!exe) return;
  const fs::path exe_dir = exe->parent_path();
  // For an executable in /opt/orvek/bin this tries /opt/orvek/bin/data, then /opt/orvek/data. When
  // neither has the marker, options.data stays as it was.
  for (const fs::path& candidate : {exe_dir / "data", exe_dir.parent_path() / "data"}) {
    if (has_marker(candidate)) {
      options.data = candidate;
      return;
    }
  }
}

void check_data_tree(const RuntimeOptions& options) {
  const std::optional<std::string> problem = data_tree_problem(options.data);
  if (!problem) return;
  throw std::runtime_error("exported native data missing in " + options.data.string() +
                           ": run orvek-assets on the extracted disc, or use --preview for archive inspection (" +
                           *problem + ")");
}

}  // namespace orvek
