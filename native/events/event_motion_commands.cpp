// The motion commands of event scripts: they start, pause and hold the
// motions of the entity a task acts for and of room objects and items.
// A character is moved one of three ways and every command checks which:
// the world plays its motion itself (native_enemy), its carried-over work
// runs it (enemy_driven), or its en01 block does (work).
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "bridge/en01_header.h"
#include "events/event_owner.h"
#include "world/entity_motion.h"
#include "world/script_motion_speed.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kLoopStop = 0x8;        // mtn_md: stop on the last frame
constexpr std::uint32_t kLinearBlend = 0x20;    // mtn_md: the blend runs linearly
// Loaded into hokan_count when a motion should blend in; a count of 0 starts it without blending.
constexpr std::int32_t kBlendSteps = 8;
constexpr std::int32_t kHoldFrame = 6;          // the blend byte that starts without blending
// Tested in the work's flg word. Where it is clear, the model is not recalculated and selector 35
// is refused.
constexpr std::uint32_t kCommandsWorkLive = 0x1;

const char* const kEntityMotionUnavailable = "script entity motion unavailable";

// Replaces the low byte and keeps the upper 24 bits: 0x1234 with value 0x56 gives 0x1256. The
// unsigned casts let negative words pass through with their upper bits intact.
std::int32_t low_byte(std::int32_t word, std::uint8_t value) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(word) & ~0xFFu) | value);
}

// The upper byte of type survives, so code that copies type into e.variant afterwards gets both
// bytes.
void set_variant_low(ORVEK_ENEMY_WORK& work, std::uint8_t value) {
  work.type = static_cast<std::uint16_t>((work.type & 0xFF00u) | value);
}

// The words a work keeps beside its layout, in the entity that holds it.
EnemyWorkWords* words_of(ORVEK_ENEMY_WORK* work) {
  // A nonzero handle is taken as the address of the WorldEntity that holds the work, so whoever
  // fills it must store exactly that. Null or 0 gives no words.
  if (!work || work->handle == 0) return nullptr;
  return &reinterpret_cast<WorldEntity*>(work->handle)->work_words;
}

// The second work of an enemy (exp1), when it is itself a work of the enemy
// table: only then are its motion words known, so any other record behind
// exp1 is left alone.
ORVEK_ENEMY_WORK* second_work(World& w, const ORVEK_ENEMY_WORK& work) {
  auto* second = static_cast<ORVEK_ENEMY_WORK*>(work.exp1);
  std::uint32_t slot = 0;
  return second && w.enemy_index_of_work(second, slot) ? second : nullptr;
}

// An enemy whose sub-work kind is 1 must have both extension records.
bool second_work_missing(const WorldEntity& e) {
  return e.work_words.exp_kind == 1 && (e.enemy_work.exp0 == nullptr || e.enemy_work.exp1 == nullptr);
}

// The flags alone do not decide: native_enemy wins over enemy_driven, so an entity with both set
// goes down the world-played path.
bool work_driven(const WorldEntity& e) { return e.enemy_driven && e.has_enemy_work && !e.native_enemy; }

// The cast is unchecked. It holds only for a character's native block, so callers rule out the
// other kinds of owner first.
ORVEK_EN01* en01_block(const WorldEntity& e) { return static_cast<ORVEK_EN01*>(e.work.get()); }

// The work's motion is available in the entity's own motion table.
bool own_motion_available(World& w, const WorldEntity& e) {
  // The sign is tested before the cast, since -1 would turn into motion 4294967295. The final
  // false asks for the entity's own list and not the room's.
  return e.enemy_work.mtn_no >= 0 && w.has_enemy_motion(e, static_cast<std::uint32_t>(e.enemy_work.mtn_no), false);
}

// After a change to a work-driven enemy: its state back into the entity and
// the pending motion latched.
void settle_work(World& w, WorldEntity& e) {
  // event_motion goes to 0 first, then the work's state is captured, and the latch comes last so
  // that it sees the captured motion.
  e.event_motion = 0;
  w.capture_enemy_state(e);
  e.latch_motion();
}

// ---- Mode selectors of a motion's owner (code 103) ----

bool actor_modes(EventCommandContext& c, WorldEntity& e, std::uint8_t selector) {
  ORVEK_ENEMY_WORK& work = e.enemy_work;
  switch (selector) {
    case 139:
      return true;
    case 128:
      // Motion and source change only when the entity has the clip. Otherwise the old motion
      // number stays and motion_missing records the gap.
      if (own_motion_available(c.world, e)) {
        e.motion_missing = 0;
        e.motion_source = 0;
        e.motion = work.mtn_no;
      } else {
        e.motion_missing = 1;
      }
      work.mtn_grp = 0;
      work.mode0 = 1;
      work.mode2 = 0;
      break;
    case 144:
      work.mtn_grp = 0;
      work.mode0 = 1;
      work.mode2 = 0;
      work.mode3 = 3;
      break;
    default: {
      const std::uint8_t b2 = c.in.b(2), b3 = c.in.b(3), b4 = c.in.b(4), b5 = c.in.b(5), b6 = c.in.b(6);
      // 147 is the lighter form: it keeps the motion group, ct2 and the missing flag, which 143
      // and 146 set anew.
      if (selector != 147) work.mtn_grp = 0;
      work.mode0 = b2;
      work.mode1 = b3;
      work.mode2 = b4;
      // The last two bytes swap roles by selector. With b5 = 2 and b6 = 7, 143 gives mode3 0 and
      // variant 2, 146 gives mode3 7 and variant 2, and 147 gives mode3 2 and variant 7.
      work.mode3 = selector == 143 ? 0 : selector == 146 ? b6 : b5;
      if (selector != 147) work.ct2 = 0;
      set_variant_low(work, selector == 147 ? b6 : b5);
      e.variant = work.type;
      if (selector != 147) {
        if (own_motion_available(c.world, e)) {
          e.motion_missing = 0;
          e.motion_source = 0;
        } else {
          e.motion_missing = 1;
        }
      }
      e.event_motion = 0;
      return true;
    }
  }
  work.ct2 = 0;
  e.event_motion = 0;
  return true;
}

