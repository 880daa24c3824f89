// Event scripts switching, shaping and moving the room's collision walls
// and floors, switching and colouring its lights, keeping the two key frames
// and the two vectors those blends read, setting the back colour, fading the
// screen and ending a camera override.
#include <cstdint>
#include <stdexcept>

#include "bridge/back_color.h"
#include "events/console_int.h"
#include "events/event_curves.h"
#include "events/event_vm.h"
#include "events/screen_fade.h"
#include "events/event_owner.h"

namespace orvek {

namespace {

constexpr std::uint32_t kActive = 1;
constexpr std::uint32_t kStFlgBank = 5;
constexpr std::uint32_t kGmFlgBank = 11;
constexpr std::uint32_t kFillColourOn = 0x100000;  // st_flg: the fill colour replaces the fog colour
constexpr std::uint32_t kFillColourChanged = 0x10;  // gm_flg: the fill colour changed

// st_flg: word 0 of flag bank 5, or the World's own word without an interpreter.
std::uint32_t& st_flg(World& w) { return w.event_vm ? w.event_vm->flags.word0(kStFlgBank) : w.flag_substitutes.bank5; }

void mark_fill_colour_changed(World& w) {
  if (w.event_vm) w.event_vm->flags.word0(kGmFlgBank) |= kFillColourChanged;
}

CollisionWall& script_wall(World& w, std::uint32_t index, const char* text) {
  if (index >= w.room_walls.size()) throw std::runtime_error(text);
  return w.room_walls[index];
}

CollisionWall& script_floor(World& w, std::uint32_t index) {
  if (index >= w.sound_floors.size()) throw std::runtime_error("world floor outside original room table");
  return w.sound_floors[index];
}

// Table 0 is the room's lights, any other the second light table.
std::vector<RoomLight>& light_table(World& w, std::uint32_t table) { return table == 0 ? w.room_lights : w.cut_lights; }

// Attribute bits, the four trailing words and the shape of a wall or floor.
void shape_wall(const EventOperands& in, CollisionWall& wall) {
  const std::uint16_t attribute = in.u16(2);
  const std::array<std::uint32_t, 4> tags{in.b(4), in.b(5), in.b(6), in.b(7)};
  const std::uint8_t shape = in.b(8);
  wall.attribute = attribute;
  wall.tags = tags;
  wall.shape = shape;
}

// The key frames blended by r: key_b at r 0, key_a at r 1.
float key_blend(const EventTaskWorld& t, int i, float r) { return t.key_b[i] + (t.key_a[i] - t.key_b[i]) * r; }

}  // namespace

bool run_light_wall_command(EventCommandContext& c) {
  const EventOperands& in = c.in;
  World& w = c.world;
  EventTaskWorld& t = c.task;
  switch (c.command.code) {
    case 10: {
      CollisionWall& wall = script_wall(w, in.b(1), "script wall outside table");
      set_bits(wall.flags, kActive, in.b(2) == 0);
      w.refresh_collision_walls();
      return true;
    }
    case 12: {
      CollisionWall& floor = script_floor(w, in.b(1));
      set_bits(floor.flags, kActive, in.b(2) == 0);
      return true;
    }
    case 123:
      shape_wall(in, w.room_walls.at(in.b(1)));
      w.refresh_collision_walls();
      return true;
    case 124:
      shape_wall(in, script_floor(w, in.b(1)));
      return true;
    case 185: {
      CollisionWall& wall = script_wall(w, in.b(1), "script ground position outside wall table");
      const std::uint8_t signs = in.b(3);
      const NJS_VECTOR p{in.centi(4, signs, 1), in.centi(6, signs, 2), in.centi(8, signs, 4)};
      wall.x = p.x;
      wall.y = p.y;
      wall.z = p.z;
      w.refresh_collision_walls();
      return true;
    }
    case 186: {
      const std::uint8_t a = in.b(1);
      t.vec_a = {in.centi(2, a, 1), in.centi(4, a, 2), in.centi(6, a, 4)};
      const std::uint8_t b = in.b(9);
      t.vec_b = {in.centi(10, b, 1), in.centi(12, b, 2), in.centi(14, b, 4)};
      return true;
    }
    case 187: {
      CollisionWall& wall = w.room_walls.at(in.b(1));
      const NJS_VECTOR p = catmull_rom(t.vec_b, t.vec_b, t.vec_a, t.vec_a, event_task_progress(c.command));
      wall.x = p.x;
      wall.y = p.y;
      wall.z = p.z;
      w.refresh_collision_walls();
      return true;
    }
    case 115:
      for (int k = 0; k < 5; ++k) t.key_a[k] = static_cast<float>(in.u16(2 + 2 * k)) / 100.0f;
      for (int k = 0; k < 5; ++k) t.key_b[k] = static_cast<float>(in.u16(12 + 2 * k)) / 100.0f;
      return true;
    case 168:
      for (int k = 0; k < 4; ++k) t.key_a[k] = in.b(1 + k);
      for (int k = 0; k < 4; ++k) t.key_b[k] = in.b(5 + k);
      return true;
    case 68: {
      const std::uint8_t r = in.b(1), g = in.b(2), b = in.b(3), slot = in.b(4);
      if (slot > 3) throw std::runtime_error("ambient slot outside table");
      float* colour = w.ambient_channels.colours[slot];
      colour[0] = static_cast<float>(r) * 0.1f;
      colour[1] = static_cast<float>(g) * 0.1f;
      colour[2] = static_cast<float>(b) * 0.1f;
      return true;
    }
    case 76: {
      // The event fill colour is the fog state's override colour: the fog
      // table takes it while st_flg has the fill bit.
      const std::uint32_t colour = std::uint32_t(in.b(1)) << 24 | std::uint32_t(in.b(2)) << 16 |
                                   std::uint32_t(in.b(3)) << 8 | in.b(4);
      const bool off = in.b(5) != 0;
      if (off) {
        st_flg(w) &= ~kFillColourOn;
      } else {
        w.fog_state.override_colour = colour;
        st_flg(w) |= kFillColourOn;
      }
      mark_fill_colour_changed(w);
      return true;
    }
    case 169: {
      // Each component through the console's conversion (a huge progress
      // gives -2147483648), shifted in without masking, in 32-bit words.
      const float r = event_task_progress(c.command);
      std::uint32_t colour = 0;
      for (int k = 0; k < 4; ++k)
        colour = (colour << 8) | static_cast<std::uint32_t>(console_float_to_int(key_blend(t, k, r)));
      w.fog_state.override_colour = colour;
      if (w.event_vm) {
        st_flg(w) |= kFillColourOn;
        mark_fill_colour_changed(w);
      }
      return true;
    }
    case 53: {
      const std::uint8_t off = in.b(1);
      const std::uint8_t index = in.b(2);
      std::vector<RoomLight>& table = light_table(w, in.b(3));
      if (index >= table.size()) throw std::runtime_error("script light outside table");
      set_bits(table[index].flags, 1u, off == 0);
      return true;
    }
    case 75: {
      const std::uint8_t index = in.b(1);
      if (index >= w.room_lights.size()) throw std::runtime_error("script light type outside table");
      RoomLight& light = w.room_lights[index];
      light.words[0] = in.b(2);
      light.words[1] = in.b(3);
      return true;
    }
    case 120: {
      const std::uint8_t index = in.b(1);
      RoomLight& light = light_table(w, in.b(2)).at(index);
      for (int k = 0; k < 5; ++k) light.values_b[k] = static_cast<float>(in.u16(4 + 2 * k)) / 100.0f;
      return true;
    }
    case 116: {
      const std::uint8_t index = in.b(1);
      RoomLight& light = light_table(w, in.b(2)).at(index);
      const float r = event_task_progress(c.command);
      for (int k = 0; k < 5; ++k) light.values_b[k] = key_blend(t, k, r);
      return true;
    }
    case 171: {
      const std::uint32_t colour = std::uint32_t(in.b(1)) << 24 | std::uint32_t(in.b(2)) << 16 |
                                   std::uint32_t(in.b(3)) << 8 | in.b(4);
      const std::uint8_t delay = in.b(5);
      set_back_color(colour);
      w.delay_back_color_change(delay);
      return true;
    }
    case 54: {
      const std::uint32_t colour = std::uint32_t(in.b(1)) << 24 | std::uint32_t(in.b(2)) << 16 |
                                   std::uint32_t(in.b(3)) << 8 | in.b(4);
      const std::uint8_t frames = in.b(5);
      if (w.screen_fade)
        w.screen_fade(colour, frames);
      else if (w.event_vm)
        screen_fade_start(w.event_vm->flags.word0(10), colour, frames);
      else
        w.report("gkFadeSet: gkSetScreenFade ohne Besitzer");
      return true;
    }
    case 91:
      w.end_camera_override();
      return true;
    default:
      return false;
  }
}

}  // namespace orvek
