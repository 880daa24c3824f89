// TSNDDRV sound-effect tables from arbitrary bytes, loaded into a port of a
// driver that already holds a table: a table that throws leaves the port as
// it was; one that loads gives a TQ list as long as its program count. Each
// program is then started and the driver runs until the effects time out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "sound/sound_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvek::SoundDriver driver;
  auto table = std::make_shared<const orvek::SoundBytes>(data, data + size);
  const std::vector<orvek::TqEntry> before = driver.se_ports[1].tq;
  try {
    orvek::sound_load_se_bank(driver, 1, table);
  } catch (const std::runtime_error&) {
    if (driver.se_ports[1].tq.size() != before.size() || driver.se_banks.count(1)) std::abort();
    return 0;
  }
  const std::size_t programs = driver.se_ports[1].tq.size();
  if (size != 0 && programs == 0) std::abort();
  // Starts (at most sixteen) and a few seconds of updates: notes look their
  // clips up in the same bytes, read as a Sony bank.
  for (std::uint32_t p = 0; p < programs && p < 16; ++p) {
    orvek::SoundDriverRequest start;
    start.type = 0;
    start.a = 1;
    start.b = p;
    start.c = p;
    start.d = start.e = start.f = -1;
    driver.incoming_requests.push_back(start);
  }
  orvek::sound_driver_submit(driver);
  for (int update = 0; update < 1000; ++update) orvek::sound_driver_update(driver);
  return 0;
}