// Each case that changes the work restores the entity's state into it before the first write and
// captures it after the last. Writing ahead of the restore would risk losing the change, so keep
// new cases inside that bracket.
bool work_modes(EventCommandContext& c, WorldEntity& e, std::uint8_t selector) {
  World& w = c.world;
  ORVEK_ENEMY_WORK& work = e.enemy_work;
  // Shared by 128, 143, 144 and 146. Selector 147 leaves ct2 and both hold bits as they are.
  const auto clear_holds = [&work] {
    work.ct2 = 0;
    work.stflg &= ~0x10000u;
    work.flg &= ~0x200000u;
  };
  switch (selector) {
    case 139:
      return true;
    // 148 hands the request byte to the en11 command and returns its result directly. It captures
    // the state itself and skips settle_work, so event_motion and the latch stay untouched.
    case 148: {
      const std::uint8_t request = c.in.b(2);
      w.restore_enemy_state(e);
      const std::int32_t result = w.run_en11_command(&work, request);
      w.capture_enemy_state(e);
      return result != 0;
    }
    case 128:
      w.restore_enemy_state(e);
      work.mtn_grp = 0;
      work.mode0 = 1;
      work.mode2 = 0;
      clear_holds();
      break;
    case 144:
      w.restore_enemy_state(e);
      work.mode0 = 1;
      work.mode2 = 0;
      work.mode3 = 3;
      clear_holds();
      break;
    case 147: {
      const std::uint8_t b2 = c.in.b(2), b3 = c.in.b(3), b4 = c.in.b(4), b5 = c.in.b(5), b6 = c.in.b(6);
      w.restore_enemy_state(e);
      work.mode0 = b2;
      work.mode1 = b3;
      work.mode2 = b4;
      work.mode3 = b5;
      set_variant_low(work, b6);
      break;
    }
    default: {  // 143, 146
      const std::uint8_t b2 = c.in.b(2), b3 = c.in.b(3), b4 = c.in.b(4), b5 = c.in.b(5), b6 = c.in.b(6);
      w.restore_enemy_state(e);
      work.mtn_grp = 0;
      work.mode0 = b2;
      work.mode1 = b3;
      work.mode2 = b4;
      set_variant_low(work, b5);
      work.mode3 = selector == 143 ? 0 : b6;
      clear_holds();
      // The second work is brought back to mode 1 in group 0 as well, so both halves of the enemy
      // leave the scripted motion together.
      if (ORVEK_ENEMY_WORK* second = second_work(w, work)) {
        second->mode0 = 1;
        second->mtn_grp = 0;
      }
      // Puts back the motion mode and the auxiliary word that the task holds; 143 also returns the
      // saved flags.
      work.mtn_md = c.task.saved_mtn_md;
      if (selector == 143) e.work_words.stflg2 = static_cast<std::uint32_t>(c.task.saved_flags);
      e.work_words.mtn_aux = c.task.saved_mtn_aux;
      break;
    }
  }
  settle_work(w, e);
  return true;
}

bool en01_modes(EventCommandContext& c, WorldEntity& e, std::uint8_t selector) {
  if (selector == 139) return true;
  // Operand bytes lie in 0..255, so -1 cannot be mistaken for a value from the script.
  constexpr std::int32_t keep = -1;
  // These starting values are what 128 uses unchanged; 144 differs only in mode3, and the other
  // three selectors replace all five.
  std::int32_t mode0 = 1, mode1 = keep, mode2 = 0, mode3 = keep, variant = keep;
  if (selector == 144) mode3 = 3;
  if (selector == 143 || selector == 146 || selector == 147) {
    const std::uint8_t b2 = c.in.b(2), b3 = c.in.b(3), b4 = c.in.b(4), b5 = c.in.b(5), b6 = c.in.b(6);
    mode0 = b2;
    mode1 = b3;
    mode2 = b4;
    mode3 = selector == 143 ? 0 : selector == 146 ? b6 : b5;
    variant = selector == 147 ? b6 : b5;
  }
  ORVEK_EN01* block = en01_block(e);
  orvek_en01_set_motion_pair(block, mode0, mode1, mode2, mode3, variant);
  // The block is read back after the change because the entity's fields mirror what the block now
  // holds, not the operands.
  ORVEK_EN01_STATE view{};
  orvek_en01_read_state(block, &view);
  e.variant = static_cast<std::int32_t>(view.mode);
  if (selector == 147) {
    // For 147 event_motion follows the first pair value, on at 5 and off otherwise, and the motion
    // number, clock and rate are left alone.
    e.event_motion = view.pair0_value == 5 ? 1 : 0;
    return true;
  }
  e.event_motion = 0;
  e.motion_source = 0;
  e.motion = static_cast<std::int32_t>(view.mtn_no);
  e.motion_clock = view.frame;
  e.motion_rate = view.mtn_rate;
  return true;
}

