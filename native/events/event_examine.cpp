// The examine check, floor triggers and door calls: how the player's position
// and facing reach the event scripts.
#include <stdexcept>
#include <string>

#include "assets/angles.h"
#include "events/event_vm.h"

namespace orvek {

namespace {

// The attr bit of an area that refuses the player's facing quadrant.
std::uint32_t refused_quadrant_mask(std::int32_t angle) {
  // Adding 0x2000, an eighth of a turn, centres the quadrants on multiples of 0x4000, so 0xE000
  // through 0x1FFF falls in case 0. Higher bits are masked off, so negative angles work: -1
  // becomes 0x1FFF after the addition and gives 0x1000.
  switch ((static_cast<std::uint32_t>(angle) + 0x2000u) & 0xC000u) {
    case 0x8000: return 0x400;
    case 0x4000: return 0x800;
    case 0x0000: return 0x1000;
    default: return 0x2000;
  }
}

// Both edges count as inside, so two areas that share an edge both contain a point on it. x0 and
// z0 are the low corner.
bool inside_xz(const EventArea& area, float x, float z) {
  return area.x0 <= x && x <= area.x0 + area.size_x && area.z0 <= z && z <= area.z0 + area.size_z;
}

}  // namespace

// A bound probe_floor_triggers hook replaces the whole check. Otherwise cb_flg 0x200 tells whether
// an area was hit and values[16] which one. values[16] keeps its old index when nothing is hit, so
// read it together with the bit.
void EventVm::check_floor_triggers(const NJS_VECTOR& position, std::int32_t angle, std::int32_t match) {
  if (probe_floor_triggers) {
    probe_floor_triggers(position, angle, match);
    return;
  }
  // This return comes before the bit is cleared, so the last result stays while sp_flg bit 0 is
  // off. The player test below returns with the bit already cleared.
  if (!(word0(kSpFlg) & 1)) return;
  std::uint32_t& cb_flg = word0(kCbFlg);
  cb_flg &= ~0x200u;
  if (word0(kPlayerFlg) & 6) return;
  const float c = angle_cos(angle), s = angle_sin(angle);
  const std::uint32_t refused = refused_quadrant_mask(angle);
  for (std::size_t i = 0; i < floor_areas.size(); ++i) {
    const EventArea& area = floor_areas[i];
    if (!(area.flags & 1) || area.kind != 0) continue;
    float x = position.x, z = position.z;
    if (area.attr & 1) {  // probe mode: a point in front of the player, on the matching floor
      if (area.match != match) continue;
      x = position.x - 3.0f * c;
      z = position.z - 3.0f * s;
    } else if (!(area.y0 <= position.y && position.y <= area.y0 + area.size_y)) {
      continue;
    }
    if (!inside_xz(area, x, z) || (area.attr & refused)) continue;
    cb_flg |= 0x200;
    // The loop goes on after a hit, so the highest index wins: if areas 2 and 5 both match, 5 is
    // stored.
    values[16] = static_cast<std::uint32_t>(i);
  }
}

// Walks the areas in index order; the first active one with the right match value that contains
// its probe point and accepts the facing decides the result. False means that no area answered, or
// that a door or item number could not be resolved.
bool EventVm::gkCheckExmAtari(const NJS_VECTOR& body, std::int32_t angle, std::int32_t match, const NJS_VECTOR& probe,
                              float reach) {
  if (window->open || status_open) return false;
  const float c = angle_cos(angle), s = angle_sin(angle);
  // With reach 0 a door is probed 4.5 units from probe and a kind 3 area 6 units; reach 1 shortens
  // this to 3.5 and 5. The default kinds start from body at a fixed 2 units.
  const float e = 3.0f - reach;
  const float f = e + 1.5f;
  const std::uint32_t refused_mask = refused_quadrant_mask(angle);
  std::uint32_t& st_flg = word0(kStFlg);
  std::uint32_t& cb_flg = word0(kCbFlg);
  std::uint32_t& gm_flg = word0(kGmFlg);

  for (std::size_t i = 0; i < areas.size(); ++i) {
    const EventArea& area = areas[i];
    if (!(area.flags & 1) || area.match != match || area.kind == 1 || area.kind == 2) continue;
    float x, z;
    switch (area.kind) {
      case 0: x = probe.x - f * c; z = probe.z - f * s; break;
      case 3: x = probe.x - (e + 3.0f) * c; z = probe.z - (e + 3.0f) * s; break;
      default: x = body.x - 2.0f * c; z = body.z - 2.0f * s; break;
    }
    if (!inside_xz(area, x, z)) continue;
    // The index is stored before the facing is judged, so a refused area still leaves its number
    // here while its 0x100 bit is taken back.
    values[20] = static_cast<std::uint32_t>(i);
    const std::uint32_t before = cb_flg;
    cb_flg = before | 0x100;
    const bool refused = (area.attr & refused_mask) != 0;

    if (area.kind == 0) {  // a door
      if (refused) {
        cb_flg = before & ~0x100u;
        continue;
      }
      const DoorRequest request{area.attr, std::int32_t(area.param[0]), std::int32_t(area.param[1]),
                                std::int32_t(area.param[2]), std::int32_t(area.param[3]), std::int32_t(values[21]), 0};
      // A door that the hook turns down ends the search with false; later areas are not tried.
      if (on_door_request && on_door_request(request)) {
        word0(kPlayerStFlg) |= 0x80000000;
        cb_flg |= 1;
        st_flg |= 4;
        door_pending = 1;
        return true;
      }
      cb_flg &= ~0x100u;
      return false;
    }
    // Kinds from 5 up answer before the refusal test, so their facing bits have no effect here.
    if (area.kind >= 5) return true;
    if (refused) {  // kinds 3 and 4
      cb_flg = before & ~0x100u;
      continue;
    }

    if (area.kind == 3) {  // an event or message area
      // st_flg 0x80 is set below when an event is latched. While it stays set, a further examine
      // reports a hit without latching a second event.
      if (st_flg & 0x80) return true;
      if (area.attr & 9) {
        area_value = area.param[0];
        area_extra = area.param[2];
        area_attr = area.attr;
        area_latched = 1;
        if (area.attr & 8) {
          gm_flg |= 0x11000;
        } else {
          gm_flg = (gm_flg | 0x1000) & ~0x10000u;
        }
        st_flg |= 0x84;
        cb_flg = before | 0x108;
        if (on_area_event) on_area_event();
      }
      if (area.attr & 0x8000) open_message(room_message(area.param[1]), std::int32_t(area.param[1]));
      if (!(area.attr & 9)) {
        area_latched = 1;
        cb_flg |= 0x20;
        st_flg |= 0x2204;
      }
      return true;
    }

    bool result = true;
    if (area.attr & 2) {  // an item box
      if (area.attr & 0xC) cb_flg = before | ((area.attr & 4) ? 0x80100u : 0x100100u);
      item_box_step(area, result);
      return result;
    }

    // A room item.
    const std::uint32_t n = area.param[0];
    // The room_item_state hook, if bound, takes the place of the room tables. An item unknown to
    // whichever was asked falls back to item_words, and a number beyond that table is recorded and
    // answered with false.
    std::uint32_t word = 0, id = 0;
    bool known = false;
    if (room_item_state) {
      known = room_item_state(n, word, id);
    } else if (n < room_item_words.size()) {
      word = room_item_words[n];
      id = room_item_ids[n];
      known = true;
    }
    if (!known) {
      if (n >= kEventItemSlots) {
        record_blocked("gkCheckExmAtari: ATR " + std::to_string(i) + " liest itwp[" + std::to_string(n) +
                       "] ausserhalb rom->itm_n");
        cb_flg &= ~0x100u;
        return false;
      }
      word = item_words[n];
      id = item_ids[n];
    }
    if (area.attr & 0x10) cb_flg |= 0x20000;
    if (!(word & 1)) {
      item_box_step(area, result);
      return result;
    }
    values[8] = id;
    if (area.attr & 1) {  // crouch pickup
      // bank13_copy mirrors the player's flag word, so it is refreshed after the change.
      word0(kPlayerFlg) |= 0x10000;
      bank13_copy = word0(kPlayerFlg);
      word0(kPlayerStFlg) |= 0x10000;
      st_flg |= 4;
      if (!player_action) throw std::runtime_error("crouch pickup requires native player binding");
      player_action(0x130001);
      return true;
    }
    st_flg &= ~4u;
    cb_flg |= 0x10;
    return true;
  }
  return false;
}

// Sets result to true on each path, so the examine counts as answered even when parameter 255
// names no object or examine_object declines. The player's flags change only after examine_object
// accepts.
void EventVm::item_box_step(const EventArea& area, bool& result) {
  result = true;
  if (area.param[0] == 255) {
    word0(kCbFlg) |= 0x40000;
    return;
  }
  if (!examine_object) throw std::runtime_error("item box object requires native world binding");
  if (!examine_object(area.param[0])) return;
  word0(kPlayerFlg) |= 0x10000;
  bank13_copy = word0(kPlayerFlg);
  word0(kPlayerStFlg) |= 0x18000;
  word0(kStFlg) |= 4;
  if (!player_action) throw std::runtime_error("item box object requires native player binding");
  player_action(1);
}

bool EventVm::gkCheckExmAtari_point(const NJS_VECTOR& position, std::int32_t angle, std::int32_t match) {
  return gkCheckExmAtari(position, angle, match, position, 0.0f);
}

// Without a hook, or when it refuses, no flag changes. The branch for calls not from a script
// writes the same flags as the door case of gkCheckExmAtari, so keep the two in step.
bool EventVm::door_call(const DoorRequest& request, bool from_script) {
  if (!on_door_request || !on_door_request(request)) return false;
  if (from_script) {
    std::uint32_t& sp_flg = word0(kSpFlg);
    // Everything but 0x200 is dropped before 0x48 is added: 0xFFFFFFFF becomes 0x248.
    sp_flg = (sp_flg & 0x200) | 0x48;
    word0(kPlayerStFlg) |= 0x80010000;
    word0(kCbFlg) |= 1;
    word0(kStFlg) &= ~0x400200u;
  } else {
    word0(kPlayerStFlg) |= 0x80000000;
    word0(kCbFlg) |= 1;
    word0(kStFlg) |= 4;
  }
  door_pending = 1;
  return true;
}

}  // namespace orvek
