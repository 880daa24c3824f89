#include "sound/sequencer.h"

#include "sound/sound_driver.h"

namespace orvek {

void sound_install_sequence_bank(SoundDriver& driver, std::uint32_t id,
                                 std::shared_ptr<const std::vector<std::uint8_t>> bank,
                                 std::shared_ptr<const std::vector<std::uint8_t>> file) {
  // The players of the file lose their live parameters (none plays yet: the
  // players stay inactive until the sequencer is built).
  for (std::uint32_t p = 0; p < kSequencePlayers; ++p) {
    SequencePlayerParams& params = driver.player_params[p];
    if (params.file_id != static_cast<std::int32_t>(id)) continue;
    params.flags &= static_cast<std::uint8_t>(~(0x01u | 0x04u | 0x40u | 0x80u));
    driver.player_mask = static_cast<std::uint16_t>(driver.player_mask & ~(1u << p));
  }
  const auto old = driver.sequence_banks.find(id);
  if (old != driver.sequence_banks.end()) sound_driver_forget_bank(driver, old->second);
  if (bank && !bank->empty())
    driver.sequence_banks[id] = std::move(bank);
  else
    driver.sequence_banks.erase(id);
  if (file && !file->empty())
    driver.sequence_files[id] = std::move(file);
  else
    driver.sequence_files.erase(id);
}

}  // namespace orvek