// The idle motion a plain character of identity 1 or 4 falls back to.
std::int32_t idle_motion(std::int32_t identity, std::int32_t variant) {
  if (identity == 4) return variant != 0 ? 49 : 47;
  // From here on identity 4 is done. Variant 15 gives 13, variant 7 gives 3, and variant 4, being
  // in neither test, gives 2.
  if (variant == 15) return 13;
  if (variant == 2 || variant == 3 || variant == 6 || variant == 7 || variant == 9) return 3;
  return 2;
}

// Chooses the handler by who plays the character's motion. A selector that the matching handler
// does not take falls through, and from there only 128 succeeds.
bool sub_control(EventCommandContext& c) {
  const std::uint8_t selector = c.in.b(1);
  const Owner o = owner_of(c);
  const bool listed = selector == 128 || selector == 139 || selector == 143 || selector == 144 || selector == 146 ||
                      selector == 147;
  if (o.kind == kEntityCharacter) {
    WorldEntity& e = o.entity();
    if (e.native_enemy && listed) return actor_modes(c, e, selector);
    if (work_driven(e) && (listed || selector == 148)) return work_modes(c, e, selector);
    if (!e.native_enemy && !work_driven(e) && e.work && listed) return en01_modes(c, e, selector);
  }
  if (selector != 128) return false;
  WorldEntity& e = o.entity();
  e.event_motion = 0;
  // Characters of these two identities restart their idle motion from frame 0 at rate 0x10000,
  // which is one frame per step in 16.16. Others just lose the event mark.
  if (o.kind == kEntityCharacter && (e.identity == 1 || e.identity == 4)) {
    e.motion_source = 0;
    e.motion_clock = 0;
    e.motion_rate = 0x10000;
    e.motion_on = 1;
    e.motion = idle_motion(e.identity, e.variant);
    c.world.entity_motion_of(e);
  }
  return true;
}

// ---- Starting a motion (selectors 24, 25, 34) ----

struct MotionStart {
  std::uint8_t selector;
  // Chooses the way a motion is started. 1 replaces the low byte of the motion number, 2 and 3
  // replace the whole number, and 0 is the player's form, with its own mode words on a work-driven
  // enemy.
  std::uint8_t sel;      // b3
  std::uint8_t motion;   // b4
  // b5 chooses mode0 5 or 1, or goes into a counter; b6 goes to the model recalculation and
  // decides about an immediate restart; b7 carries the blend choice.
  std::uint8_t b5, b6, b7;
  bool loop;
  // In the unit of motion_rate: 0x10000 moves one frame per step.
  std::uint32_t speed;
  std::int32_t start;    // 16.16
  std::uint8_t room;     // 1: the room's motion list
};

MotionStart read_start(EventCommandContext& c, std::uint8_t selector) {
  MotionStart m{};
  m.selector = selector;
  const std::uint8_t speed_index = c.in.b(2);
  m.sel = c.in.b(3);
  m.motion = c.in.b(4);
  m.b5 = c.in.b(5);
  m.b6 = c.in.b(6);
  m.b7 = c.in.b(7);
  // Looping is not an operand of its own: speed indexes 1 and 2 loop, and every other index stops
  // on the last frame.
  m.loop = speed_index == 1 || speed_index == 2;
  m.speed = script_motion_speed(speed_index);
  // Only 34 carries a start frame. Frame 10 becomes 10 << 16 = 655360; 24 and 25 start at 0.
  m.start = selector == 34 ? static_cast<std::int32_t>(std::uint32_t(c.in.u16(8)) << 16) : 0;
  m.room = selector != 25 ? 1 : 0;
  return m;
}

// 32 is kLinearBlend alone and 40 is kLinearBlend with kLoopStop, so both modes blend linearly.
std::int32_t loop_mode(bool loop) { return loop ? 32 : 40; }

