#include "session/system_file.h"

#include <exception>
#include <stdexcept>
#include <system_error>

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
  if (bytes.size() != kSystemFileBytes) throw std::runtime_error("system data: CONFIGFILE size");
  const AssetView view(bytes.data(), bytes.size());
  if (view.u32(kConfigFileBytes) != byte_sum(bytes.data(), kConfigFileBytes))
    throw std::runtime_error("system data: Check_Sam mismatch");
  CONFIGFILE record;
  record.word_a = view.u32(0);
  record.clear_flags = view.u32(4);
  record.word_b = view.u32(8);
  for (std::uint64_t i = 0; i < 4; ++i) record.option_bytes[i] = view.u8(12 + i);
  for (std::uint64_t i = 0; i < 8; ++i) record.best_times[i] = view.u32(16 + 4 * i);
  return record;
}

int load_system_file(const std::filesystem::path& directory, CONFIGFILE& record) {
  // A pipe, directory or device in the file's place is no system file; it is
  // never opened for reading. A file much longer than the record is refused
  // before it is read.
  const UserFileRead file = read_user_file(system_file_path(directory), kSystemFileBytes + 1);
  if (file.status == UserFileStatus::missing || file.status == UserFileStatus::not_regular) return kSystemFileMissing;
  if (file.status != UserFileStatus::read) return kSystemFileDamaged;
  try {
    record = parse_system_file(Bytes(file.text.begin(), file.text.end()));
    return kSystemFileLoaded;
  } catch (const std::exception&) {
    return kSystemFileDamaged;
  }
}

}  // namespace orvek
