/*
 * Runs an armed character's tick as a fixed sequence: take over weapon changes, decide whether
 * combat may run, copy input and world words into the weapon code's records, run two passes and
 * copy the results back. A null combat_state means that no weapon is raised, and the queries then
 * answer 0 or false. The counters belong to the controller and grow by differences, so they
 * outlast the combat state. A blocked tick can arm a latch that holds combat off until aim and
 * fire are both released.
 */
#include "player/combat_controller.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "assets/player_asset.h"
#include "assets/player_motions.h"
#include "bridge/bind_scope.h"
#include "enemies/enemy_registration.h"
#include "enemies/enemy_table.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "menus/item_work.h"
#include "player/combat_original.h"
#include "player/weapon_tables.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint64_t kIdleMotion = 42;

// The console's button word of the tick.
std::uint32_t held_buttons(const CombatInput& in) {
  // Moving sets two bits at once, turning only one. Aiming while moving forward gives 0x10 | 0x21
  // = 0x31.
  std::uint32_t bits = 0;
  if (in.move_axis > 0) bits |= 0x01 | 0x20;
  if (in.move_axis < 0) bits |= 0x02 | 0x40;
  if (in.turn_axis > 0) bits |= 0x08;
  if (in.turn_axis < 0) bits |= 0x04;
  if (in.aim) bits |= 0x10;
  if (in.fire) bits |= 0x100;
  if (in.action) bits |= 0x80;
  return bits;
}

std::uint32_t* bank_word(EventVm* vm, std::uint32_t bank) { return vm ? &vm->flags.word0(bank) : nullptr; }

// The locked work, when it still is one of the table's works.
const ORVEK_ENEMY_WORK* table_work(const ORVEK_ENEMY_TABLE& table, const ORVEK_ENEMY_WORK* work) {
  // Only the pointer is compared, never followed, so a work that has left the table is not read.
  // At most 128 entries are searched.
  if (!work) return nullptr;
  const std::uint32_t n = std::min<std::uint32_t>(table.ene_n, 128);
  for (std::uint32_t i = 0; i < n; ++i)
    if (table.ene[i] == work) return work;
  return nullptr;
}

bool live_enemy(const ORVEK_ENEMY_WORK* e) {
  // Bit 0x20 must be set and bit 0x02 clear: flg 0x20 passes, 0x22 does not. An enemy with hp 0
  // still counts as live.
  return e && orvek_enemy_is_active_enemy(e) && (e->flg & 0x22u) == 0x20u && e->hp >= 0;
}

}  // namespace

CombatController::CombatController(std::filesystem::path root, std::filesystem::path mods)
    : data_root(root.string()), mods_dir(mods.string()) {}

CombatController::~CombatController() = default;

// The members get their defaults first, so the swaps in the assignment hand those defaults to the
// source.
CombatController::CombatController(CombatController&& other) noexcept { *this = std::move(other); }

// The scratch vectors, gm_copy_ and sp_one_ stay behind. For a partner, tick points the system
// record at this object's own two words before each weapon pass. A new data member must be added
// here by hand, or a move loses it.
CombatController& CombatController::operator=(CombatController&& o) noexcept {
  if (this == &o) return *this;
  combat_state = std::move(o.combat_state);
  attacks = o.attacks, shots = o.shots, hits = o.hits, clicks = o.clicks;
  aim_counters = o.aim_counters;
  std::copy(&o.wall_probes[0][0], &o.wall_probes[0][0] + 12, &wall_probes[0][0]);
  wall_probe_count = o.wall_probe_count;
  // The mirrored state and its report move together; they are the baseline for the next difference
  // in mirror_report.
  mirrored_state = o.mirrored_state;
  report_mirror = o.report_mirror;
  data_root = o.data_root;
  mods_dir = o.mods_dir;
  weapon_asset = o.weapon_asset;
  weapon = o.weapon, character = o.character, last_move_axis = o.last_move_axis;
  release_latch = o.release_latch;
  hide_right_kind2_parts = o.hide_right_kind2_parts;
  weapon_hidden = o.weapon_hidden;
  attack_overrides.swap(o.attack_overrides);
  gaps.swap(o.gaps);
  gaps_union.swap(o.gaps_union);
  player_asset = o.player_asset;
  target_right = o.target_right, target_left = o.target_left;
  aim_angle = o.aim_angle, arm_r_ay = o.arm_r_ay, arm_l_ay = o.arm_l_ay;
  return *this;
}

std::int32_t CombatController::weapon_status() const {
  if (!combat_state) return 0;
  const ORVEK_COMBAT_PLAYER& p = combat_state->player();
  // Each half goes through 16 unsigned bits, so a negative low half does not spill into the high
  // one: shot_ay -1 and shot_az 2 give 0x0002FFFF.
  return static_cast<std::int32_t>(static_cast<std::uint16_t>(p.shot_ay) |
                                   (static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.shot_az)) << 16));
}