// All refusals come before the restore, so a rejected start leaves the work as it was. What gets
// through is sel 1 for 24, 25 and 34, and sel 0, 2 or 3 for 24 and 34.
bool start_on_work(EventCommandContext& c, WorldEntity& e, const MotionStart& m) {
  World& w = c.world;
  const EventTaskWorld& t = c.task;
  if (m.sel > 3) {
    w.report("Common motion: selector outside 0..3 (v0 undefined)");
    return false;
  }
  if (m.selector == 25 && m.sel == 0) {
    w.report("Common 25 selector 0: mnwP = sys->plmthp");
    return false;
  }
  if (m.selector == 25 && m.sel > 1) {
    w.report("Common 25 selector 2/3: no original case (v0 undefined)");
    return false;
  }
  if (second_work_missing(e)) {
    w.report("Common motion: enemy initialization/exp1 missing");
    return false;
  }
  w.restore_enemy_state(e);
  ORVEK_ENEMY_WORK& work = e.enemy_work;
  ORVEK_ENEMY_WORK* second = second_work(w, work);
  work.mtn_grp = m.room;
  work.mtn_add = static_cast<std::int32_t>(m.speed);
  // For 25 the second work's mode is set further down, to 32, whatever the speed index says.
  if (second && m.selector != 25) second->mtn_md = loop_mode(m.loop);
  const bool from_task = m.selector == 25;
  if (m.sel == 1) {
    work.mtn_no = low_byte(work.mtn_no, m.motion);
    work.mode0 = m.b5 != 0 ? 5 : 1;
    work.mode1 = m.motion;
    work.mode2 = work.mode3 = 0;
    work.ct1 = m.b6;
    // ct2 is capped while the blend count is not: b7 = 12 gives ct2 10 but hokan_count 12.
    work.ct2 = m.b7 < 9 ? m.b7 : 10;
    work.mtn_md = from_task ? t.saved_mtn_md : loop_mode(m.loop);
    e.work_words.mtn_aux = from_task ? t.saved_mtn_aux : 0.0f;
    if (second) {
      second->mode0 = 6;
      // The companion motion depends on the selector. With motion 4 and a work number of 0x104
      // after the byte change, 34 gives 0x105, 25 gives 204 and 24 gives 5.
      second->mtn_no = m.selector == 34 ? work.mtn_no + 1 : m.selector == 25 ? m.motion + 200 : m.motion + 1;
      second->mtn_grp = m.room;
      second->mtn_add = static_cast<std::int32_t>(m.speed);
      second->hokan_count = kBlendSteps;
      second->frm_no = m.start;
      if (EnemyWorkWords* words = words_of(second)) {
        words->mtn_aux = 0;
        words->frm_sub = 0;
      }
      if (from_task) second->mtn_md = 32;
    }
    // b7 decides the blend: 6 stops on the last frame, 9 and above is the count itself, and lower
    // values give 8 for selector 25. For 24 and 34 the first work keeps its earlier count whenever
    // b7 is below 9.
    if (m.b7 == kHoldFrame) {
      work.mtn_md |= kLoopStop;
      if (from_task) work.hokan_count = 0;
      if (second) second->hokan_count = 0;
    } else if (m.b7 >= 9) {
      work.hokan_count = m.b7;
      if (second) second->hokan_count = m.b7;
    } else if (from_task) {
      work.hokan_count = kBlendSteps;
      work.mtn_md &= ~kLoopStop;
    }
    work.frm_no = m.start;
  } else if (m.sel >= 2) {
    // Here mode0 to mode2 stay as they are, and mtn_no is replaced as a whole rather than in its
    // low byte.
    work.mode3 = 1;
    work.mtn_md = loop_mode(m.loop);
    e.work_words.mtn_aux = 0;
    work.mtn_no = m.motion;
    work.frm_no = m.start;
    e.work_words.frm_sub = 0;
    work.hokan_count = kBlendSteps;
    if (m.b7 == kHoldFrame) {
      work.hokan_count = 0;
      work.mtn_md |= kLoopStop;
    }
  } else {
    // Sel 0 does not write mtn_no; the motion number travels in mode1 and the three operand bytes
    // go to the counters.
    work.mode0 = 7;
    work.mode2 = 8;
    work.mode3 = 0;
    work.mode1 = m.motion;
    work.ct0 = m.b5;
    work.ct1 = m.b6;
    work.ct2 = m.b7;
    if (!m.loop) work.mtn_md |= kLoopStop;
    if (m.b7 == kHoldFrame) {
      work.hokan_count = 0;
      work.mtn_md |= kLoopStop;
    } else {
      work.hokan_count = kBlendSteps;
    }
    work.frm_no = m.start;
  }
  // The model is recalculated from the finished words, and only then is the state captured and
  // latched, so this has to stay after all writes to the work.
  w.recalc_enemy_model(e, m.b6);
  e.event_motion = 0;
  e.motion_on = 1;
  w.capture_enemy_state(e);
  e.latch_motion();
  return true;
}

