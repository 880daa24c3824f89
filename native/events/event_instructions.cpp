// The event instruction set: one call executes the instruction at a task's
// position. Flow control, conditions, flags, values, items, messages and the
// examine areas act inside the interpreter; every other instruction is a world
// command, copied whole and handed to the command hook.
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "assets/saturate.h"
#include "events/event_opcodes.h"
#include "events/event_vm.h"

namespace orvek {

namespace {

constexpr float kRandomScale = 4.656612873077393e-10f;  // 2^-31

// Low byte first: 0x34, 0x12 reads as 0x1234. There is no bounds check here; step checks the
// instruction's length beforehand.
std::uint32_t u16_at(const std::uint8_t* b, std::size_t i) { return std::uint32_t(b[i]) | std::uint32_t(b[i + 1]) << 8; }

// value OP constant by the standard codes: 0 equal, 1 greater, 2 greater or
// equal, 3 less, 4 less or equal, 5 not equal (code at most 5).
template <typename T>
bool standard_compare(std::uint32_t code, T value, T constant) {
  // The default case stands for code 5, so callers handle larger codes before they call. T decides
  // the signedness: HP compares as signed, bytes and counts as unsigned.
  switch (code) {
    case 0: return value == constant;
    case 1: return value > constant;
    case 2: return value >= constant;
    case 3: return value < constant;
    case 4: return value <= constant;
    default: return value != constant;
  }
}

// The time tests' codes: 0 not equal, 1 less or equal, 2 less, 3 greater or
// equal, 4 greater, 5 equal. A code above 5 gives the value itself.
bool time_compare(std::uint32_t code, std::uint32_t value, std::uint32_t constant) {
  switch (code) {
    case 0: return value != constant;
    case 1: return value <= constant;
    case 2: return value < constant;
    case 3: return value >= constant;
    case 4: return value > constant;
    case 5: return value == constant;
    default: return value != 0;
  }
}

// Whole degrees to 16-bit angle units, truncated.
std::int32_t degrees_to_angle(std::int32_t degrees) {
  return saturate_cast<std::int32_t>(float(degrees) * kDegreesToAngle);
}

// Checked index into a task's loop arrays: the loop stack index may be -1 or
// run past an array that is shorter than the stack.
template <typename Array>
auto& loop_entry(Array& array, std::int32_t index, const char* name) {
  if (index < 0 || std::size_t(index) >= array.size())
    throw std::out_of_range("event loop index " + std::to_string(index) + " outside " + name + "[" +
                            std::to_string(array.size()) + "]");
  return array[std::size_t(index)];
}

// Subtracts as unsigned so that the lowest value wraps instead of overflowing. A counter of 0
// becomes -1, and the loops that use this end on exactly 0, so their counts should start at 1 or
// more.
std::int32_t decrement(std::int32_t counter) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) - 1u);
}

// Marked noreturn because callers go on to use a hook or dereference an optional straight after
// the check that calls this.
[[noreturn]] void throw_unbound(const char* text) { throw std::runtime_error(text); }

EventArea& area_at(std::vector<EventArea>& table, std::uint32_t index, const char* text) {
  if (index >= table.size()) throw std::runtime_error(text);
  return table[index];
}

// Takes attr from bytes 2 and 3, the four parameters from bytes 4 to 7 and the kind from byte 8.
// Position, size, match and the active bit stay as they are.
void set_area_fields(EventArea& area, const std::uint8_t* b) {
  area.attr = u16_at(b, 2);
  for (std::size_t p = 0; p < 4; ++p) area.param[p] = b[4 + p];
  area.kind = b[8];
}

void set_or_clear(std::uint32_t& word, std::uint32_t mask, bool set) {
  if (set) word |= mask;
  else word &= ~mask;
}

}  // namespace