bool CombatController::is_active() const { return combat_state && combat_state->report.active != 0; }

// Looks at the mode alone, not at report.active. tick compares the answer before and after the
// weapon pass to count attacks.
bool CombatController::is_attack_mode() const {
  if (!combat_state) return false;
  const std::uint8_t m = combat_state->player().mode2;
  return m == 0x45 || m == 0x48 || m == 0xA9;
}

bool CombatController::is_aim_ready() const {
  if (!combat_state) return false;
  const ORVEK_COMBAT_PLAYER& p = combat_state->player();
  return (p.mode2 == 0x41 || p.mode2 == 0x42 || p.mode2 == 0x43) && (p.aim_flg & 0x40);
}

std::uint8_t CombatController::mode2() const { return combat_state ? combat_state->player().mode2 : 0; }

bool CombatController::has_live_target(const ORVEK_ENEMY_TABLE& table) const {
  if (!is_active()) return false;
  const ORVEK_COMBAT_PLAYER& p = combat_state->player();
  // The current target is an index into the table and is checked against its size; the locked ones
  // are pointers and go through table_work.
  if (p.tgt_no >= 0 && static_cast<std::uint32_t>(p.tgt_no) < std::min<std::uint32_t>(table.ene_n, 128) &&
      live_enemy(table.ene[p.tgt_no]))
    return true;
  const std::int32_t n = std::clamp(p.tgt_n, 0, kCombatTargets);
  for (std::int32_t i = 0; i < n; ++i)
    if (live_enemy(table_work(table, p.tgt_list[i]))) return true;
  return false;
}

const std::set<std::string>& CombatController::collect_reports() {
  // Rebuilt on each call, so the returned reference shows the new content after the next call. The
  // weapon code's reports are included only while its state exists.
  gaps_union = gaps;
  if (combat_state) gaps_union.insert(combat_state->gaps.begin(), combat_state->gaps.end());
  return gaps_union;
}

void CombatController::reset_target_mirror() {
  target_right = target_left = -1;
  aim_angle = arm_r_ay = arm_l_ay = 0;
}

void CombatController::end(bool set_latch) {
  combat_state.reset();
  reset_target_mirror();
  // The latch is only ever set here. Passing false leaves an earlier latch as it is.
  if (set_latch) release_latch = 1;
}

void CombatController::mirror_report() {
  CombatOriginal& state = *combat_state;
  if (mirrored_state != &state) {
    // A newly seen state is measured from a zeroed report, not from the totals of the one before.
    report_mirror = ORVEK_COMBAT_OUTPUT{};
    mirrored_state = &state;
  }
  // The report holds running totals, so only the growth is added: 12 now against 10 mirrored adds
  // 2. That is why report_mirror is updated only afterwards.
  for (std::size_t i = 0; i < aim_counters.size(); ++i) aim_counters[i] += state.report.aim[i] - report_mirror.aim[i];
  // wall_probes has three rows; the clamp keeps the copy inside them and turns a negative count
  // into 0.
  wall_probe_count = static_cast<std::uint32_t>(std::clamp(state.report.blocked_n, 0, 3));
  for (std::uint32_t i = 0; i < wall_probe_count; ++i)
    std::copy(state.report.blocked[i], state.report.blocked[i] + 4, wall_probes[i]);
  report_mirror = state.report;
  ORVEK_CB_WEAPON_OBJECT* exp0 = weapon_work_exp0(state.work);
  // The cycle mark is used up here, so the parts are shown again once per mark.
  if (exp0->cycle) {
    exp0->cycle = 0;
    hide_right_kind2_parts = 0;
  }
}

