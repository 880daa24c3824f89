#pragma once
// The records of the room event interpreter that other parts of the system
// see: interaction areas and floor triggers, task slots and the world commands
// that leave the interpreter.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvek {

inline constexpr std::size_t kEventAreaBytes = 36;

// An interaction area or a floor trigger, read from a 36-byte room record.
struct EventArea {
  std::uint32_t flags = 0;  // byte +0; bit 0 enabled
  std::uint32_t kind = 0;   // byte +1, the record's shape byte
  std::uint32_t direction = 0;  // byte +2
  std::uint32_t attr = 0;   // u32 +4; 0x400/0x800/0x1000/0x2000 refuse a facing quadrant
  std::int32_t match = 0;   // signed byte +3, the record's floor byte
  float x0 = 0, y0 = 0, z0 = 0;              // +8, +12, +16: minimum corner
  float size_x = 0, size_y = 0, size_z = 0;  // +20, +24, +28: extent
  std::array<std::uint32_t, 4> param{};      // bytes +32..+35
};

// An area as the world's collision and floor code sees it: the shape and floor
// bytes widened to words, the box as x0, z0, width, depth and its two heights.
struct EventAreaRecord {
  std::uint32_t flags = 0;
  std::uint32_t shape = 0;
  std::uint32_t attribute = 0;
  std::int32_t floor = 0;
  float x0 = 0, z0 = 0, width = 0, depth = 0;
  float y_low = 0, y_high = 0;
  std::array<std::uint32_t, 4> param{};
};

inline EventAreaRecord event_area_record(const EventArea& area) {
  return {area.flags, area.kind, area.attr, area.match, area.x0, area.z0, area.size_x, area.size_z,
          area.y0, area.y0 + area.size_y, area.param};
}

inline constexpr std::size_t kEventTaskSlots = 16;
inline constexpr std::size_t kEventLoopDepth = 6;
inline constexpr std::size_t kEventCounterDepth = 4;

// One task slot.
struct EventTask {
  std::uint8_t state = 0;    // 0 free, 1 running
  std::uint8_t blocked = 0;  // 1 after an error, until the slot is restarted
  std::uint32_t event = 0;
  std::uint32_t level = 0;   // the slot's index
  std::uint32_t delay = 0;   // remaining ticks of the innermost SLEEP
  std::int32_t loop_left = 0;
  std::int32_t loop_total = 0;
  std::uint32_t result = 0;  // random result word (slot 0's is the one used)
  float fresult = 0;
  std::size_t pc = 0;        // saved position in the room bytes
  std::int32_t loop_sp = -1;
  std::array<std::size_t, kEventLoopDepth> loop_start{};
  std::array<std::size_t, kEventLoopDepth> loop_cond{};
  std::array<std::int32_t, kEventCounterDepth> counters{};
};

// One instruction that acts on the world, as handed to the command hook.
struct EventCommand {
  std::uint32_t code = 0;
  std::uint32_t task = 0;    // level of the executing task record
  std::uint32_t event = 0;   // event of the executing task record
  std::size_t offset = 0;    // position relative to the event section
  std::vector<std::uint8_t> bytes;  // the whole instruction, opcode first
  std::int32_t loop_left = 0;
  std::int32_t loop_total = 0;
  std::uint32_t sp_flg = 0;  // flag bank 6 word 0 at dispatch
};

// One running slot as the state dump shows it.
struct EventTaskState {
  std::uint32_t event = 0;
  std::uint32_t level = 0;
  std::uint32_t delay = 0;
  std::size_t pc = 0;  // relative to the event section
  std::uint8_t blocked = 0;
  std::uint32_t result = 0;
};

}  // namespace orvek