// Runs one instruction and moves pc. For a condition the result is its truth, which loop_test
// relies on; for other instructions false comes from those that wait, yield or end the task. An
// unassigned opcode also returns false and leaves pc where it is, so the task meets it again.
bool EventVm::step(EventTask& task, std::size_t& pc) {
  const AssetView v = view();
  const std::uint32_t code = v.u8(pc);
  trace(task, pc);
  const EventOpShape shape = event_op_shape(code);
  if (shape.kind == EventOpKind::Unassigned) {
    report_unassigned(task, pc, code);
    return false;
  }
  // This one check covers the operand reads through b for instructions of fixed length. Those
  // whose length depends on their operands, 0x66 and the Controll kind, read through the view
  // instead.
  if (shape.length) v.check(pc, shape.length);
  const std::uint8_t* b = room_bytes.data() + pc;
  const std::size_t next = pc + shape.length;

  // Cases that call dispatch_command return directly instead of reaching the common end, since
  // moving pc past the command is left to that call.
  switch (shape.kind) {
    case EventOpKind::World:
      dispatch_command(task, pc, code, shape.length);
      return true;
    case EventOpKind::WorldYield:
      dispatch_command(task, pc, code, shape.length);
      return false;
    case EventOpKind::Controll:
      return step_controll(task, pc, code);
    default:
      break;
  }

  std::uint32_t& st_flg = word0(kStFlg);
  std::uint32_t& sp_flg = word0(kSpFlg);
  std::uint32_t& cb_flg = word0(kCbFlg);
  std::uint32_t& gm_flg = word0(kGmFlg);
  std::uint32_t& ts_flg = word0(kTsFlg);

  switch (code) {
    // ---- Flow control ----
    case 0x00:
      if_depth = 0;
      return false;
    case 0x01:
      // With pc 100 and b[1] 10 this stores 116. Opcodes 0x02 and 0x03 take the 4 off again, which
      // leaves 112, the offset b[1] bytes after the two-byte instruction.
      g_sp = std::int64_t(pc) + 2 + b[1] + 4;
      if_depth += 1;
      pc = next;
      return true;
    case 0x02:
      g_sp -= 4;
      if_depth -= 1;
      // The jump counts from the instruction's own first byte, and the target must lie inside the
      // room before pc moves there.
      v.check(pc + b[1], 1);
      pc += b[1];
      return true;
    case 0x03:
      g_sp -= 4;
      if_depth -= 1;
      pc = next;
      return true;
    case 0x14:
      start_task(b[2], b[3]);
      pc = next;
      return true;
    case 0xBC:
      if (b[1] > 15) throw std::runtime_error("event kill outside task table");
      // Clears just the state; the killed task's position and loop stack keep their contents.
      tasks[b[1]].state = 0;
      pc = next;
      return true;
    case 0xF3:
    case 0xFD:
      return loop_test(task, pc, code == 0xFD);
    case 0xF4:
      pc = next;
      return true;
    case 0xF8:
      // Pushes the counter, then steps one byte on and falls into 0xF9, so the byte after 0xF8 is
      // the opcode that continues the wait on later runs. With a count of 2 at pc 100, the first
      // run leaves counter 1 and pc 101; the second reaches 0 and leaves pc 104. Both return
      // false.
      if (task.loop_sp + 1 >= std::int32_t(kEventCounterDepth))
        throw std::runtime_error("event SLEEP counter outside original table");
      task.loop_sp += 1;
      task.counters[std::size_t(task.loop_sp)] = std::int32_t(u16_at(b, 2));
      pc += 1;
      [[fallthrough]];
    case 0xF9: {
      std::int32_t& counter = loop_entry(task.counters, task.loop_sp, "counters");
      counter = decrement(counter);
      task.delay = static_cast<std::uint32_t>(counter);
      if (counter == 0) {
        pc += 3;
        task.loop_sp -= 1;
      }
      return false;
    }
    case 0xFA: {
      if (task.loop_sp + 1 >= std::int32_t(kEventCounterDepth))
        throw std::runtime_error("event FOR counter outside original table");
      task.loop_sp += 1;
      // The count is signed here, unlike that of SLEEP. The loop start is the instruction after
      // this one, so the body runs once before 0xFB first counts down.
      const std::int32_t n = static_cast<std::int16_t>(u16_at(b, 2));
      task.counters[std::size_t(task.loop_sp)] = task.loop_left = task.loop_total = n;
      task.loop_start[std::size_t(task.loop_sp)] = next;
      pc = next;
      return true;
    }
    case 0xFB: {
      // Ends on reaching 0 after the decrement, so a count of 3 runs the body three times. The
      // stack entry is dropped at the end; until then loop_left shows the remaining count.
      std::int32_t& counter = loop_entry(task.counters, task.loop_sp, "counters");
      counter = decrement(counter);
      if (counter == 0) {
        task.loop_sp -= 1;
        pc = next;
      } else {
        task.loop_left = counter;
        pc = loop_entry(task.loop_start, task.loop_sp, "loop_start");
      }
      return true;
    }
    case 0xFC:
      if (task.loop_sp + 1 >= std::int32_t(kEventLoopDepth))
        throw std::runtime_error("event WHILE outside original stack");
      task.loop_sp += 1;
      // The condition is an instruction embedded two bytes in, and b[1] skips over it to the body.
      // At pc 200 with b[1] 8, the condition sits at 202 and the body at 208. Nothing is tested on
      // entry; loop_test runs the condition when the body reaches 0xF3 or 0xFD.
      task.loop_cond[std::size_t(task.loop_sp)] = pc + 2;
      task.loop_start[std::size_t(task.loop_sp)] = pc + b[1];
      pc += b[1];
      return true;
    case 0xFE:
      pc = next;
      return false;
    case 0xFF:
      task.state = 0;
      pc = next;
      return false;
    case 0x0F:
      // Takes back the bit that condition 0x10 needs, then yields.
      cb_flg &= ~0x400u;
      pc = next;
      return false;

    // ---- Conditions and turning ----
    case 0x04: case 0x06: case 0x07: case 0x10: case 0x11: case 0x1B: case 0x1E: case 0x21: case 0x26:
    case 0x38: case 0x4D: case 0x5D: case 0x60: case 0x62: case 0x72: case 0x81: case 0x8A: case 0x9B:
    case 0xAC: {
      // pc moves past the condition whether it held or not, so the result alone carries the
      // outcome. Inside loop_test this pc is a local copy and the task's own position is
      // untouched.
      const bool result = step_condition(pc, code);
      pc = next;
      return result;
    }
    case 0xB1:
    case 0xBE: {
      // True means the turn is still under way, yet pc moves on all the same. A script has to
      // repeat the instruction, for instance as a loop condition, to finish the turn.
      const bool result = step_turn(pc, code);
      pc = next;
      return result;
    }

    // ---- Interpreter state and items ----
    case 0x05:
      apply_flag(b[1], u16_at(b, 2) & 0x3FF, b[5]);
      break;
    case 0x08:
      // Index 16 goes to the player's floor hook and leaves values[16], the floor trigger index,
      // alone. Indices 18 and 22 are also copied into the game state, which keeps the weapon and
      // the equipped cell in step with values.
      if (b[1] == 16) {
        if (!set_player_floor) throw_unbound("gkSv 16 requires player floor owner");
        set_player_floor(b[2]);
        break;
      }
      values[b[1]] = b[2];
      if (b[1] == 18) {
        game->weapon = b[2];
        game->current_weapon_byte() = b[2];
      } else if (b[1] == 22) {
        if (b[2] >= 12) throw std::runtime_error("equipped inventory index outside slots");
        game->current_bank()[0] = b[2];
      }
      break;
    case 0x09: {
      const std::uint32_t value = u16_at(b, 2);
      if (b[1] == 5) {
        game->hp = std::int32_t(value);
      } else if (b[1] == 9) {
        game->play_time = value;
      } else if (b[1] >= 11 && b[1] <= 15) {
        // Fields 11 to 15 address enemies 0 to 4, and the value is stored negated: field 12 with
        // 300 sets enemy 1 to -300. Fields not listed here are ignored.
        if (!set_enemy_hp) throw_unbound("word HP assignment requires native enemy binding");
        set_enemy_hp(b[1] - 11u, -std::int32_t(value));
      }
      break;
    }
    case 0x0B:
      // A zero operand switches the area on. Bit 0 is what gkCheckExmAtari asks for before it
      // looks at an area.
      set_or_clear(area_at(areas, b[1], "script interaction outside room").flags, 1, b[2] == 0);
      break;
    case 0x0D:
      // Without the enemy_marked hook the flag is left unchanged and nothing is thrown.
      if (enemy_marked && enemy_marked(b[1])) apply_flag(3, u16_at(b, 2) & 0x3FF, 0);
      break;
    case 0x0E: {
      // The position moves on before the bookkeeping, whose errors report it.
      const std::size_t at = pc;
      pc = next;
      pickup_bookkeeping(task, at);
      return true;
    }
    case 0x12:
      // Modes 0, 3 and 5 set bit 4 in both words; mode 3 also sets cb_flg 0x40, while 0 and 5
      // clear it. Modes 1, 2 and 4 release bit 4, and 1 and 4 turn on the whole of sp_flg as well.
      switch (b[1]) {
        case 0: case 5:
          cb_flg = (cb_flg & ~0x40u) | 4;
          st_flg |= 4;
          break;
        case 1:
          cb_flg &= ~4u;
          st_flg &= ~4u;
          sp_flg = 0xFFFFFFFF;
          break;
        case 2:
          cb_flg &= ~4u;
          st_flg &= ~4u;
          break;
        case 3:
          cb_flg |= 0x44;
          st_flg |= 4;
          break;
        case 4:
          cb_flg &= ~0x44u;
          st_flg &= ~4u;
          sp_flg = 0xFFFFFFFF;
          break;
        default:
          throw std::runtime_error("invalid CineSet mode");
      }
      break;
    case 0x1F:
      // A nonzero b[1] opens no message and just sets the low three bits of sp_flg. Bit 0 of these
      // lets check_floor_triggers run, so a message with b[3] zero also stops the floor triggers.
      if (b[1] != 0) {
        sp_flg |= 7;
      } else {
        open_message(room_message(b[2]), b[2]);
        message_flag = (task.event == 16 && b[2] == 4) ? 1 : 0;
        if (b[3] == 0) sp_flg &= ~7u;
      }
      break;
    case 0x22:
      if (test_flag(3, u16_at(b, 2) & 0x1FF)) {
        if (!keep_enemy) throw_unbound("enemy set check requires native world binding");
        keep_enemy(b[1]);
      }
      break;
    case 0x23: {
      const std::uint32_t bit = u16_at(b, 2) & 0x1FF;
      // Bank 7 remembers what was taken. An item not yet taken gets its area switched on; a taken
      // one has its model recorded and, if b[5] is zero, its area switched off. An area number
      // outside the table is allowed and skips the area part.
      const bool taken = test_flag(7, bit);
      if (b[4] < areas.size()) {
        EventArea& area = areas[b[4]];
        if (!taken) {
          area.flags |= 1;
          break;
        }
        if (b[5] == 0) area.flags &= ~1u;
        record_pickup_model(task, code, pc, b[1]);
      } else if (taken) {
        record_pickup_model(task, code, pc, b[1]);
      }
      break;
    }
    case 0x25:
      set_area_fields(area_at(areas, b[1], "script interaction outside room"), b);
      break;
    case 0x27:
      values[18] = b[1];
      // The weapon is held in values[18], game->weapon and the current weapon byte; all three
      // change together, and then an equip is requested.
      game->weapon = b[1];
      game->current_weapon_byte() = b[1];
      game->equip_request.pending = 1;
      break;
    case 0x28:
      status_request = 1;
      ts_flg |= 0x200;
      break;
    case 0x2E:
      // Operands other than 0 and 1 leave the bit alone.
      if (b[1] == 1) sp_flg |= 1;
      else if (b[1] == 0) sp_flg &= ~1u;
      break;
    case 0x31:
      items("item_remove").item_remove(*game, b[1]);
      // The inventory calls can change which cell is selected, so values[22] is read again
      // afterwards.
      values[22] = selected_cell();
      break;
    case 0x33: {
      // Same field order as the request built in gkCheckExmAtari. values[21] comes from opcode
      // 0x37, so a script sets it before the call.
      const DoorRequest request{u16_at(b, 2), b[4], b[5], b[6], b[7], std::int32_t(values[21]), 0};
      if (!door_call(request, true)) throw std::runtime_error("DoorCall destination unavailable");
      break;
    }
    case 0x37:
      values[21] = b[1];
      break;
    case 0x3A:
      // Bit 4 is one of the two bits that make check_floor_triggers return early. The copy has to
      // follow the flag word.
      set_or_clear(word0(kPlayerFlg), 4, b[1] != 0);
      bank13_copy = word0(kPlayerFlg);
      break;
    case 0x46:
      scene_params = {b[2], b[3], u16_at(b, 4), b[6], b[7] * 10u};
      break;
    case 0x47:
      // Channels 0 and 1 are kept in the interpreter; a higher number goes to the world as a
      // ten-byte command.
      if (b[1] >= 2) {
        dispatch_command(task, pc, code, 10);
        return true;
      }
      channel_params[b[1]] = {b[2], b[3], u16_at(b, 4), u16_at(b, 6), b[8] * 10u, b[9] == 0 ? 1u : 0u};
      break;
    case 0x57:
      set_or_clear(gm_flg, 0x20000, b[1] == 0);
      break;
    case 0x5C:
      *window = MessageWindow{};
      st_flg &= ~0x200u;
      break;
    case 0x61:
      task_run_count = 0;
      break;
    case 0x63: {
      if (b[1] == 0) throw std::runtime_error("gkRandamSet modulus zero");
      // The draw is scaled to a percentage first and then reduced: 0x40000000 gives 0.5, then 50,
      // and with b[1] 8 the result is 2. It goes to task 0 whichever task runs, where comparison
      // 0x06 reads it as index 17.
      const float unit = float(console_rand()) * kRandomScale;
      tasks[0].result = std::uint32_t(saturate_cast<std::int32_t>(unit * 100.0f)) % b[1];
      break;
    }
    case 0x6A:
      set_or_clear(gm_flg, 0x40000000, b[1] == 0);
      break;
    case 0x83:
      break;
    case 0x89:
      change_player = b[1];
      cb_flg |= 0x80;
      break;
    case 0x8C: {
      // The first operand is the high half of the seed: 1 and 2 give 0x00010002. A number is drawn
      // whether or not the generator was seeded, and it is stored both raw and scaled.
      if (b[1] == 0) console_srand(u16_at(b, 2) << 16 | u16_at(b, 4));
      const std::int32_t r = console_rand();
      tasks[0].fresult = float(r) * kRandomScale;
      tasks[0].result = std::uint32_t(r);
      break;
    }
    case 0x8D:
      cb_flg |= 0x400000;
      com_num = b[1];
      break;
    case 0x99: {
      if (!enemy_hp || !set_enemy_hp) throw_unbound("enemy HP increase requires native enemy binding");
      const std::optional<std::int32_t> hp = enemy_hp(b[1]);
      if (!hp) throw_unbound("enemy HP increase enemy unavailable");
      // The division comes first and drops the remainder: 250 HP with b[2] 20 gains 2 * 20 = 40,
      // not 50. Anything below 100 HP gains nothing.
      const std::uint32_t gain = std::uint32_t(b[2]) * std::uint32_t(*hp / 100);
      set_enemy_hp(b[1], std::int32_t(std::uint32_t(*hp) + gain));
      break;
    }
    case 0xA0:
      // Operand 4 goes in before operand 3.
      screen_params = {b[1], b[2], b[4], b[3]};
      cb_flg |= 0x10000;
      break;
    case 0xA1:
      set_or_clear(word0(kPlayerStFlg), 0x1000, b[1] == 0);
      break;
    case 0xAE:
      game->player_status[0] &= ~0x200000u;
      break;
    case 0xAF: {
      // The operand is copied before the command hook runs, so the choice below does not depend on
      // what the hook does to the room's bytes.
      const std::uint8_t b3 = b[3];
      dispatch_command(task, pc, code, 4);
      if (b3 == 0) {
        // retry_state records that weapon 1 was put away here, so the second form gives it back
        // only after the first took it.
        if (game->weapon == 1) {
          retry_state = 1;
          game->weapon = 0;
        }
      } else if (retry_state == 1) {
        retry_state = 0;
        game->weapon = 1;
      }
      return true;
    }
    case 0xB2:
      items("item_script_gift").item_script_gift(*game, b[1], b[2], b[3]);
      values[22] = selected_cell();
      break;
    case 0xB3:
      enemy_position_set(pc);
      break;
    case 0xB4:
      event_position_set(pc);
      break;
    case 0xB7:
      security_deposit(b[1]);
      break;
    case 0xB8:
      security_transfer();
      break;
    case 0xBF:
      items("item_move_to_box").item_move_to_box(*game, b[1], b[2]);
      values[22] = selected_cell();
      break;
    case 0xC1:
      items("item_select").item_select(*game, b[1]);
      values[22] = selected_cell();
      break;
    case 0xC2:
      items("item_script_add").item_script_add(*game, b[1], b[2], b[3], u16_at(b, 4));
      values[22] = selected_cell();
      break;
    case 0xC7:
      items("item_change_code").item_change_code(*game, b[1], b[2]);
      break;
    case 0xC9:
      items("item_set_count").item_set_count(*game, b[1], u16_at(b, 2));
      break;
    case 0xCB: {
      deadline_mode = b[1] + 1u;
      // Operand 0 sets flag 69 with 2700 ticks and a warning at 900; operands 1 and 2 set flags 67
      // and 70 with 18000 and 3600. A higher operand changes the mode but keeps the ticks and
      // flags.
      const std::uint32_t bit = b[1] == 0 ? 69 : b[1] == 1 ? 67 : 70;
      if (b[1] <= 2) {
        apply_flag(kEvFlg, bit, 0);
        deadline_ticks = b[1] == 0 ? 2700 : 18000;
        deadline_warn = b[1] == 0 ? 900 : 3600;
      }
      if (b[1] == 2) {
        deadline_beep_wait = 900;
        deadline_beep_count = 0;
      }
      break;
    }
    case 0xCF:
      items("ExtraGameItemInit").ExtraGameItemInit(*game, change_player, change_index,
                                                   (flags.word0(16) & 0x80000000u) != 0);
      // values[22] describes the current player's selection, so it is refreshed only when that
      // player's inventory was the one set up.
      if (change_player == game->player) values[22] = selected_cell();
      break;
    case 0xD3:
      ts_flg = 0;
      system_data_request = 1;
      break;

    // ---- Mixed: an interpreter step, then a world command ----
    case 0x0C:
      // The interpreter's table is changed first, so a bad index throws before the world command
      // is sent.
      set_or_clear(area_at(floor_areas, b[1], "script floor outside room").flags, 1, b[2] == 0);
      dispatch_command(task, pc, code, 4);
      return true;
    case 0x13:
      if (b[1] == 1) st_flg &= ~1u;
      dispatch_command(task, pc, code, 4);
      return true;
    case 0x2A:
      // Operand 0 sets the bit and area_value before the dispatch, so the command hook finds them
      // in place. Operand 1 clears its bits after it, so the hook still sees the old state.
      if (b[1] == 0) {
        st_flg |= 1;
        area_value = b[2];
        dispatch_command(task, pc, code, 4);
        gm_flg &= ~0x1000u;
      } else if (b[1] == 1) {
        dispatch_command(task, pc, code, 4);
        st_flg &= ~1u;
        gm_flg &= ~0x1000u;
      } else {
        dispatch_command(task, pc, code, 4);
      }
      return true;
    case 0x7C:
      set_area_fields(area_at(floor_areas, b[1], "script floor outside room"), b);
      dispatch_command(task, pc, code, 10);
      return true;
    case 0xC6:
      ts_flg &= ~0x4000u;
      dispatch_command(task, pc, code, 2);
      return true;
    case 0x66: {
      // The operand decides the length: 1 makes a two-byte command and 20 a four-byte one.
      const std::uint32_t b1 = v.u8(pc + 1);
      if (b1 == 1) dispatch_command(task, pc, code, 2);
      else if (b1 == 20) dispatch_command(task, pc, code, 4);
      else pc += 1;  // the operand byte runs as the next opcode
      return true;
    }
    default:
      // Reached when the shape table calls an opcode an interpreter instruction but this switch
      // has no case for it; the two must be extended together.
      throw std::logic_error("event opcode without a row");
  }
  // Cases that break come here, so pc advances only after their work succeeded, and an exception
  // leaves it on the instruction.
  pc = next;
  return true;
}