bool CombatController::tick(const CombatInput& input, bool blocked, ItemWork& items, PlayerAsset& asset,
                            SceneSpawn& position, std::uint64_t& motion, std::int64_t& frame, World* world,
                            GameSound* sound, EventVm* vm, const CombatPartnerHooks* partner) {
  // 1. The item state's weapon and character; the weapon-changed byte is ours.
  player_asset = &asset;
  const std::int32_t item_weapon = items.weapon;
  const std::int32_t item_character = static_cast<std::int32_t>(items.player);
  const bool changed = items.equip_request.pending != 0;
  // Taken before any return, so a change that arrives during a blocked tick is handled at once and
  // not a second time.
  items.equip_request.pending = 0;

  // 2. The weapon asset follows the character and the weapon-changed byte.
  const bool new_character = character == -1 || character != item_character;
  if (new_character || changed) {
    weapon_asset.reset();
    hide_right_kind2_parts = weapon_hidden = 0;
    // Outside this range, or without a data root, the asset stays empty.
    if (item_weapon >= 0 && item_weapon <= 20 && !data_root.empty()) {
      weapon_asset = load_weapon_asset(data_root, static_cast<std::uint32_t>(item_character),
                                       static_cast<std::uint32_t>(item_weapon), mods_dir);
      // This extends the caller's asset, which is why step 8 compares the table sizes. Weapon 0
      // adds no clips.
      if (item_weapon != 0) add_weapon_motions(asset, weapon_asset->motions);
    }
  }

  // 3. A new weapon or character starts a new combat state.
  if (item_weapon != weapon || new_character || changed) {
    if (partner) {
      // This word is replaced as a whole, while words[0] changes in two bits only. With both
      // statuses set it becomes 0x40280000.
      if (partner->words[2])
        *partner->words[2] =
            (items.lasting_status ? 0x200000u : 0u) | (items.curable_status ? 0x40080000u : 0x40000000u);
      if (partner->words[0]) {
        *partner->words[0] &= ~0x30000u;
        if (item_weapon > 1) *partner->words[0] |= 0x20000u;
      }
    }
    // Any running combat ends here, but the latch is untouched: with aim held, step 6 can build
    // the new state in this same tick.
    combat_state.reset();
    weapon = item_weapon;
    character = item_character;
  }

  const bool held = input.aim || input.fire;
  // 4. Only weapons 2 to 20 have a native combat path.
  if (blocked) {
    // The latch is armed only if a button is held now, so that a press kept down through the block
    // does not raise the weapon by itself afterwards.
    end(held);
    return false;
  }
  if (weapon < 2 || weapon > 20) {
    // Reported only when the player tries to use such a weapon. gaps is a set, so holding the
    // button adds the text once.
    if (weapon >= 0 && weapon < kWeaponCount && WpnTab[weapon].flg != 0 && held) {
      char text[128];
      std::snprintf(text, sizeof text,
                    "CombatController: Waffe %d (WpnTab[%d].flg 0x%x) ohne nativen Kampfweg (weapon/player)", weapon,
                    weapon, WpnTab[weapon].flg);
      gaps.insert(text);
    }
    end(false);
    return false;
  }

  // 5. After a blocked tick with aim or fire held, both must be let go first.
  if (release_latch) {
    if (held) return false;
    release_latch = 0;
  }

  // 6. The weapon is raised: the weapon code's state.
  if (!combat_state) {
    // Fire alone does not raise a weapon; aim must be held to create the state. After that the
    // state decides through report.active when combat ends.
    if (!input.aim) return false;
    combat_state = std::make_shared<CombatOriginal>(asset);
    gkSetWeapon(combat_state->work, weapon);
  }
  CombatOriginal& state = *combat_state;
  ORVEK_COMBAT_PLAYER& p = state.player();
  // A shot that hits an enemy asks the enemy's services for its joints, and
  // those find their world as the current one: the tick's world is current
  // until the tick returns.
  std::optional<OneShotEntry> entry;
  if (world) entry.emplace(*world);

  // 7, 8. This tick's services and, when clips were added, the motion table.
  bind_services(items, world, sound, vm, partner);
  // Only the size is compared. A fresh state has already built its table in the constructor.
  if (state.motion_table.size() != asset.motions.size()) state.bind_motion_table(asset);

  // 9, 10. The character as the weapon code sees it.
  p.ply_id = item_character;
  p.wpn_no = weapon;
  p.px = position.x, p.py = position.y, p.pz = position.z;
  // The heading is the low half of the word; step 18 writes it back and leaves the high half
  // alone.
  p.ay = static_cast<std::int32_t>(position.word & 0xFFFFu);
  p.mtn_no = static_cast<std::uint32_t>(motion);
  p.frm_no = static_cast<std::int32_t>(frame);
  publish_pose(asset, motion, frame, position, world, partner);

  // 11. The system record.
  ORVEK_COMBAT_SYS& sys = state.sys;
  const std::uint32_t buttons = held_buttons(input);
  sys.held = buttons;
  // Set only in the tick a button goes down: held 0x110 after 0x10 gives pressed 0x100.
  sys.pressed = buttons & ~state.previous_buttons;
  sys.analog_x = input.analog_x;
  sys.analog_x2 = 0;
  sys.analog_y = input.analog_y;
  sys.analog_y2 = 0;
  if (world) {
    sys.weapon_object = world->weapon_object_word;
    sys.case_ring = world->weapon_word;
  }
  sys.room_value = vm ? vm->values[2] : 0;
  if (partner) {
    // The partner works on a copy, so what its weapon code writes to gm_flg does not reach the
    // event flags.
    gm_copy_ = vm ? vm->flags.word0(kGmFlg) : 0;
    sys.gm_flg = &gm_copy_;
    sys.st_flg = partner->bank5;
    sys.sp_flg = &sp_one_;
  } else {
    sys.gm_flg = bank_word(vm, kGmFlg);
    sys.st_flg = bank_word(vm, kStFlg);
    sys.sp_flg = bank_word(vm, kSpFlg);
    // Bit 0x40000 carries last_shot_used into the pass, and it is read back after the pass. Both
    // directions are for player 1 only.
    if (items.last_shot_used && sys.gm_flg) *sys.gm_flg |= 0x40000;
  }

  // 12, 13. The weapon pass.
  const std::int32_t fires_before = state.report.fires, hits_before = state.report.hits;
  const std::int32_t clicks_before = state.report.clicks;
  const bool was_attack = is_attack_mode();
  const auto take_words = [&] {
    if (partner) {
      for (int i = 0; i < 3; ++i)
        if (partner->words[i]) (&p.flg)[i] = *partner->words[i];
    } else if (vm) {
      p.act_flg = vm->flags.word0(kPlayerStFlg);
    }
  };
  const auto give_words = [&] {
    if (partner) {
      for (int i = 0; i < 3; ++i)
        if (partner->words[i]) *partner->words[i] = (&p.flg)[i];
      if (partner->receive_player) partner->receive_player(p);
    } else if (vm) {
      vm->flags.word0(kPlayerStFlg) = p.act_flg;
    }
  };
  take_words();
  weapon_work_tick(state.work, &sys, &state.report);
  state.previous_buttons = buttons;

  // 14, 15. The report mirror and the combat player published.
  mirror_report();
  give_words();
  if (!partner && sys.gm_flg) items.last_shot_used = (*sys.gm_flg & 0x40000u) ? 1 : 0;

  // 16. The camera requests and the exchange words into the world.
  if (world && !partner) {
    CombatWorldMirror& m = world->combat_mirror;
    // Each value is copied only if its request bit is set; otherwise the world keeps the earlier
    // one.
    if (sys.requests & 0x1) m.zoom = sys.zoom;
    if (sys.requests & 0x2) m.perspective = sys.perspective;
    if (sys.requests & 0x4) m.scope_perspective = sys.scope_perspective;
    if (sys.requests & 0x8) m.scope_blend[0] = m.scope_blend[1] = 0;
  }
  // Cleared even if no world took the requests, so that none is served again in the next tick.
  sys.requests = 0;
  if (world) {
    world->weapon_object_word = sys.weapon_object;
    world->weapon_word = sys.case_ring;
    if (!partner) {
      CombatWorldMirror& m = world->combat_mirror;
      m.mode1 = state.report.mode1;
      m.aim_flg = m.aim_flg_copy = state.report.aim_flg;
      m.aim_ax = state.report.aim_ax;
    }
  }

  // 17. An attack mode began.
  if (!was_attack && is_attack_mode()) {
    ++attacks;
    attack_overrides.clear();
  }

  // 18. Position, heading, motion and frame back to the caller; the knife
  // pass on the new pose.
  if (state.report.active) {
    position.x = p.px;
    position.z = p.pz;
    // Word 0x00051234 with p.ay 0x18000 becomes 0x00058000. The height is not written back at all.
    position.word = (position.word & 0xFFFF0000u) | (static_cast<std::uint32_t>(p.ay) & 0xFFFFu);
    motion = p.mtn_no;
    frame = p.frm_no;
  }
  last_move_axis = input.move_axis;
  publish_pose(asset, motion, frame, position, world, partner);
  // The words were given out before the pose was published, and partner hooks ran in between, so
  // they are taken afresh.
  take_words();
  weapon_knife_tick(state.work, &sys, &state.report);
  shots += state.report.fires - fires_before;
  hits += state.report.hits - hits_before;
  clicks += state.report.clicks - clicks_before;
  give_words();
  // Written a second time because the knife pass works on the same system record.
  if (world) world->weapon_word = sys.case_ring;

  // 19. The target mirror.
  reset_target_mirror();
  aim_angle = p.ay;
  arm_r_ay = p.arm_r[1];
  arm_l_ay = p.arm_l[1];
  if (world) {
    const ORVEK_ENEMY_TABLE& table = world->enemy_table;
    // The first list entry is the right target, the second the left. One that is no longer in the
    // table leaves -1.
    if (p.tgt_n >= 1)
      if (const ORVEK_ENEMY_WORK* e = table_work(table, p.tgt_list[0])) target_right = e->set_index;
    if (p.tgt_n >= 2)
      if (const ORVEK_ENEMY_WORK* e = table_work(table, p.tgt_list[1])) target_left = e->set_index;
  }
  if (state.report.active) return true;
  // The weapon code has finished: the caller gets the idle motion from its first frame, and end
  // also clears the target mirror just filled.
  motion = kIdleMotion;
  frame = 0;
  end(false);
  return false;
}

}  // namespace orvek