// The work words of a character whose motion the world plays itself.
void start_on_actor_work(EventCommandContext& c, WorldEntity& e, const MotionStart& m, bool available) {
  ORVEK_ENEMY_WORK& work = e.enemy_work;
  // The words below are written even when the clip is missing; this flag is what tells the two
  // cases apart.
  e.motion_missing = available ? 0 : 1;
  work.mtn_grp = m.room;
  work.mtn_add = static_cast<std::int32_t>(m.speed);
  work.frm_no = m.start;
  e.work_words.frm_sub = 0;
  if (m.selector == 25 && m.sel == 1) {
    work.mtn_md = c.task.saved_mtn_md;
    e.work_words.mtn_aux = c.task.saved_mtn_aux;
    work.mtn_no = low_byte(work.mtn_no, m.motion);
  } else {
    work.mtn_md = loop_mode(m.loop);
    e.work_words.mtn_aux = 0;
    if (m.sel == 1) work.mtn_no = low_byte(work.mtn_no, m.motion);
    else work.mtn_no = m.motion;
  }
  // Sel 0 and 1 share these mode words for a world-played character, while start_on_work gives sel
  // 0 a layout of its own.
  if (m.sel <= 1) {
    work.mode0 = m.b5 != 0 ? 5 : 1;
    work.mode1 = m.motion;
    work.mode2 = work.mode3 = 0;
    work.ct1 = m.b6;
    work.ct2 = m.b7 > 8 ? 10 : m.b7;
  } else {
    work.mode3 = 1;
  }
  if (m.sel == 1) {
    if (m.selector == 25) {
      if (m.b7 == kHoldFrame) {
        work.hokan_count = 0;
        work.mtn_md |= kLoopStop;
      } else if (m.b7 < 9) {
        work.hokan_count = kBlendSteps;
        work.mtn_md &= ~kLoopStop;
      } else {
        work.hokan_count = m.b7;
      }
    } else {
      // For 24 and 34 a b7 of 6 only adds the stop bit, and the count changes only above 8: b7 = 9
      // sets 9, b7 = 5 keeps the old count.
      if (m.b7 == kHoldFrame) work.mtn_md |= kLoopStop;
      if (m.b7 > 8) work.hokan_count = m.b7;
    }
  } else if (m.b7 == kHoldFrame) {
    work.hokan_count = 0;
    work.mtn_md |= kLoopStop;
  } else {
    work.hokan_count = kBlendSteps;
  }
  if (e.has_enemy_work && (work.flg & kCommandsWorkLive)) c.world.recalc_enemy_model(e, m.b6);
}

bool start_on_entity(EventCommandContext& c, const Owner& o, const MotionStart& m) {
  World& w = c.world;
  WorldEntity& e = o.entity();
  const bool available = w.has_enemy_motion(e, m.motion, m.room != 0);
  if (available) {
    e.motion_source = m.room;
    e.motion = m.motion;
    try {
      w.entity_motion_of(e);
    } catch (const std::exception&) {
      // Whatever the lookup throws reaches the caller as this one message, the same as for a
      // missing clip below.
      throw std::runtime_error(kEntityMotionUnavailable);
    }
    e.motion_clock = m.start;
    e.frozen_clock = m.start;
  } else if (!e.native_enemy || m.selector == 25) {
    // A missing clip is tolerated only for a world-played character with 24 or 34. It then keeps
    // its motion and clocks, while rate, flags and work words still change.
    throw std::runtime_error(kEntityMotionUnavailable);
  }
  e.motion_rate = m.speed;
  e.event_motion = 1;
  // Without a clip a motion that was already on stays on, but none is switched on.
  e.motion_on = (available || e.motion_on) ? 1 : 0;
  e.interpolate_override = (!m.loop || m.b7 == kHoldFrame) ? 1 : 0;
  e.event_motion_mode = m.sel > 1 ? 1 : 0;
  const bool placed = o.kind == kEntityObject || o.kind == kEntityItem;
  // Room objects and items restart at once for these b6 values. The model matrix has to be marked
  // invalid with it, or the old placement would still count as current.
  if (placed && available && (m.b6 == 0 || m.b6 == 2 || m.b6 == 5 || m.b6 == 6)) {
    w.restart_entity_motion(e);
    e.model_matrix_valid = 0;
  }
  if (e.native_enemy) start_on_actor_work(c, e, m, available);
  return true;
}