// Runs the condition stored by 0xFC as a nested step. While it holds, pc goes back to the body and
// the loop stays on the stack; once it fails, the loop is popped and pc passes this one-byte
// instruction. yield_when_done, set for 0xFD, makes the finished loop return false.
bool EventVm::loop_test(EventTask& task, std::size_t& pc, bool yield_when_done) {
  // The condition is one instruction; a loop test there would test itself again.
  if (in_loop_condition_) throw std::runtime_error("event loop test inside a loop condition");
  task.pc = pc;
  // A copy, so the nested step moves this offset and not the stored one, which the next pass needs
  // again.
  std::size_t condition = loop_entry(task.loop_cond, task.loop_sp, "loop_cond");
  bool again;
  in_loop_condition_ = true;
  try {
    again = step(task, condition);
  } catch (...) {
    // The guard must be lowered on an exception too, or later loop tests would be refused as
    // nested.
    in_loop_condition_ = false;
    throw;
  }
  in_loop_condition_ = false;
  if (again) {
    pc = loop_entry(task.loop_start, task.loop_sp, "loop_start");
    return true;
  }
  pc += 1;
  task.loop_sp -= 1;
  return !yield_when_done;
}

// Gives the truth of one condition and never moves pc; step does that. Several cases return true
// while something has not happened yet, which suits them as loop conditions for waiting.
bool EventVm::step_condition(std::size_t pc, std::uint32_t code) {
  const std::uint8_t* b = room_bytes.data() + pc;
  const std::uint32_t sp_flg = word0(kSpFlg);
  const std::uint32_t st_flg = word0(kStFlg);
  const std::uint32_t cb_flg = word0(kCbFlg);
  switch (code) {
    case 0x04: {
      const std::uint32_t bit = u16_at(b, 2) & 0x3FF;
      // Bits 22 and 23 of bank 10 are cb_flg 0x200 and 0x100, the floor and examine hits. Those
      // tests also name an area in b[4], and a different index fails the condition whatever b[5]
      // expects.
      if (b[1] == 10 && ((bit == 22 && b[4] != values[16]) || (bit == 23 && b[4] != values[20]))) return false;
      return (std::uint32_t(test_flag(b[1], bit)) ^ b[5]) != 0;
    }
    case 0x06: {
      const std::uint32_t value = b[1] == 17 ? tasks[0].result : values[b[1]];
      if (b[2] > 5) throw std::runtime_error("unsupported event byte comparison");
      return standard_compare<std::uint32_t>(b[2], value, b[3]);
    }
    case 0x07: {
      std::int32_t value = 0;
      switch (b[2]) {
        case 5: value = game->hp; break;
        // An open window answers with its live selection; otherwise the stored values[7] is used.
        case 7: value = window->open ? window->selection : std::int32_t(values[7]); break;
        case 9: value = std::int32_t(game->play_time); break;
        case 10: {
          if (!enemy_hp) throw_unbound("word HP comparison requires native enemy binding");
          const std::optional<std::int32_t> hp = enemy_hp(b[1]);
          if (!hp) throw_unbound("word HP comparison enemy unavailable");
          value = *hp;
          break;
        }
        default:
          throw std::runtime_error("unsupported event word field " + std::to_string(b[2]));
      }
      if (b[3] > 5) throw std::runtime_error("unsupported event word comparison");
      // The constant is 0 to 65535 but the comparison is signed, so a negative HP counts as less
      // than any constant.
      return standard_compare<std::int32_t>(b[3], value, std::int32_t(u16_at(b, 4)));
    }
    case 0x10:
      return (cb_flg & 0x400) && values[8] == b[1];
    case 0x11: {
      const std::uint32_t* bank = game->current_bank();
      // Starts at cell 1 because cell 0 of the bank holds the equipped index. The first matching
      // cell decides, also for the room flag tied to item 72.
      for (std::uint32_t cell = 1; cell <= 11; ++cell) {
        if (item_word_id(bank[cell]) != b[1]) continue;
        if (b[1] == 72 && (bank[cell] >> 16) != 72) word0(kRmFlg) |= 0x10000;
        return true;
      }
      return false;
    }
    case 0x1B:
      if (!sound_playing) throw_unbound("audio condition requires native mixer binding");
      return sound_playing(b[2]);
    case 0x1E:
      if (!stream_progress) throw_unbound("ADX time condition requires native mixer binding");
      return time_compare(b[4], stream_progress(b[1]), u16_at(b, 2));
    case 0x21: {
      const std::uint32_t first = u16_at(b, 2);
      std::uint32_t count = 0;
      // The word index wraps at 16, so the count stays within the first 512 flags: starting at 510
      // with b[1] 4 it looks at 510, 511, 0 and 1.
      for (std::uint32_t k = first; k < first + b[1]; ++k)
        if (flags.word(3, (k >> 5) % 16) & event_flag_mask(k)) ++count;
      if (b[4] > 5) return false;
      return standard_compare<std::uint32_t>(b[4], count, b[5]);
    }
    case 0x26:
      return game->weapon == std::int32_t(b[1]);
    case 0x38: {
      if (!motion_frame) throw_unbound("frame condition requires native actor binding");
      // The limit has 16 fraction bits, and a nonzero b[3] adds half a frame: frame 12 with b[3]
      // set gives 0xC8000. The condition holds while the motion is before that point.
      const std::uint32_t limit = u16_at(b, 4) * 65536u + (b[3] != 0 ? 0x8000u : 0u);
      return std::int32_t(motion_frame(b[1], b[2])) < std::int32_t(limit);
    }
    case 0x4D: {
      const std::uint32_t* bank = game->current_bank();
      const std::uint32_t last = game->side_pack ? 11 : 9;
      std::uint32_t empty = 0, special = 0;
      for (std::uint32_t cell = 2; cell <= last; ++cell) {
        const std::uint32_t id = item_word_id(bank[cell]);
        if (id == 0) ++empty;
        if (id == 1 || id == 2 || id == 3 || id == 33 || id == 34 || id == 142) ++special;
      }
      if (b[1] > 5) return true;
      // Each listed id takes one off the number of empty cells, so three empty cells and one such
      // item compare as 2. A comparison code above 5 counts as held here, whereas case 0x21
      // returns false.
      return standard_compare<std::uint32_t>(b[1], empty - special, b[2]);
    }
    case 0x5D: {
      if (word0(kTsFlg) & 0x80) return true;
      if (!pad_state) throw_unbound("pad condition requires native input binding");
      if (b[2] > 6) throw std::runtime_error("invalid gkPadCheck mode");
      const auto [first, second] = pad_state();
      const std::uint32_t m = 1u << (b[1] & 31);
      // Any of the bits 0xE000 in the first word suppresses every mode.
      const bool idle = (first & 0xE000) == 0;
      bool hit = false;
      switch (b[2]) {
        case 0: hit = idle && (first & m); break;
        case 1: hit = idle && (second & m); break;
        case 2: hit = idle && ((first | second) & m); break;
        case 3: hit = idle && first != 0; break;
        case 4: hit = idle && second != 0; break;
        case 5: hit = idle && (first != 0 || second != 0); break;
        default: hit = idle && (first & 0x200) && !(second & 0x10); break;
      }
      // Inverted: the condition holds until the input arrives.
      return !hit;
    }
    case 0x60:
      return task_run_count < u16_at(b, 4);
    case 0x62: {
      // This case is false only on a match of the cut and, if b[3] is nonzero, of the key. Missing
      // flags or no current camera count as no match.
      if (!(sp_flg & 0x40) || !(st_flg & 1)) return true;
      if (!current_camera) throw_unbound("camera check requires native world binding");
      std::uint32_t cut = 0, key = 0;
      if (!current_camera(cut, key)) return true;
      return !(cut == b[1] && (b[3] == 0 || key == b[2]));
    }
    case 0x72: {
      if (b[2] > 3) throw std::runtime_error("object area check kind outside original table");
      if (!entity_position) throw_unbound("object area check requires native world binding");
      const std::optional<NJS_VECTOR> p = entity_position(b[2], b[1]);
      if (!p) throw_unbound("object area check entity unavailable");
      // Operands are hundredths with the sign kept in a separate byte: 250 gives 2.5, or -2.5 with
      // the sign bit set. Bit 0 of that byte is for x and bit 2 for z.
      const auto bound = [&](std::size_t at, bool negative) {
        const float value = float(u16_at(b, at)) / 100.0f;
        return negative ? -value : value;
      };
      const float x_min = bound(4, b[3] & 1), z_min = bound(6, b[3] & 4);
      const float x_max = bound(10, b[9] & 1), z_max = bound(12, b[9] & 4);
      // The upper bounds are excluded, so a point on the border of two adjoining rectangles
      // matches one of them.
      return x_min <= p->x && p->x < x_max && z_min <= p->z && p->z < z_max;
    }
    case 0x81:
      // Operand 1 asks for a closed status screen and operand 0 for an open one; other operands
      // fail in both states.
      return status_open == 0 ? b[1] == 1 : b[1] == 0;
    case 0x8A:
      return game->lasting_status == (b[1] == 0 ? 1 : 0);
    case 0x9B:
      if (!movie_playing) throw_unbound("movie condition requires native player binding");
      return movie_playing();
    default: {  // 0xAC
      if (!movie_playing || !movie_time) throw_unbound("movie time condition requires native player binding");
      // With no movie playing the condition holds without a look at the time.
      if (!movie_playing()) return true;
      return time_compare(b[4], movie_time(), u16_at(b, 2));
    }
  }
}

