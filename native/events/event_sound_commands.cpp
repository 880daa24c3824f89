// The sound commands of event scripts: music, voices, sound effects,
// background sounds and their slots, played through the World's sound
// context at positions taken from entities and their nodes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "events/event_owner.h"
#include "events/event_vm.h"
#include "player/weapon_tables.h"
#include "sound/game_sound.h"
#include "world/world.h"

namespace orvek {

namespace {

// The same bank holds the bit that EventVm::apply_flag mirrors into the game record's character
// flag byte.
constexpr std::uint32_t kGameFlagBank = 11;
constexpr std::uint32_t kMuffled = 0x1000000;  // gm_flg: sounds play as heard through a wall
// A time byte of 3 becomes 30, and the longest possible time is 255 * 10 = 2550.
constexpr std::int32_t kTimeUnit = 10;         // the sound system counts time in tenths of a byte step
// Without this mark b6 is sent as b6 - 128, so the value -1 cannot be requested through code 134.
// Code 127 tests for no mark and can send it.
constexpr std::uint8_t kNoSeSlot = 127;        // b6 of the general request: no sound-effect slot command
constexpr std::uint8_t kNoVoiceSlot = 1;       // b4 of the general request: no voice slot command

// A world without an interpreter counts as not muffled. The null test has to stay first because
// the flag word is read through the same pointer.
bool muffled(const World& w) { return w.event_vm && (w.event_vm->flags.word0(kGameFlagBank) & kMuffled); }

// The translation of a node matrix of an entity, when it has one.
bool node_position(World& w, std::uint32_t kind, std::uint32_t index, std::uint32_t node, NJS_VECTOR& out) {
  // out is written only on success, so a caller must test the result before using the position.
  const EntityMatrix m = w.entity_matrix(kind, index, node, 0);
  if (!m.valid) return false;
  out = {m.matrix.m[12], m.matrix.m[13], m.matrix.m[14]};
  return true;
}

// Codes 25 and 196: a voice at node 0 of an entity; a second voice of the
// task stops the first.
bool voice_on(EventCommandContext& c, GameSound& sound) {
  // The operand layout differs from code 23: here the kind is byte 1 and the index byte 6, there
  // they are bytes 2 and 3.
  const std::uint8_t kind = c.in.b(1);
  // An owner kind above 2 throws, and nothing in this file catches it, so it ends the whole
  // command. Code 23 answers the same case with false.
  if (kind > 2) throw std::runtime_error("gkVoiceOn owner kind outside the original switch");
  const std::uint16_t voice = c.in.u16(2);
  const std::uint8_t mode = c.in.b(4), time = c.in.b(5), index = c.in.b(6);
  NJS_VECTOR position{};
  // This comes before the running voice is touched. When the node is missing, the earlier voice
  // plays on, voice_on keeps its value, and the command still returns true.
  if (!node_position(c.world, kind, index, 0, position)) {
    c.world.report("gkVoiceOn owP[0]");
    return true;
  }
  // The old voice is faded with time 0 before the new one is requested. voice_on belongs to the
  // task, so a voice started by another task does not lead to a fade here.
  if (c.task.voice_on) {
    c.task.voice_on = 0;
    sound_fade_music_b(sound, 0);
  }
  c.task.voice_on = 1;
  PlayVoiceEx2(sound, voice, position, mode, time * kTimeUnit);
  return true;
}

// Code 23: a room-object sound at node 0 of an entity.
bool room_object_se(EventCommandContext& c, GameSound& sound) {
  const std::uint8_t n = c.in.b(1), kind = c.in.b(2), index = c.in.b(3);
  const std::uint16_t program = c.in.u16(4);
  const std::uint8_t mode = c.in.b(6);
  if (kind > 2) return false;
  NJS_VECTOR position{};
  if (!node_position(c.world, kind, index, 0, position)) {
    c.world.report("gkSeOn owP[0]");
    return true;
  }
  // The result of the sound call is passed on as the command's result. General request type 7
  // makes the same call but turns a false into an entry in the unavailable list.
  return sound_play_room_object_se(sound, n, program, position, mode);
}

// Code 72: the floor's object sound at a node of the task's owner.
bool owner_node_se(EventCommandContext& c, GameSound& sound) {
  // Byte 2 is not read, and byte 1 is used inverted: 0 passes true to the sound call, any other
  // value passes false.
  const std::uint8_t flag = c.in.b(1), slot = c.in.b(3), kind = c.in.b(4), node = c.in.b(5);
  // A task without an owner has no node to play at, so the command ends as done, with no sound and
  // no report.
  if (!c.task.owner_bound) return true;
  World& w = c.world;
  const NJS_VECTOR position = w.entity_point(static_cast<std::uint32_t>(c.task.owner_kind),
                                             static_cast<std::uint32_t>(c.task.owner_index), node, {0, 0, 0});
  // The attribute is looked up under the node, not under the entity's origin, so the same command
  // can sound different as the node moves over another floor.
  const std::uint32_t attribute = w.floor_attribute_at_point(position, false);
  return sound_play_object_se(sound, static_cast<std::int32_t>(attribute), kind, slot, flag == 0, position, muffled(w));
}

// Code 121: an enemy slot sound at a model control of an npc.
bool enemy_slot_se(EventCommandContext& c, GameSound& sound) {
  const std::uint8_t slot = c.in.b(1), npc = c.in.b(2), control = c.in.b(3);
  const std::uint16_t se = c.in.u16(4);
  if (slot > 5) return false;
  World& w = c.world;
  // The control number is first translated to a node index, and only then is that node's pose
  // read. Passing the control number directly as a node would address another part of the model.
  const ModelPose node = w.model_control(kEntityCharacter, npc, w.model_control_node(kEntityCharacter, npc, control));
  const NJS_VECTOR position{node.position[0], node.position[1], node.position[2]};
  // The trace depends only on the variable being present, whatever its value. In the output,
  // inactive=-1 means that no such character entity was found.
  if (std::getenv("ZOMBIE_SE_DBG")) {
    const WorldEntity* e = w.find_entity(kEntityCharacter, npc);
    std::fprintf(stderr, "ZOMBIE_SE op=0x79 slot=%u enemy_idx=%u se=%u inactive=%d\n", unsigned{slot}, unsigned{npc},
                 unsigned{se}, e ? int{e->inactive} : -1);
  }
  return sound_play_enemy_slot(sound, slot, se, position);
}

// The position of node b11 of entity (b9, b10) for the general request.
bool request_position(EventCommandContext& c, NJS_VECTOR& out) {
  const std::uint8_t kind = c.in.b(9), index = c.in.b(10), node = c.in.b(11);
  World& w = c.world;
  if (node_position(w, kind, index, node, out)) return true;
  // A player without matrices is passed over silently, while every other failed lookup is
  // reported. Both return false, and the caller then ends the request without an entry in the
  // unavailable list.
  if (kind == kEntityPlayer && w.player_matrices.empty()) return false;
  w.report("gkEasySESet owP[" + std::to_string(node) + "]");
  return false;
}

// Code 134: the general sound request by type, always true; a call that
// played nothing is listed among the unavailable requests.
bool general_request(EventCommandContext& c, GameSound& sound) {
  const EventOperands& in = c.in;
  World& w = c.world;
  const std::uint8_t type = in.b(1), slot = in.b(2);
  const std::uint8_t b3 = in.b(3), b4 = in.b(4), b5 = in.b(5), b6 = in.b(6), b7 = in.b(7), b8 = in.b(8);
  const std::uint8_t b12 = in.b(12);
  const std::uint16_t se = in.u16(14);
  const bool quiet = muffled(w);
  // A runtime_error from any of these three calls skips the rest of them and is reported under one
  // text. The sound chosen by type is still played afterwards.
  try {
    // The flags state which slot commands follow: 2 for voice, 4 for sound effect. With b4 = 1 and
    // b6 = 200 the value is 4, the voice command is skipped, and the effect command gets 200 - 128
    // = 72. With both marks set the call is still made, with 0.
    Set3dSoundFlag(sound, type, slot, 4 * (b6 != kNoSeSlot) + 2 * (b4 != kNoVoiceSlot));
    // The bytes hold magnitudes of negative values: b3 = 45 is passed as -45.
    if (b4 != kNoVoiceSlot) sound_voice_slot_command(sound, type, slot, -b3, -b4, b7);
    if (b6 != kNoSeSlot) sound_se_slot_command(sound, type, slot, b5 - 128, b6 - 128, b7);
  } catch (const std::runtime_error&) {
    w.report("Set3dSoundFlag: Slot ausserhalb der Originaltabelle (gkEasySESet)");
  }

  std::uint32_t attachment = 0, second = 0;
  NJS_VECTOR position{};
  // Only a call that returned false may reach the list at the end, so the early returns below
  // leave no entry there.
  bool played = true;
  switch (type) {
    case 0:
      sound.sound_play_player_voice(se);
      return true;
    case 1:
      if (!request_position(c, position)) return true;
      // b8 stands where code 72 passes the floor attribute it looked up, so here the script picks
      // the surface itself.
      played = sound_play_object_se(sound, b8, b12, slot, true, position, quiet);
      break;
    case 2:
      played = w.play_object_se(sound, se, 1, quiet ? 1 : 0);
      break;
    case 3:
    case 4:
      // A current weapon without an attachment ends the request quietly, before the position
      // lookup could report a missing node.
      if (!wpn_tab_attachment(w.current_weapon, attachment, second)) return true;
      if (!request_position(c, position)) return true;
      played = type == 3 ? sound_play_arms_se(sound, attachment, se, position, slot, quiet)
                         : sound_play_arms_slot10_se(sound, attachment, position, se);
      break;
    case 5:
      // The same limit as in code 121, which returns false; here the slot is reported and the
      // request counts as done.
      if (slot > 5) {
        w.report("CallEnemySe SlotDef[" + std::to_string(slot) + "] ausserhalb SlotDef[6] (gkEasySESet)");
        return true;
      }
      if (!request_position(c, position)) return true;
      if (std::getenv("ZOMBIE_SE_DBG"))
        std::fprintf(stderr, "ZOMBIE_SE op=0x86 case5 slot=%d se=%d owner_kind=%u owner_idx=%u\n", int{slot},
                     int{se}, unsigned{in.b(9)}, unsigned{in.b(10)});
      played = sound_play_enemy_slot(sound, slot, se, position);
      break;
    case 6:
      // Slots 0 to 2 are valid, as in code 28. That code takes a time from its operands, while
      // this request uses 0.
      if (slot >= 3) {
        w.report("CallBackGroundSeEx SlotDef[" + std::to_string(slot) + "] ausserhalb SlotDef[3] (gkEasySESet)");
        return true;
      }
      played = sound_background_play(sound, slot, se, 0);
      break;
    case 7:
      played = sound_play_room_object_se(sound, slot, se, {0, 0, 0}, 1);
      break;
    default:
      // An unknown type plays nothing, but the slot commands above have already taken effect.
      return true;
  }
  if (!played)
    sound.audio_unavailable.push_back("gkEasySESet type " + std::to_string(type) + " slot " +
                                         std::to_string(slot) + " SeNo " + std::to_string(se));
  return true;
}

}  // namespace

// Dispatches by command code. Short commands are carried out in place, longer ones in the helpers
// above, which share the operands in c.in and the task's voice_on mark. The result is true for a
// command that is done, even when it played nothing for want of a node; false comes from a missing
// sound context, a refused operand or a sound call that returned false.
bool run_sound_command(EventCommandContext& c) {
  World& w = c.world;
  if (!w.sound) {
    w.report("World::execute_event_command: sound commands without a sound context");
    return false;
  }
  GameSound& sound = *w.sound;
  const EventOperands& in = c.in;
  switch (c.command.code) {
    // Music that cannot be read is reported, and the script goes on.
    case 21:
      sound_guarded(sound, "sound_play_bgm",
                    [&](GameSound& s) { sound_play_bgm(s, in.b(1), in.b(2) * kTimeUnit, -45); });
      return true;
    case 166:
      // Differs from code 21 only in the last argument, which is fixed at -45 there and read from
      // byte 3 here.
      sound_guarded(sound, "sound_play_bgm",
                    [&](GameSound& s) { sound_play_bgm(s, in.b(1), in.b(2) * kTimeUnit, -in.b(3)); });
      return true;
    case 22:
      sound_fade_music_a(sound, in.b(1) * kTimeUnit);
      return true;
    case 23:
      return room_object_se(c, sound);
    case 24:
      return sound_stop_room_object_se(sound, in.b(1));
    case 25:
    case 196:
      return voice_on(c, sound);
    case 26: {
      const std::uint8_t time = in.b(1);
      // Clearing the mark keeps the next voice of this task from starting with another fade.
      c.task.voice_on = 0;
      sound_fade_music_b(sound, time * kTimeUnit);
      return true;
    }
    case 28: {
      const std::uint8_t slot = in.b(1);
      // A bad slot returns false without a report, unlike type 6 of the general request.
      if (slot > 2) return false;
      const std::uint16_t program = in.u16(2);
      return sound_background_play(sound, slot, program, in.b(4) * kTimeUnit);
    }
    case 29: {
      const std::uint8_t slot = in.b(1);
      if (slot > 2) return false;
      sound_background_stop(sound, slot, in.b(2) * kTimeUnit);
      return true;
    }
    case 69:
      try {
        sound_clear_object_request(sound, in.b(1));
      } catch (const std::runtime_error&) {
        w.report("FreeObjectSe ausserhalb ObjectInfo[16]");
      }
      return true;
    case 72:
      return owner_node_se(c, sound);
    case 117:
      sound_set_voice_window(sound, in.b(1), in.b(2));
      return true;
    case 118: {
      const std::uint8_t type = in.b(1), slot = in.b(2), flags = in.b(3);
      try {
        // The flags come straight from the script here, while code 134 derives them from its two
        // skip marks.
        Set3dSoundFlag(sound, type, slot, flags);
      } catch (const std::runtime_error&) {
        w.report("Set3dSoundFlag: Slot ausserhalb der Originaltabelle (gk3dSoundFlagSet)");
      }
      return true;
    }
    case 119:
      // Neither this code nor 127 tests for the skip marks of code 134, so every operand value is
      // sent on.
      return sound_voice_slot_command(sound, in.b(1), in.b(2), -in.b(3), -in.b(4), in.b(5));
    case 121:
      return enemy_slot_se(c, sound);
    case 122:
      sound_stop_enemy_slot(sound, in.b(1));
      return true;
    case 127:
      // The bytes are biased by 128: 0 gives -128, 128 gives 0 and 255 gives 127.
      return sound_se_slot_command(sound, in.b(1), in.b(2), in.b(3) - 128, in.b(4) - 128, in.b(5));
    case 134:
      return general_request(c, sound);
    case 135:
      sound_clear_3d_sound_flags(sound);
      return true;
    case 139: {
      const std::uint8_t object = in.b(1), flags = in.b(2), signs = in.b(3);
      // Byte 3 serves all three coordinates, with mask 1 for x, 2 for y and 4 for z. The
      // coordinates start at bytes 4, 6 and 8, which leaves the level at 10.
      const NJS_VECTOR position{in.centi(4, signs, 1), in.centi(6, signs, 2), in.centi(8, signs, 4)};
      const std::uint16_t level = in.u16(10);
      try {
        sound_request_object_se(sound, object, position, level, flags);
      } catch (const std::runtime_error&) {
        w.report("RegistObjectSe ausserhalb ObjectInfo[16]/ObjectReqList");
      }
      return true;
    }
    case 146:
      // -1 stands for no number given. It cannot collide with code 148, whose 16-bit operand is
      // never negative.
      sound_background_request(sound, in.b(1), -1);
      return true;
    case 147:
      sound_stop_adv_music(sound);
      return true;
    case 148:
      sound_background_request(sound, in.b(1), in.u16(2));
      return true;
    case 149:
      sound_request_adv_music(sound, in.b(1), -45);
      return true;
    case 167:
      sound_request_adv_music(sound, in.b(1), -in.b(2));
      return true;
    case 182:
      // Only the number is stored; no sound is started here.
      sound.pending_room_sound_case = in.b(1);
      return true;
    // Every code without a case of its own ends up here and plays a system sound, so the caller
    // must pass sound codes only.
    default:  // 212
      sound_play_system_se(sound, in.u16(2));
      return true;
  }
}

}  // namespace orvek
