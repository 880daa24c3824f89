// The partner's bag as player 1 reaches it: whether the partner stands
// within reach, and the exchange, equip, reload and use that player 1 runs
// on the partner's bag from the item exchange screen.
#include <cmath>

#include "menus/item_edit.h"
#include "menus/item_exchange.h"
#include "menus/item_tables.h"
#include "menus/item_use.h"
#include "world/collision_primitives.h"
#include "world/world.h"

namespace orvek {

namespace {

// Everything player 1 does to the partner's bag passes partner_within_reach first, then works on
// the bag kept in the partner's progress. Equipping and reloading go through
// partner_may_handle_weapons, which adds the partner's own condition to the reach test. Using an
// item also carries hit points and status between actor and bag, since ItemUse is handed the bag
// and not the actor.
constexpr float kReach = 16.0f;
constexpr float kBagEyeLift = 8.0f;
constexpr std::uint16_t kBagHealingClass = 8;
constexpr std::uint32_t kSecondStatusBit = 0x200000;
constexpr std::uint32_t kPoisonBit = 0x80000;

// Item cells start at 2, so a bag has eight usable cells (2 to 9), or ten (2 to 11) with the side
// pack. Word 0 of the bank is no item: the reload reads it as the number of the equipped cell.
std::uint32_t last_usable_cell(const ItemWork& bag) { return bag.side_pack ? 11 : 9; }

bool usable_cell(const ItemWork& bag, std::uint32_t cell) { return cell >= 2 && cell <= last_usable_cell(bag); }

// An empty cell or an id past the table reads as no flags, so callers' flag tests simply fail. The
// cell itself is not checked here; test it with usable_cell first.
std::uint16_t flags_at(const ItemWork& bag, std::uint32_t cell) {
  const std::uint32_t id = item_word_id(bag.current_bank()[cell]);
  return id == 0 || id >= kItemIds ? 0 : item_flags_of(id);
}

}  // namespace

bool World::partner_within_reach() {
  if (!partner || partner->mode == 0 || !partner_in_player_room()) return false;
  const PartnerActor& a = *partner;
  const std::int32_t life = a.progress->life;
  if (life == kPartnerDying || life == kPartnerDead || a.entity.hp <= 0 || a.driven) return false;
  if (!player_pose || player_life.hit_points() < 1) return false;
  if (player_hidden || event_camera_on || player_model.grab.held) return false;
  const NJS_VECTOR p1{player_pose->x, player_pose->y, player_pose->z};
  if (floor_level(p1) != a.floor) return false;
  const NJS_VECTOR& p2 = a.entity.position;
  const float dx = p1.x - p2.x, dz = p1.z - p2.z;
  // The distance is flat, as the floor test above already settles height. Offsets of 12 and 10
  // give about 15.6 and pass; 12 and 12 give about 17 and fail.
  if (std::sqrt(dx * dx + dz * dz) > kReach) return false;
  return !check_wall_sphere({{p1.x, p1.y + kBagEyeLift, p1.z}, {p2.x, p2.y + kBagEyeLift, p2.z}, 0.1f}, 0);
}


bool World::partner_may_handle_weapons() {
  if (!partner_within_reach()) return false;
  const PartnerActor& a = *partner;
  // Damage leaves an npc partner at 1 hit point at the lowest, so 1 counts as beaten here.
  return a.progress->life == kPartnerNormal && !(a.mode == 2 && a.entity.hp < 2);
}

bool World::partner_equip_item(std::uint32_t cell) {
  if (!partner_may_handle_weapons()) return false;
  ItemWork& bag = partner->progress->bag;
  if (!usable_cell(bag, cell) || !(flags_at(bag, cell) & kItemWeapon)) return false;
  return item_equip(bag, cell);
}

bool World::partner_reload_weapon(std::uint32_t cell, std::uint32_t game_mode) {
  if (!partner_may_handle_weapons()) return false;
  ItemWork& bag = partner->progress->bag;
  if (!usable_cell(bag, cell) || bag.current_bank()[0] != cell || bag.weapon < 3) return false;
  bag.game_mode = game_mode;
  // The words are compared afterwards, so a reload that reports success but changes nothing still
  // returns false.
  const std::array<std::uint32_t, kItemWords> before = bag.itm;
  return item_reload_weapon(bag) && bag.itm != before;
}

std::uint32_t World::partner_exchange_item(ItemWork& player_bag, bool from_partner, std::uint32_t a, std::uint32_t b) {
  if (!partner_within_reach()) return 5;
  ItemWork& partner_bag = partner->progress->bag;
  const bool npc = partner->mode == 2;
  ItemWork& giver = from_partner ? partner_bag : player_bag;
  ItemWork& receiver = from_partner ? player_bag : partner_bag;
  // The npc partner's bag takes only items it can hand on or use: the item
  // that goes into it is tested (the receiver's when the partner gives, the
  // giver's when player 1 gives); what it hands out is not.
  const ExchangeResult r =
      item_exchange_move(giver, receiver, a, b, static_cast<std::uint32_t>(stage), static_cast<std::uint32_t>(room),
                         npc && from_partner, npc && !from_partner);
  return r.code;
}

PartnerItemUse World::partner_use_item(std::uint32_t cell, std::uint32_t game_mode) {
  PartnerItemUse out;
  if (!partner_within_reach()) return out;
  PartnerActor& a = *partner;
  ItemWork& bag = a.progress->bag;
  // The mask ignores bit 0x20 and everything from 0x80 up: flags 0x28 pass as class 8, while 0x0C
  // fails.
  if (!usable_cell(bag, cell) || (flags_at(bag, cell) & 0x5F) != kBagHealingClass) return out;
  WorldEntity& e = a.entity;
  bag.hp = e.hp;
  bag.game_mode = game_mode;
  // A status outranks hit points: 45 hit points give 2, but 4 as soon as either status is set.
  const std::uint32_t condition = (bag.curable_status || bag.lasting_status) ? 4
                                  : bag.hp < 30                             ? 3
                                  : bag.hp < 60                             ? 2
                                  : bag.hp < 120                            ? 1
                                                                            : 0;
  std::uint32_t use_flags = 0;
  out.result = ItemUse(bag, cell, nullptr, use_flags, static_cast<std::uint32_t>(stage),
                       static_cast<std::uint32_t>(room), condition, false);
  item_compact(bag);
  e.hp = bag.hp;
  // Both bits are cleared and rebuilt from the bag, so a status the item cured also leaves the
  // actor.
  a.stflg = (a.stflg & ~(kSecondStatusBit | kPoisonBit)) | (bag.lasting_status ? kSecondStatusBit : 0) |
            (bag.curable_status ? kPoisonBit : 0);
  // A downed npc partner can be reached and healed; it gets up only if the item left it above 1
  // hit point.
  if (a.mode == 2 && e.hp > 1 && (a.progress->life != kPartnerNormal || a.collapse_pending)) recover_partner();
  out.used = true;
  return out;
}

}  // namespace orvek