// Turns one step towards a target and returns true while it has not been reached. The target lands
// exactly: a step that would meet or pass it is replaced by the target itself, and the result is
// false.
bool EventVm::step_turn(std::size_t pc, std::uint32_t code) {
  const std::uint8_t* b = room_bytes.data() + pc;
  const bool reversed = (b[2] & 2) != 0;
  if (code == 0xBE) {
    if (!player_yaw || !set_player_yaw) throw_unbound("player yaw check requires native player binding");
    // A reversed nonzero angle becomes negative, as 90 becomes -270 degrees. That is below any
    // masked yaw, so the downward direction is taken.
    const std::int32_t target = degrees_to_angle(reversed && b[3] != 0 ? std::int32_t(b[3]) - 360 : b[3]);
    const std::int32_t current = std::int32_t(player_yaw() & 0xFFFF);
    const std::int32_t turn = degrees_to_angle(b[4]);
    if (target == current) return false;
    const std::int32_t stepped = (target < current ? current - turn : current + turn) & 0xFFFF;
    // Direction follows plain numeric order, not the shorter way round. From 0x1000 with a step of
    // 0x800 towards 0x1400, the step gives 0x1800, which is past the target, so 0x1400 is written.
    if (target < current ? target < stepped : target > stepped) {
      set_player_yaw(std::uint32_t(stepped));
      return true;
    }
    set_player_yaw(std::uint32_t(target & 0xFFFF));
    return false;
  }

  const std::int32_t turn = static_cast<std::int16_t>(degrees_to_angle(b[4]));
  if (b[5] == 0) {  // a room object's state value
    std::int32_t raw = 0;
    if (!object_value || !set_object_value || !object_value(b[1], raw))
      throw_unbound("object yaw check requires native world binding");
    const std::int32_t target = degrees_to_angle(reversed && b[3] != 0 ? std::int32_t(b[3]) - 360 : b[3]);
    const std::int32_t current = static_cast<std::int16_t>(raw);
    const std::int32_t unsigned_current = current & 0xFFFF;
    if (target == unsigned_current) {
      set_object_value(b[1], current);
      return false;
    }
    // Direction and arrival are judged on the 0 to 0xFFFF form, but the stored step keeps its
    // sign. A value of -0x1000 counts as 0xF000; turning by 0x800 towards 0xB000 compares 0xE800
    // and writes -0x1800.
    const std::int32_t stepped = target < unsigned_current ? current - turn : current + turn;
    if (target < unsigned_current ? target < (stepped & 0xFFFF) : target > (stepped & 0xFFFF)) {
      set_object_value(b[1], stepped);
      return true;
    }
    set_object_value(b[1], target & 0xFFFF);
    return false;
  }

  // A model control of a non-player character.
  std::int32_t raw = 0;
  if (!model_control || !set_model_control || !model_control(b[1], b[5], raw))
    throw_unbound("enemy node angle check requires native world binding");
  // Here reversed simply negates the angle, and target and current are both compared as signed
  // 16-bit values, unlike in the two branches above.
  const std::int32_t target = static_cast<std::int16_t>(degrees_to_angle(reversed ? -std::int32_t(b[3]) : b[3]));
  const std::int32_t current = static_cast<std::int16_t>(raw);
  if (target == current) {
    set_model_control(b[1], b[5], current);
    return false;
  }
  const std::int32_t stepped = target < current ? current - turn : current + turn;
  if (target < current ? target < stepped : target > stepped) {
    set_model_control(b[1], b[5], stepped);
    return true;
  }
  set_model_control(b[1], b[5], target);
  return false;
}

