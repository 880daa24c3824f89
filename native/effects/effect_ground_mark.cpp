// Effect 1, the ground mark (the characters' shadows): each frame it takes
// its place under the joint of the actor or of the player it follows and
// hands the placement to the bridge's ground-mark services. Effect 258, an
// enemy's own shadow, only follows its owner's life and visibility.
#include <stdexcept>

#include "assets/matrix.h"
#include "bridge/ground_mark.h"
#include "effects/world_effect_programs.h"
#include "world/player_view.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kMarkFollowsJoint = 0x80;    // flg
constexpr std::uint32_t kMarkOwnerLive = 0x1;            // the owner's flg
constexpr std::uint32_t kMarkGroundFromRoot = 0x2000;    // the owner's display word
constexpr std::uint32_t kMarkPlayerHidden = 0x1000000;
constexpr std::uint8_t kMarkJointListEnd = 0xFF;
constexpr std::size_t kMarkJointListBytes = 15;

// The kind-1 entity whose work the mark follows (its enemy work, or the
// native block its enemy work stands for).
WorldEntity* ground_mark_owner(World& world, const void* work) {
  std::uint32_t id = 0;
  return world.actor_id_of_work(work, id) ? world.find_entity(kEntityCharacter, id) : nullptr;
}

bool ground_mark_actor(World& world, EffectSprite& w) {
  // 1.
  WorldEntity* owner = ground_mark_owner(world, w.lkwkp);
  if (!owner) throw std::runtime_error("gkEff001: linked native owner missing");
  const WorldEntity& model = owner->model_owner ? *owner->model_owner : *owner;
  const LinkedModel linked{model.node_matrices.empty() ? nullptr : &model.node_matrices,
                           static_cast<std::size_t>(owner->node_base < 0 ? 0 : owner->node_base)};
  const ORVEK_ENEMY_WORK& work = owner->enemy_work;
  const bool live = (work.flg & kMarkOwnerLive) != 0;
  // 2. and 4.
  if ((w.flg & kMarkFollowsJoint) && live) {
    const BoneMatrix& joint = gkEff001_linked_joint(linked, w.lkono);
    NJS_VECTOR at;
    njCalcPoint(joint.m, {w.lox, w.loy, w.loz}, at);
    w.px = at.x, w.py = at.y, w.pz = at.z;
  }
  // 3.
  const bool root_ground = w.mode0 == 1 && w.mdlver == 0 && (work.stflg & kMarkGroundFromRoot);
  if (root_ground) gkEff001_linked_joint(linked, 0);
  if (w.mode0 == 1 && w.type == 0) {
    for (std::size_t i = 0; i < kMarkJointListBytes && w.gauge[i] != kMarkJointListEnd; ++i) {
      if (w.gauge[i] >= 0x80) throw std::runtime_error("gkEff001: joint outside linked model window");
      gkEff001_linked_joint(linked, w.gauge[i]);
    }
  }
  // 5. and 6.
  GroundMarkView view{work.flg, work.stflg, work.mdflg, work.ay, 0.0f};
  if (root_ground) view.ground = gkEff001_linked_joint(linked, 0).m[13];
  return gkEff001_place_on_ground(w, view, world.ts_flg, linked, world);
}

bool ground_mark_player(World& world, EffectSprite& w) {
  if (!world.player_asset) return false;
  // 1.
  PlayerView frame;
  world_player_snapshot(world, frame);
  const std::uint32_t live = world.event_vm ? frame.pl_word2 : 1u;
  const std::uint32_t status = frame.pl_word3 + (world.player_hidden ? kMarkPlayerHidden : 0u);
  const auto joint = [&world](std::int32_t node) {
    const EntityMatrix m =
        node < 0 ? EntityMatrix{} : world.entity_matrix(kEntityPlayer, 0, static_cast<std::uint32_t>(node));
    if (!m.valid) throw std::runtime_error("gkEff001: plp->mlwP->owP nicht verfuegbar");
    return m.matrix;
  };
  // 2.
  if ((w.flg & kMarkFollowsJoint) && (live & kMarkOwnerLive)) {
    const BoneMatrix m = joint(w.lkono);
    NJS_VECTOR at;
    njCalcPoint(m.m, {w.lox, w.loy, w.loz}, at);
    w.px = at.x, w.py = at.y, w.pz = at.z;
  }
  // 3.
  const std::int32_t angle = world.player_pose ? static_cast<std::int32_t>(world.player_pose->word & 0xFFFFu) : 0;
  GroundMarkView view{live, status, 0, angle, 0.0f};
  if (w.mode0 == 1 && w.mdlver == 0 && (status & kMarkGroundFromRoot)) view.ground = joint(0).m[13];
  // 4.
  return gkEff001_place_on_player(w, view, world.ts_flg, world);
}

constexpr std::uint32_t kMarkShadowStarted = 0x8000080;
constexpr std::uint32_t kMarkShadowUnlinked = 0x200000;
constexpr std::uint32_t kMarkShadowHidden = 0x1000000;
constexpr std::uint32_t kMarkOwnerHidden = 0x1000008;   // the owner's display word

}  // namespace

void gkEff_E03_Shadow(World& world, std::uint32_t index) {
  EffectSlot& slot = world.eff.at(index);
  EffectSprite& w = slot.sprite;
  slot.slot_bytes[kSlotRanThisTick] = 0;
  if (w.mode0 == 0) {
    w.flg = (w.flg | kMarkShadowStarted) & ~kMarkShadowUnlinked;
    w.lkono = 0;
    w.mode0 = 1;
    return;
  }
  if (w.mode0 != 1) return;
  // A work no actor of the room owns counts as missing.
  if (!w.lkwkp || !ground_mark_owner(world, w.lkwkp)) {
    world.report("gkEff_E03_Shadow: lkwkp fehlt");
    return;
  }
  const ORVEK_ENEMY_WORK& owner = ground_mark_owner(world, w.lkwkp)->enemy_work;
  if (!(owner.flg & kMarkOwnerLive)) {
    w.flg = 0;
    return;
  }
  if ((owner.stflg & kMarkOwnerHidden) || (owner.mdflg & 1)) {
    w.flg |= kMarkShadowHidden;
    return;
  }
  w.flg &= ~kMarkShadowHidden;
  slot.slot_bytes[kSlotRanThisTick] = 1;
}

void gkEff001(World& world, std::uint32_t index) {
  EffectSlot& slot = world.eff.at(index);
  EffectSprite& w = slot.sprite;
  std::uint8_t& shown = slot.slot_bytes[kSlotRanThisTick];
  shown = 0;
  try {
    const bool placed = w.lkwkp == &world.link_anchor ? ground_mark_player(world, w) : ground_mark_actor(world, w);
    shown = placed ? 1 : 0;
  } catch (const std::runtime_error& e) {
    world.report(e.what());
  }
}

}  // namespace orvek
