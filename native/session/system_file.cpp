/*
 * Converts the system record to and from its 52-byte image, loads and replaces the file holding
 * it, and merges a loaded record into the live one. Loading turns every outcome into a status
 * code, whereas parsing and writing throw. Someone saving is expected to load, merge and then
 * write, so that progress already on disk survives. The last functions supply the text and
 * position for each message of that flow.
 */
#include "session/system_file.h"

#include <exception>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "menus/game_message.h"
#include "platform/durable_replace.h"
#include "platform/user_file.h"

namespace orvek {

std::filesystem::path system_file_path(const std::filesystem::path& directory) {
  return directory / "system.orvksys";
}

std::uint32_t byte_sum(const std::uint8_t* bytes, std::uint64_t count) {
  std::uint32_t sum = 0;
  for (std::uint64_t i = 0; i < count; ++i) sum += bytes[i];
  return sum;
}

CONFIGFILE parse_system_file(const Bytes& bytes) {
  // The exact length is checked before any field is read, so all fixed offsets below are in range.
  if (bytes.size() != kSystemFileBytes) throw std::runtime_error("system data: CONFIGFILE size");
  const AssetView view(bytes.data(), bytes.size());
  if (view.u32(kConfigFileBytes) != byte_sum(bytes.data(), kConfigFileBytes))
    throw std::runtime_error("system data: Check_Sam mismatch");
  CONFIGFILE record;
  record.word_a = view.u32(0);
  record.clear_flags = view.u32(4);
  record.word_b = view.u32(8);
  // Three words fill bytes 0 to 11, the option bytes 12 to 15 and the eight times 16 to 47; the
  // check word is at 48.
  for (std::uint64_t i = 0; i < 4; ++i) record.option_bytes[i] = view.u8(12 + i);
  for (std::uint64_t i = 0; i < 8; ++i) record.best_times[i] = view.u32(16 + 4 * i);
  return record;
}

int load_system_file(const std::filesystem::path& directory, CONFIGFILE& record) {
  // A pipe, directory or device in the file's place is no system file; it is
  // never opened for reading. A file much longer than the record is refused
  // before it is read.
  const UserFileRead file = read_user_file(system_file_path(directory), kSystemFileBytes + 1);
  // Kept apart from damaged because a caller may create a new file in this case but should not
  // replace a damaged one.
  if (file.status == UserFileStatus::missing || file.status == UserFileStatus::not_regular) return kSystemFileMissing;
  if (file.status != UserFileStatus::read) return kSystemFileDamaged;
  try {
    // The assignment happens only after parsing has succeeded, so a throw leaves the caller's
    // record as it was.
    record = parse_system_file(Bytes(file.text.begin(), file.text.end()));
    return kSystemFileLoaded;
  } catch (const std::exception&) {
    return kSystemFileDamaged;
  }
}

Bytes serialize_system_file(const CONFIGFILE& record) {
  Bytes bytes;
  bytes.reserve(kSystemFileBytes);
  const auto put32 = [&bytes](std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  put32(record.word_a);
  put32(record.clear_flags);
  put32(record.word_b);
  for (const std::uint8_t b : record.option_bytes) bytes.push_back(b);
  for (const std::uint32_t t : record.best_times) put32(t);
  // The sum is taken before its own bytes are appended and so covers exactly 48. For the default
  // record, whose only nonzero byte is a 1, the check word is 1.
  put32(byte_sum(bytes.data(), bytes.size()));
  return bytes;
}

void write_system_file(const std::filesystem::path& directory, const CONFIGFILE& record) {
  std::filesystem::create_directories(directory);
  const std::filesystem::path path = system_file_path(directory);
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  const Bytes image = serialize_system_file(record);
  try {
    durable_replace(path, temporary, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
  } catch (const FileWriteError& e) {
    // Only a failed replacement keeps the system's error code; failures in earlier steps share one
    // text.
    if (e.step() == FileWriteStep::replace) throw std::filesystem::filesystem_error("rename", temporary, path, e.code());
    throw std::runtime_error("system data: write failed");
  }
}

CONFIGFILE system_record_default() {
  CONFIGFILE record;
  record.option_bytes[3] = 1;
  return record;
}

void merge_system_record(CONFIGFILE& live, const CONFIGFILE& loaded) {
  // Leaves before the times too, so best times in a record without clear flags are ignored.
  if (loaded.clear_flags == 0) return;
  live.clear_flags |= loaded.clear_flags;
  for (std::size_t i = 0; i < live.best_times.size(); ++i) {
    const auto have = static_cast<std::int32_t>(live.best_times[i]);
    const auto other = static_cast<std::int32_t>(loaded.best_times[i]);
    // A loaded 25000 replaces a live 30000 or a live 0, while a loaded 0 never replaces anything.
    // The comparison is signed.
    if (other != 0 && (have == 0 || other < have)) live.best_times[i] = loaded.best_times[i];
  }
}

namespace {

const char* system_save_text(std::int32_t type) {
  switch (type) {
    case kSystemMessageChecking:
      return "Checking the system data file. \n\nDo not close the game or \nturn off the device. ";
    case kSystemMessageSaving:
      return "Saving system setup data. \n\nDo not close the game or \nturn off the device. ";
    case kSystemMessageSaveFailed:
      return "Failed to save system setup data. \n\nPress START button to cancel saving \nsystem setup data. ";
    case kSystemMessageCorrupted:
      return "The system data file is corrupted. \n\nPress START button to cancel saving \nsystem setup data. ";
    default:
      throw std::runtime_error("system save message without host state");
  }
}

}  // namespace

std::vector<std::uint16_t> system_save_message(std::int32_t type) { return ascii_message(system_save_text(type)); }

float system_save_message_top(std::int32_t type) {
  // Called only for its throw, so an unknown type fails here instead of getting the default
  // height.
  system_save_text(type);
  return type == kSystemMessageCorrupted ? 136.0f : 176.0f;
}

}  // namespace orvek