bool EventVm::step_controll(EventTask& task, std::size_t& pc, std::uint32_t code) {
  const AssetView v = view();
  const std::uint32_t b1 = v.u8(pc + 1);
  // Operands two and three are read only where the command has them, so a short command at the end
  // of the room is not read past its end. Operands not read count as 0 for the length.
  const std::uint32_t b2 = controll_reads_b2(code, b1) ? v.u8(pc + 2) : 0;
  const std::uint32_t b3 = controll_reads_b3(code, b1) ? v.u8(pc + 3) : 0;
  const std::uint32_t length = controll_length(code, b1, b2, b3);
  // Length 0 marks a command number without a known layout. It has to stop here, since pc could
  // not be moved past it.
  if (length == 0) {
    const char* name = code == 0x64 ? "Player_controll" : code == 0x67 ? "Sub_controll" : "Common_controll";
    throw std::runtime_error(std::string("unimplemented ") + name + " command " + std::to_string(b1));
  }
  dispatch_command(task, pc, code, length);
  return true;
}

void EventVm::pickup_bookkeeping(EventTask& task, std::size_t pc) {
  const std::uint8_t* b = room_bytes.data() + pc;
  // Acts only if the area examined last is the one named in b[4]. In any other case nothing
  // changes, and cb_flg 0x800 stays set for the instruction that does match.
  if (values[20] != b[4]) return;
  if (b[4] >= areas.size())
    throw std::runtime_error("pickup interaction " + std::to_string(b[4]) + " outside room table of " +
                             std::to_string(areas.size()));
  const std::uint32_t bit = u16_at(b, 2);
  std::uint32_t& cb_flg = word0(kCbFlg);
  // With 0x800 set, the first pass switches the area off if b[5] is zero, records the model and
  // sets the bank 7 flag, which keeps later passes from repeating this. Without it, an item not
  // yet taken gets its bank 9 flag set.
  if (cb_flg & 0x800) {
    if (!test_flag(7, bit & 0x3FF)) {
      if (b[5] == 0) areas[b[4]].flags &= ~1u;
      record_pickup_model(task, 0x0E, pc, areas[b[4]].param[0]);
      apply_flag(7, bit & 0x3FF, 0);
      // For numbers below 512 this takes back the bank 9 flag that the other branch sets.
      flags.word(9, (bit & 0x1FF) >> 5) &= ~event_flag_mask(bit);
    }
  } else if (!test_flag(7, bit & 0x3FF)) {
    apply_flag(9, bit & 0x3FF, 0);
  }
  word0(kCbFlg) &= ~0x800u;
}

