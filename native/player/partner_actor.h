#pragma once
// The live partner inside one World: a world entity posed from its own copy
// of the partner body, the shared progress record, its own combat
// controller, and the carried-over player work fields the player routines
// run on as "plp 2". The World holds at most one (World::partner); the
// routines that drive it are World members (partner_*.cpp).
//
// Destruction releases the combat controller, the progress and the body
// before the entity (members in reverse order).
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/vector.h"
#include "enemies/enemy_work.h"
#include "player/combat_controller.h"
#include "player/partner.h"
#include "player/player_action.h"
#include "player/player_records.h"
#include "world/wall_check_context.h"
#include "world/world_entity.h"

namespace orvek {

struct PartnerActor {
  WorldEntity entity;                           // position, heading, flg, HP, motion, node poses and matrices
  std::shared_ptr<PlayerAsset> asset;           // the partner's own deep copy of its body (combat poses it)
  std::weak_ptr<const PlayerAsset> source;      // the body it was copied from (the host's, kept across rooms)
  std::shared_ptr<Player2Progress> progress;
  std::shared_ptr<CombatController> combat;
  std::int32_t mode = 0;                        // 0 off, 1 local, 2 npc
  ORVEK_PLAYER_ACTION action{};                 // the carried-over action record
  std::int32_t character = 0;                   // 0..3
  std::uint32_t previous_pad = 0, pad = 0;
  std::uint32_t flg = 0;                        // the partner's flag word
  std::uint32_t env_flags = 0;
  std::uint32_t stflg = 0;                      // status word
  std::uint32_t look_flags = 0;
  std::uint32_t cb_flg = 0;                     // private callback flag word
  std::uint32_t status_flags = 0;               // private event bank 5 word (0x4 during special actions)
  std::uint8_t mode0 = 1, mode1 = 0, mode2 = 0, mode3 = 0;  // routine bytes: mode0 1 control, 2 damage
  std::int32_t mtn_rev = 0, mtn_atr = 0;
  std::int32_t floor = 0;
  std::int32_t aux = 0;
  NJS_VECTOR last_position{};
  NJS_VECTOR probe{};                           // x, y + 12.5, z
  float lean = 0;                               // moves toward the action's lean target (move_class)
  std::uint32_t weapon_status = 1;              // bit 0x1: the partner is drawn
  std::int32_t door_entry = -1;                 // ordered door (etc entry)
  std::uint8_t door_order = 0;
  std::uint32_t partner_words[3] = {};          // written back by enemies
  std::int32_t grab_rate = 0x10000;             // 16.16 motion increment while driven by an enemy
  std::uint32_t fourth_word = 0;                // written back by enemies
  std::uint32_t trigger = 0;                    // pad trigger word for enemies
  std::uint32_t grab_type = 0;                  // type of the grabbing enemy
  std::uint32_t grab_mode = 0;                  // motion mode word while driven
  std::uint32_t previous_source = 0;            // last tick's trigger source bits
  std::uint8_t linked = 0, driven = 0, collapse_pending = 0;
  ORVEK_ENEMY_WORK* linked_work = nullptr;      // checked against the enemy table at each use
  ORVEK_ENEMY_WORK* grabbing_work = nullptr;    // likewise
  ORVEK_ENV_ACTION env{};                       // stairs and ladders; env.active while one runs
  std::uint8_t footstep_side = 0;
  std::int32_t stairs_entry = -1;               // etc entry chosen by the AI
  std::uint8_t stairs_target = 0;
  std::uint8_t dead = 0, incapacitated = 0;
  std::uint32_t unbound_services = 0;           // services the partner's environment actions found missing
  float env_turn_factor = 1.0f;                 // the running action's turn factor
  std::vector<BoneMatrix> env_nodes;            // node matrices as the running action's step began
  BodyCells body_cells;                         // the wall pass's cells beside the words above
  std::int32_t crouch_frame = -1;               // the collapse's end frame, found once for the body
};

}  // namespace orvek
