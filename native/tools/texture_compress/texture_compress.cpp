/*
 * Compresses a tree of TGA textures into a new tree with the same relative paths. The program
 * checks the arguments and both roots, collects the whole sorted job list, then hands job indexes
 * to run_jobs. Each job reads one file, encodes it in memory and writes it below the target root.
 * The workers share the job list, which they only read, and the atomic totals, which are read for
 * the summary once run_jobs has returned without a failure.
 */
#include "tools/texture_compress/texture_compress.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "assets/asset_writer.h"
#include "assets/fs_error.h"
#include "assets/tga.h"
#include "assets/tga_compress.h"
#include "tools/common/job_pool.h"
#include "tools/common/tree_paths.h"

namespace orvek {
namespace {

namespace fs = std::filesystem;

// The jobs error text in texture_compress_main spells this bound out, so the two must change
// together.
constexpr std::uint64_t kMaxJobs = 256;
constexpr const char* kUsage = "usage: orvek-texture-compress <source-textures> <target-textures> [jobs]";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The extension is the file name from its last dot, so a file named ".tga"
// counts too.
bool has_tga_extension(const fs::path& path) { return name_extension(path.filename().string()) == ".tga"; }

// True when `path` (canonical) lies in or below `root` (canonical).
bool inside(const fs::path& path, const fs::path& root) {
  // Compared name by name rather than as text, so /a/bc does not count as inside /a/b. A path that
  // runs out of names before the root does is outside too.
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// The output location; a relative path that could climb out of or replace the
// target root is refused rather than joined.
fs::path output_path(const fs::path& target_root, const fs::path& relative) {
  // Joining a rooted path would replace the target root instead of extending it. An empty part
  // stands for a trailing separator, which names no file.
  bool safe = !relative.empty() && !relative.has_root_path();
  for (const fs::path& part : relative) safe = safe && part != ".." && part != "." && !part.empty();
  if (!safe) throw std::runtime_error("texture path leaves the target tree: " + relative.string());
  return target_root / relative;
}


}  // namespace

std::uint64_t parse_unsigned_argument(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size() || text[i] < '0' || text[i] > '9') throw std::invalid_argument("invalid stoul argument");
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
    // Tested before the multiplication, which would wrap silently. For 18446744073709551616 the
    // value is 1844674407370955161 when the last digit 6 arrives; the limit is then
    // 1844674407370955160, so it throws. With a last digit of 5 the limit is one higher and the
    // number fits.
    if (value > (UINT64_MAX - digit) / 10) throw std::out_of_range("stoul argument out of range");
    value = value * 10 + digit;
  }
  // strtoul negates a value given with a minus sign in unsigned arithmetic.
  return negative ? 0 - value : value;
}

std::vector<TextureJob> collect_texture_jobs(const fs::path& root) {
  std::vector<TextureJob> jobs;
  std::vector<fs::path> names;  // the walk's path below root, one name per depth
  fs::path canonical_root;

  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
  if (ec) throw_fs_error("recursive_directory_iterator::recursive_directory_iterator", root, ec);
  for (fs::recursive_directory_iterator end; it != end;) {
    const fs::directory_entry& entry = *it;
    // Entries directly below root have depth 0, so the resize keeps just the names of the parent
    // directories. After a/b/x.tga the list is a, b, x.tga; the entry a/c.tga has depth 1, which
    // cuts it to a, and the push makes it a, c.tga.
    names.resize(static_cast<std::size_t>(it.depth()));
    names.push_back(entry.path().filename());
    // The directory listing already tells an entry's own type; only links
    // (and entries of unknown type) need a status query that follows them.
    std::error_code type_ec;
    const fs::file_type own_type = entry.symlink_status(type_ec).type();
    const bool own_type_final = !type_ec && own_type != fs::file_type::symlink &&
                                own_type != fs::file_type::none && own_type != fs::file_type::unknown;
    const fs::file_type type = own_type_final ? own_type : fs_entry_status(entry).type();
    if (type == fs::file_type::regular && has_tga_extension(entry.path())) {
      // Only entries whose type needed the following query pay for canonical paths, and the root's
      // is worked out once, at the first such file.
      if (!own_type_final) {
        if (canonical_root.empty()) canonical_root = fs_canonical(root);
        if (!inside(fs_canonical(entry.path()), canonical_root))
          throw std::runtime_error("texture link leads outside the source tree: " + entry.path().string());
      }
      fs::path relative;
      for (const fs::path& name : names) relative /= name;
      jobs.push_back({entry.path(), std::move(relative)});
    }
    it.increment(ec);
    if (ec) throw_fs_error("recursive_directory_iterator::operator++", root, ec);
  }
  // The walk's order is unspecified; sorting gives the same job indexes for the same tree.
  std::sort(jobs.begin(), jobs.end(), [](const TextureJob& a, const TextureJob& b) { return a.source < b.source; });
  return jobs;
}

void compress_texture_job(const TextureJob& job, const fs::path& target_root, TextureCompressTotals& totals) {
  const Bytes input = read_asset(job.source, kMaxTgaFileBytes);
  const Bytes output = compress_tga(input, job.source);
  write_new_asset(output_path(target_root, job.relative), output);
  // Counted after the write, so a file that failed adds nothing to the totals.
  totals.bytes_in.fetch_add(input.size());
  totals.bytes_out.fetch_add(output.size());
  // Byte 2 of a TGA header is the image type, and 9 means colour-mapped with run-length encoding.
  if (output[2] == 9) totals.colour_mapped.fetch_add(1);
}

int texture_compress_main(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3) throw std::runtime_error(kUsage);
  const fs::path source = args[0];
  const fs::path target = args[1];

  if (!fs::is_directory(fs_status(source))) throw std::runtime_error("source texture tree missing: " + source.string());
  // The link itself is looked up, so a dangling link at the target counts as existing.
  if (fs::exists(fs_symlink_status(target, "exists"))) throw std::runtime_error("target exists: " + target.string());

  std::uint64_t workers = hardware_workers();
  if (args.size() == 3) {
    workers = parse_unsigned_argument(args[2]);
    // A minus sign arrives here as a huge number: "-1" parses to UINT64_MAX and fails the upper
    // bound. The range also makes the later cast to unsigned lossless.
    if (workers == 0 || workers > kMaxJobs) throw std::runtime_error("jobs must be 1..256");
  }

  // The walk ends before the first job starts, so a link out of the source tree stops the run with
  // nothing written.
  const std::vector<TextureJob> jobs = collect_texture_jobs(source);
  TextureCompressTotals totals;
  const std::optional<std::string> failure =
      run_jobs(jobs.size(), static_cast<unsigned>(workers),
               [&](std::uint64_t i) { compress_texture_job(jobs[i], target, totals); });
  if (failure) throw std::runtime_error(*failure);
  std::cout << "Compressed textures: " << jobs.size() << " files (" << totals.colour_mapped.load()
            << " colour-mapped), " << totals.bytes_in.load() << " -> " << totals.bytes_out.load() << " bytes\n";
  return 0;
}

}  // namespace orvek