// Centres the area on the position in x and z and puts its base at the position's height. A size_x
// of 4 at x = 10 gives x0 = 8, so it spans 8 to 12.
void EventVm::place_area_at(EventArea& area, const NJS_VECTOR& position) {
  area.x0 = position.x - area.size_x / 2.0f;
  area.y0 = position.y;
  area.z0 = position.z - area.size_z / 2.0f;
}

// Moves an area to whichever candidate position from first up to, but not including, end lies
// nearest to an enemy's node, and keeps that index in a slot for event_position_set.
void EventVm::enemy_position_set(std::size_t pc) {
  const std::uint8_t* b = room_bytes.data() + pc;
  const std::uint32_t first = b[3], end = b[4];
  if (b[2] >= areas.size() || b[5] > 3 || first >= positions.size() || (first < end && end > positions.size()))
    throw std::runtime_error("gkEtcAtariEnePosSet operand outside room tables");
  if (!enemy_node_position) throw_unbound("gkEtcAtariEnePosSet requires native enemy binding");
  const std::optional<NJS_VECTOR> p = enemy_node_position(b[1], b[6]);
  if (!p) throw_unbound("gkEtcAtariEnePosSet: owP[node] of the enemy work unavailable");
  std::uint32_t nearest = first;
  float best = 0;
  // If end is not above first, the loop still runs once and takes first, which is why the check
  // above tests end only for a real range.
  for (std::uint32_t k = first; k < std::max(end, first + 1); ++k) {
    const float dx = positions[k].x - p->x, dy = positions[k].y - p->y, dz = positions[k].z - p->z;
    const float distance = std::sqrt((dx * dx + dy * dy) + dz * dz);
    // The first candidate seeds best. The comparison is strict, so of two equal distances the
    // lower index stays.
    if (k == first || distance < best) {
      nearest = k;
      best = distance;
    }
  }
  place_area_at(areas[b[2]], positions[nearest]);
  enemy_position_slots[b[5]] = static_cast<std::uint8_t>(nearest);
}