// The player's motion from the room's list (24, 34) or its own asset (25).
bool start_on_player(EventCommandContext& c, const MotionStart& m) {
  World& w = c.world;
  // The two kinds of missing motion answer differently: 25 fails when the player's asset lacks the
  // motion, while a missing or empty room motion counts as done and changes nothing.
  if (m.sel != 0) return false;
  if (m.selector == 25) {
    if (!w.player_asset || !w.player_asset->has_motion(m.motion)) return false;
  } else if (m.motion >= w.room_motions.size() || w.room_motions[m.motion].frames == 0) {
    return true;
  }
  w.player_event_hold = 0;
  w.player_motion_rate = m.speed;
  PlayerMotionRequest& r = w.player_motion_request;
  // Starts from a fresh request, so no mode bits or words of an earlier one survive into the bits
  // added below.
  r = PlayerMotionRequest{};
  r.pending = 1;
  r.motion = m.motion;
  r.words[0] = m.b5;
  r.words[1] = m.b6;
  r.words[2] = m.b7;
  r.room = m.room;
  if (!m.loop) r.mode |= kLoopStop;
  if (m.b7 == kHoldFrame) {
    r.hokan_count = 0;
    r.mode |= kLoopStop;
  } else {
    r.hokan_count = kBlendSteps;
  }
  if (w.player_motion_clock) *w.player_motion_clock = m.start;
  w.player_scripted = 1;
  // For other b6 values the request stays pending and no pose is made here.
  if (m.b6 != 0 && m.b6 != 2 && m.b6 != 5 && m.b6 != 6) return true;

  // The motion starts at once from the player's current motion number.
  const std::uint64_t current = w.player_motion ? *w.player_motion : 0;
  const DecodedMotion* clip = nullptr;
  if (m.selector == 25) {
    if (!w.player_asset->has_motion(current)) return true;
    clip = &*w.player_asset->motions[current];
  } else if (current < w.room_motions.size() && w.room_motions[current].frames != 0) {
    clip = &w.room_motions[current];
  } else {
    if (current >= 512)
      w.report("Common_controll Spieler v0: gkSetMotion auf rmthp[mtn_no >= 512] hinter sys->rmthp "
               "(Original liest ausserhalb)");
    return true;
  }
  PlayerMotionPose& pose = w.player_model.motion_pose;
  // A clip can have more positions than angles or the reverse, so the larger count is used to give
  // every node a slot. Existing poses are kept and new flags start at 0.
  const std::size_t nodes = std::max(clip->positions.size(), clip->angles.size());
  pose.pose.resize(nodes);
  pose.node_flags.resize(nodes, 0);
  ORVEK_MOTION_STATE state;
  state.frm_no = m.start;
  state.hokan_count = r.hokan_count;
  std::string error;
  // The routine changes state, so frame and blend count are copied back to the clock and the
  // request afterwards. An error is reported, but the pose is still marked valid.
  w.set_motion_routine(state, static_cast<std::int32_t>(w.player_motion_rate), r.mode, clip, {}, pose.pose,
                       pose.node_flags, &error);
  if (!error.empty()) w.report(error + " (plp, Common v0)");
  if (w.player_motion_clock) *w.player_motion_clock = state.frm_no;
  r.hokan_count = state.hokan_count;
  pose.motion = current;
  pose.valid[0] = pose.valid[1] = 1;
  return true;
}

// The player is sorted out first, since the entity paths need an entity. Only a work-driven
// character goes to start_on_work; everything else, world-played characters included, goes through
// start_on_entity.
bool start_motion(EventCommandContext& c, std::uint8_t selector) {
  const MotionStart m = read_start(c, selector);
  const Owner o = owner_of(c);
  if (o.player()) return start_on_player(c, m);
  if (o.kind > kEntityEffect) return false;
  if (selector == 25 && o.kind != kEntityCharacter) return false;
  if (o.kind == kEntityCharacter) {
    WorldEntity& e = o.entity();
    if (work_driven(e)) return start_on_work(c, e, m);
  }
  return start_on_entity(c, o, m);
}

// Selector 35: a motion of the enemy's own set on a work-driven enemy.
bool start_own_set_motion(EventCommandContext& c) {
  World& w = c.world;
  const Owner o = owner_of(c);
  if (o.kind != kEntityCharacter) {
    w.report("Common_controll 35 ausserhalb eines Gegnerwerks");
    return false;
  }
  WorldEntity& e = o.entity();
  // Stricter than work_driven in one point: the work must also be live, so the words are not set
  // on a work that is not running.
  if (!e.has_enemy_work || !(e.enemy_work.flg & kCommandsWorkLive) || e.native_enemy) {
    w.report("Common_controll 35: Work ohne native Gegnerbindung");
    return false;
  }
  const std::uint8_t speed_index = c.in.b(2), sel = c.in.b(3), motion = c.in.b(4), b5 = c.in.b(5), b6 = c.in.b(6);
  if (sel == 0) {
    w.report("Common 35 selector 0: mnwP = sys->plmthp");
    return false;
  }
  if (sel >= 2) {
    w.report("Common 35 selector 2+: no original case (v0 undefined)");
    return false;
  }
  if (second_work_missing(e)) {
    w.report("Common motion: enemy initialization/exp1 missing");
    return false;
  }
  const std::int32_t speed = static_cast<std::int32_t>(script_motion_speed(speed_index));
  w.restore_enemy_state(e);
  ORVEK_ENEMY_WORK& work = e.enemy_work;
  work.mtn_grp = 0;
  work.mtn_add = speed;
  work.mtn_no = low_byte(work.mtn_no, motion);
  work.mode1 = motion;
  work.mode2 = work.mode3 = 0;
  work.mtn_md = c.task.saved_mtn_md;
  e.work_words.mtn_aux = c.task.saved_mtn_aux;
  if (ORVEK_ENEMY_WORK* second = second_work(w, work)) {
    second->mode0 = 6;
    second->mtn_md = 32;
    second->mtn_no = motion + 1;
    second->mtn_grp = 0;
    second->hokan_count = kBlendSteps;
    second->mtn_add = speed;
    second->frm_no = 0;
    if (EnemyWorkWords* words = words_of(second)) {
      words->mtn_aux = 0;
      words->frm_sub = 0;
    }
  }
  work.mode0 = b5 != 0 ? 5 : 1;
  work.ct2 = low_byte(work.ct2, b5 != 0 ? 3 : 1);
  // Negation is kept within 16 bits before the shift. b5 = 5 gives 0x00050000, and with the x sign
  // set -5 is 0xFFFB, giving 0xFFFB0000.
  const std::uint16_t value = static_cast<std::uint16_t>(c.task.pos_sign[0] != 0 ? -b5 : b5);
  work.ct0 = static_cast<std::int32_t>(std::uint32_t(value) << 16);
  work.frm_no = 0;
  w.recalc_enemy_model(e, b6);
  e.motion_on = 1;
  settle_work(w, e);
  return true;
}

