// The floor code: a stream of 16-bit words at the start of a floor file that
// draws the floor's node models and markers, places its camera and rooms,
// tests flags and the player's position and branches on the results. It runs
// once a tick from its start, bounded by the loaded file and an instruction
// budget.
#include <algorithm>
#include <stdexcept>

#include "assets/matrix.h"
#include "menus/map_screen.h"

namespace orvek {

namespace {

constexpr std::uint32_t kFloorCodeBudget = 0x20000;
constexpr float kFloorCodeUnit = 0.03125f;  // coordinate operands are in 1/32
// Opcode 18's one sound: system MIDI sound 0x247.
constexpr std::uint32_t kFloorCodeSound = 0x80000247u;

[[noreturn]] void floor_code_outside() { throw std::runtime_error("map code outside the loaded file"); }

struct FloorCodeReader {
  const std::uint8_t* words;  // the stream's first word
  std::uint64_t count;        // whole words from there to the end of the buffer

  FloorCodeReader(const Bytes& buffer, std::uint64_t start)
      : words(buffer.data() + std::min<std::uint64_t>(start, buffer.size())),
        count(start < buffer.size() ? (buffer.size() - start) / 2 : 0) {}

  std::uint16_t word(std::uint32_t position) const {
    if (position >= count) floor_code_outside();
    const std::uint8_t* at = words + 2 * std::uint64_t(position);
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
  }
  std::int16_t operand(std::uint32_t position, std::uint32_t k) const {
    return static_cast<std::int16_t>(word(position + k));
  }
  float coordinate(std::uint32_t position, std::uint32_t k) const {
    return static_cast<float>(operand(position, k)) * kFloorCodeUnit;
  }
};

// The remainder with the sign of the dividend, as the console divides.
std::int64_t floor_code_remainder(std::int64_t a, std::int64_t b) { return a % b; }

}  // namespace

void MapScreenState::run_floor_code() {
  const FloorCodeReader code{stage_data, stream};
  std::array<float, 16> base{};
  matrix_unit(base.data());
  matrix_scale(base.data(), 1.0f, vertical_scale, 1.0f);
  const auto test = [this](std::uint16_t instruction, bool result) {
    switch (instruction & 0xF000) {
      case 0x0000:
        condition = result;
        break;
      case 0x4000:
        condition = condition && result;
        break;
      case 0x8000:
        condition = condition || result;
        break;
      default:
        break;  // the test ran for its side effects only
    }
  };
  const auto flag = [this](std::int16_t bank, std::int16_t bit) {
    return hooks.test_flag && hooks.test_flag(static_cast<std::uint32_t>(bank), static_cast<std::uint32_t>(bit));
  };
  std::uint32_t p = 0;
  std::uint32_t count = 0;
  for (;;) {
    const std::uint16_t w = code.word(p);
    if (w == 0x0002) return;
    if (++count > kFloorCodeBudget) throw std::runtime_error("map opcode stream does not terminate");
    switch (w & 0x0FFF) {
      case 3: {
        node = code.operand(p, 1);
        model = base;
        if (node >= 0 && static_cast<std::size_t>(node) < nodes.size()) {
          const MapNode& n = nodes[static_cast<std::size_t>(node)];
          matrix_translate(model.data(), n.x, n.y, n.z);
          // Most nodes lie unturned: a zero angle leaves the matrix as it is.
          if ((n.rx | n.ry | n.rz) & 0xFFFF) matrix_rotate_zxy(model.data(), n.rx, n.ry, n.rz);
        }
        p += 2;
        break;
      }
      case 4:
        if (node >= 0 && static_cast<std::size_t>(node) < nodes.size() && nodes[static_cast<std::size_t>(node)].has_model)
          add_node_model(node, code.operand(p, 1));
        p += 2;
        break;
      case 5:
        add_marker(code.operand(p, 1), code.coordinate(p, 2), code.coordinate(p, 3), code.coordinate(p, 4), -1);
        p += 5;
        break;
      case 6:
        matrix_translate(model.data(), code.coordinate(p, 1), code.coordinate(p, 2), code.coordinate(p, 3));
        p += 4;
        break;
      case 7:
        matrix_rotate_zxy(model.data(), code.operand(p, 1), code.operand(p, 2), code.operand(p, 3));
        p += 4;
        break;
      case 8:
        p = condition ? code.word(p + 1) : p + 2;
        break;
      case 9:
        p = condition ? p + 2 : code.word(p + 1);
        break;
      case 10:
        p = code.word(p + 1);
        break;
      case 11: {
        const std::int16_t room = code.operand(p, 1);
        test(w, shown_map == player_map && displayed_floor == player_floor && room_key == room);
        room_code = room;
        p += 2;
        break;
      }
      case 12:
        test(w, flag(code.operand(p, 1), code.operand(p, 2)));
        p += 3;
        break;
      case 13: {
        const float x0 = code.coordinate(p, 1), y0 = code.coordinate(p, 2), z0 = code.coordinate(p, 3);
        const float x1 = code.coordinate(p, 4), y1 = code.coordinate(p, 5), z1 = code.coordinate(p, 6);
        const MapScreenRequest& r = request;
        test(w, r.x >= x0 && r.x <= x1 && r.y >= y0 && r.y <= y1 && r.z >= z0 && r.z <= z1);
        p += 7;
        break;
      }
      case 14: {
        const std::int16_t bank = code.operand(p, 1), bit = code.operand(p, 2);
        test(w, flag(bank, bit));
        if (hooks.apply_flag) hooks.apply_flag(static_cast<std::uint32_t>(bank), static_cast<std::uint32_t>(bit), 0);
        p += 3;
        break;
      }
      case 15: {
        const float x = code.operand(p, 1), y = code.operand(p, 2), z = code.operand(p, 3), d = code.operand(p, 4);
        if (!(flags & kMapCameraSet)) {
          flags |= kMapCameraSet;
          centre = {x * 10.0f / 32.0f, y * 10.0f / 32.0f, z * 10.0f / 32.0f};
          distance = d * 10.0f / 32.0f;
          zoom_min = distance * 0.3333f;
          zoom_max = distance * 1.5f;
          home_centre = target_centre = centre;
          home_distance = target_distance = distance;
        }
        p += 5;
        break;
      }
      case 16:
        if (!(flags & kMapRoomsLinked) && room_points.size() < static_cast<std::size_t>(kMapMaxRoomPoints)) {
          MapRoomPoint point;
          point.id = code.operand(p, 1);
          const NJS_VECTOR at{code.coordinate(p, 2), code.coordinate(p, 3), code.coordinate(p, 4)};
          NJS_VECTOR placed;
          njCalcPoint(model.data(), at, placed);
          point.x = placed.x;
          point.y = placed.y;
          point.z = placed.z;
          room_points.push_back(point);
        }
        p += 5;
        break;
      case 17:
        add_marker(code.operand(p, 1), code.coordinate(p, 3), code.coordinate(p, 4), code.coordinate(p, 5),
                   code.operand(p, 2));
        p += 6;
        break;
      case 18: {
        const std::int16_t sound = code.operand(p, 1), period = code.operand(p, 2), phase = code.operand(p, 3);
        // The table has one entry; another index plays nothing.
        if (sound == 0 && period != 0 && floor_code_remainder(std::int64_t(phase) + frame, period) == 0 &&
            hooks.system_sound)
          hooks.system_sound(0, static_cast<std::int32_t>(kFloorCodeSound));
        p += 4;
        break;
      }
      default:
        p += 1;
        break;
    }
  }
}

}  // namespace orvek