void EventVm::event_position_set(std::size_t pc) {
  const std::uint8_t* b = room_bytes.data() + pc;
  if (b[1] > 3 || b[2] >= areas.size() || enemy_position_slots[b[1]] >= positions.size())
    throw std::runtime_error("gkEtcAtariEvtPosSet operand outside room tables");
  // The slot holds the index chosen by enemy_position_set, so that instruction has to run first
  // for the area and the item to land on the chosen position.
  const NJS_VECTOR position = positions[enemy_position_slots[b[1]]];
  place_area_at(areas[b[2]], position);
  if (!place_item) throw_unbound("gkEtcAtariEvtPosSet requires native item binding");
  place_item(b[3], position);
}

void EventVm::security_deposit(std::uint32_t player) {
  if (player >= 4) throw std::runtime_error("security deposit player outside original inventory");
  std::array<std::uint32_t, kItemWords>& itm = game->itm;
  // Clearing the 64 words first discards whatever an earlier deposit left there.
  std::fill(itm.begin() + kSecurityFirstWord, itm.begin() + kSecurityFirstWord + 64, 0u);
  // Words 0 and 1 of the player's bank stay behind; word 2 goes to the first security word, and
  // the rest follow in order.
  for (std::uint32_t w = 2; w < kItemBankWords; ++w) {
    std::uint32_t& source = itm[player * kItemBankWords + w];
    itm[kSecurityFirstWord + w - 2] = source;
    source = 0;
  }
}