// Selector 40: the owner's current frame.
bool set_frame(EventCommandContext& c) {
  // Widened before the shift so that the 64-bit clocks hold high frame numbers as positive values;
  // frame 10 is 655360.
  const std::int64_t value = std::int64_t(c.in.u16(2)) << 16;
  const Owner o = owner_of(c);
  if (o.player()) {
    if (c.world.player_motion_clock) *c.world.player_motion_clock = value;
    return true;
  }
  if (o.kind > kEntityEffect) return true;
  WorldEntity& e = o.entity();
  e.motion_clock = value;
  // step_looping_motion keeps the frame before a step in frozen_clock, so setting both clocks
  // leaves no distance between old and new frame.
  e.frozen_clock = value;
  if (ORVEK_ENEMY_WORK* work = o.work()) {
    work->frm_no = static_cast<std::int32_t>(value);
    if (ORVEK_ENEMY_WORK* second = second_work(c.world, *work)) second->frm_no = static_cast<std::int32_t>(value);
  }
  return true;
}

// Selector 53: whether the motion stops on its last frame or runs on.
bool set_mode_bits(EventCommandContext& c) {
  const bool stop = c.in.b(2) == 0;
  const Owner o = owner_of(c);
  World& w = c.world;
  if (o.player()) {
    std::uint32_t& mode = w.player_motion_request.mode;
    // 0x28 is kLoopStop with kLinearBlend. A mode of 0x28 becomes 0x20 when the motion is to run
    // on, so linear blending is set either way.
    mode = stop ? mode | 0x28u : (mode & ~0x28u) | kLinearBlend;
    return true;
  }
  if (o.kind == kEntityCharacter) {
    ORVEK_ENEMY_WORK* work = o.work();
    if (!work) {
      w.report("Common_controll 53: Gegnerwerk ohne native Bindung");
      return false;
    }
    const auto apply = [stop](std::int32_t& md) {
      // Linear blending is switched on in both directions; only the stop bit depends on the
      // operand.
      std::uint32_t bits = static_cast<std::uint32_t>(md) | kLinearBlend;
      bits = stop ? bits | kLoopStop : bits & ~kLoopStop;
      md = static_cast<std::int32_t>(bits);
    };
    apply(work->mtn_md);
    if (ORVEK_ENEMY_WORK* second = second_work(w, *work)) apply(second->mtn_md);
    return true;
  }
  w.report("Common_controll 53: mtn_md eines Objekt-/Item-/Effektwerks ohne nativen Besitzer");
  return false;
}

// Selectors 132, 140 and 141: the mode words of a world-played character.
bool actor_mode_words(EventCommandContext& c, std::uint8_t selector) {
  const Owner o = owner_of(c);
  if (o.kind != kEntityCharacter) return false;
  WorldEntity& e = o.entity();
  if (!e.native_enemy) return false;
  ORVEK_ENEMY_WORK& work = e.enemy_work;
  const std::uint8_t b2 = c.in.b(2), b3 = c.in.b(3);
  if (selector == 140) {
    const std::uint16_t first = c.in.u16(4);
    const std::uint16_t second = c.in.u16(6);
    work.mode2 = 0;
    work.mode1 = b2;
    work.mode0 = b3 != 0 ? 5 : 1;
    work.ct2 = low_byte(work.ct2, b3 != 0 ? 3 : 1);
    // Both halves keep their own sign: the first value (negated by the x
    // sign) in the upper half, the low 16 bits of the second (negated by the
    // z sign) in the lower half, so a negated second value cannot spill ones
    // over the first.
    const std::uint16_t upper = static_cast<std::uint16_t>(c.task.pos_sign[0] != 0 ? -first : first);
    const std::uint16_t lower = static_cast<std::uint16_t>(c.task.pos_sign[2] != 0 ? -second : second);
    work.ct0 = static_cast<std::int32_t>((std::uint32_t(upper) << 16) | lower);
    return true;
  }
  const std::uint8_t b4 = c.in.b(4), b5 = c.in.b(5);
  work.mode2 = 0;
  work.mode1 = b2;
  // 141 forces mode0 5 and keeps b3 as a value in ct0, whereas 132 uses b3 only to choose between
  // 5 and 1.
  if (selector == 141) {
    work.mode0 = 5;
    work.ct0 = b3;
  } else {
    work.mode0 = b3 != 0 ? 5 : 1;
  }
  work.ct1 = b4;
  work.ct2 = b5;
  return true;
}