void EventVm::security_transfer() {
  // Works on a copy that is written back at the end, so running out of box space throws with the
  // inventory unchanged.
  std::array<std::uint32_t, kItemWords> itm = game->itm;
  std::uint32_t box = kItemBoxFirstWord;
  // Stops at the first empty security word or after 16 words. The box cursor is not reset between
  // items, since the cells behind it are already filled.
  for (std::uint32_t s = kSecurityFirstWord; s < kSecurityFirstWord + 16 && itm[s] != 0; ++s) {
    while (box < kSecurityFirstWord && itm[box] != 0) ++box;
    // The security words follow the item box, so reaching their first word means that the box is
    // full.
    if (box == kSecurityFirstWord) throw std::runtime_error("original security transfer exceeds item-box capacity");
    itm[box] = itm[s];
    itm[s] = 0;
  }
  game->itm = itm;
}

void EventVm::report_unassigned(const EventTask& task, std::size_t pc, std::uint32_t code) {
  // A task stuck on an unassigned opcode gets here again on later runs; the set lets each pair of
  // opcode and position through once.
  if (!reported_sites.emplace(code, pc).second) return;
  std::fprintf(stderr,
               "EVENT dm0: Ereignis %u, Ebene %u, Offset 0x%zx, Opcode 0x%02x: unbelegter Tabellenplatz (event:437), "
               "die Aufgabe steht hier dauerhaft\n",
               task.event, task.level, pc - event_base, code);
}

}  // namespace orvek