// Code 43: the event hold mode of the owner.
bool hold_mode(EventCommandContext& c) {
  const std::uint8_t mode = c.in.b(1);
  if (mode > 1) return true;
  if (!c.task.owner_bound) return false;
  // Operand 1 gives 1 and operand 0 gives 4. step_looping_motion steps only entities whose
  // event_motion_mode is 1, so the 4 also keeps objects and items from stepping.
  const std::int32_t value = mode != 0 ? 1 : 4;
  const Owner o = owner_of(c);
  if (o.player()) {
    c.world.player_event_hold = value;
    return true;
  }
  if (o.kind > kEntityEffect) return true;
  WorldEntity& e = o.entity();
  e.event_motion_mode = value;
  // The entity's own mode word is set for each owner kind; these branches then pass the value to
  // whichever of the three ways moves the character, and to the second work if there is one.
  if (e.native_enemy) {
    e.enemy_work.mode3 = static_cast<std::uint8_t>(value);
  } else if (work_driven(e) && (e.enemy_work.flg & kCommandsWorkLive)) {
    e.enemy_work.mode3 = static_cast<std::uint8_t>(value);
    if (ORVEK_ENEMY_WORK* second = second_work(c.world, e.enemy_work))
      second->mode3 = static_cast<std::uint8_t>(value);
  } else if (o.kind == kEntityCharacter && e.work) {
    // Only a character's native block is an en01 block (a room object's
    // may be another routine's work).
    orvek_en01_set_event_word(en01_block(e), value);
  }
  return true;
}

// Codes 45 and 48: pause an enemy's motion (48 also sets it).
bool pause_motion(EventCommandContext& c) {
  World& w = c.world;
  const std::uint8_t npc = c.in.b(1);
  // The operand names the character directly, so the command can pause an enemy other than the
  // task's owner.
  WorldEntity* e = w.find_entity(kEntityCharacter, npc);
  if (!e || !e->has_enemy_work) return false;
  const bool set = c.command.code == 48;
  const std::uint8_t motion = set ? c.in.b(2) : 0;
  w.restore_enemy_state(*e);
  if (e->work_words.exp_kind == 1 && e->enemy_work.exp1 == nullptr) {
    w.report("gkInitMotionPause: exp1 fehlt");
    return false;
  }
  ORVEK_ENEMY_WORK& work = e->enemy_work;
  ORVEK_ENEMY_WORK* second = second_work(w, work);
  // The same pair goes to both works, so the two halves of the enemy pause together. The 4 matches
  // what hold_mode stores for operand 0.
  work.mode0 = 5;
  work.mode3 = 4;
  if (second) {
    second->mode0 = 5;
    second->mode3 = 4;
  }
  if (set) {
    work.frm_no = 0;
    work.mtn_no = motion;
    // Group 1 is the room's motion list, as in MotionStart. 45 skips this block, so the enemy
    // pauses in its current motion and frame.
    work.mtn_grp = 1;
    if (second) {
      second->frm_no = 0;
      second->mtn_no = motion;
    }
  }
  w.capture_enemy_state(*e);
  e->latch_motion();
  return true;
}

// Codes 80 and 156: one step of a held looping motion of a room object or
// item while the interpreter lets held motions step (sp_flg 0x4).
bool step_looping_motion(EventCommandContext& c) {
  World& w = c.world;
  const std::uint32_t kind = c.command.code == 80 ? kEntityObject : kEntityItem;
  WorldEntity& e = w.entity(kind, c.in.b(1));
  // An entity that is not due to step is a normal case and counts as done, not as a failure.
  if (!e.motion_on || e.event_motion_mode != 1 || !(c.command.sp_flg & 0x4u)) return true;
  // A missing clip or one without frames has no length to wrap in: the
  // frame stays.
  const DecodedMotion* clip = nullptr;
  try {
    clip = &w.entity_motion(e, entity_current_motion(e), current_motion_source(e));
  } catch (const std::exception&) {
    return true;
  }
  if (clip->frames == 0) return true;
  const std::int64_t span = std::int64_t(clip->frames) << 16;
  e.frozen_clock = e.motion_clock;
  // Wraps within the clip. For 10 frames the span is 655360; a clock of 622592 (frame 9.5) plus a
  // rate of 65536 gives 688128, which wraps to 32768, frame 0.5. The 128-bit sum cannot overflow
  // before the division.
  e.motion_clock = static_cast<std::int64_t>((__int128(e.motion_rate) + e.motion_clock) % span);
  w.restart_entity_motion(e);
  e.model_matrix_valid = 0;
  return true;
}

}  // namespace

// The default takes every selector not named, and actor_mode_words treats anything but 140 and 141
// as 132, so callers must pass only the selectors listed here.
bool run_owner_motion(EventCommandContext& c, std::uint8_t selector) {
  switch (selector) {
    case 24:
    case 25:
    case 34:
      return start_motion(c, selector);
    case 35:
      return start_own_set_motion(c);
    case 40:
      return set_frame(c);
    case 53:
      return set_mode_bits(c);
    default:  // 132, 140, 141
      return actor_mode_words(c, selector);
  }
}

// The same holds for codes: one that is not listed would be run as 156 and step an item, so the
// caller has to filter them first.
bool run_motion_command(EventCommandContext& c) {
  switch (c.command.code) {
    case 103:
      return sub_control(c);
    case 43:
      return hold_mode(c);
    case 45:
    case 48:
      return pause_motion(c);
    default:  // 80, 156
      return step_looping_motion(c);
  }
}

}  // namespace orvek
