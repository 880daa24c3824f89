// Effect 1, the ground mark (the characters' shadows): each frame it takes
// its place under the joint of the actor or of the player it follows and
// hands the placement to the bridge's ground-mark services. Effect 258, an
// enemy's own shadow, only follows its owner's life and visibility. Effect
// 304 is a shadow spanned between three joints of an actor: it lies along
// the longer of the joints' two axes and eases its size toward their spans.
#include <cmath>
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

// The kind-1 entity whose work the mark follows, and the work whose life and
// display words it reads.
struct MarkOwner {
  WorldEntity* entity = nullptr;
  const ORVEK_ENEMY_WORK* work = nullptr;
  explicit operator bool() const { return entity != nullptr; }
};

MarkOwner ground_mark_owner(World& world, const void* work) {
  MarkOwner owner;
  owner.entity = world.character_of_work(work, &owner.work);
  return owner;
}

bool ground_mark_actor(World& world, EffectSprite& w) {
  // 1.
  const MarkOwner mark_owner = ground_mark_owner(world, w.lkwkp);
  if (!mark_owner) throw std::runtime_error("gkEff001: linked native owner missing");
  const WorldEntity* owner = mark_owner.entity;
  const WorldEntity& model = owner->model_owner ? *owner->model_owner : *owner;
  const LinkedModel linked{model.node_matrices.empty() ? nullptr : &model.node_matrices,
                           static_cast<std::size_t>(owner->node_base < 0 ? 0 : owner->node_base)};
  const ORVEK_ENEMY_WORK& work = *mark_owner.work;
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
constexpr float kMarkRadiansToAngle = 10430.381f;

// Effect 304's owner life and sight, as effect 258's: false once it ended.
bool ground_mark_follow_owner(EffectSlot& slot, const ORVEK_ENEMY_WORK& owner) {
  EffectSprite& w = slot.sprite;
  if (!(owner.flg & kMarkOwnerLive)) {
    w.flg = 0;
    return false;
  }
  if ((owner.stflg & kMarkOwnerHidden) || (owner.mdflg & 1)) {
    w.flg |= kMarkShadowHidden;
    return false;
  }
  w.flg &= ~kMarkShadowHidden;
  slot.slot_bytes[kSlotRanThisTick] = 1;
  return true;
}

float ground_mark_xz_squared(const NJS_VECTOR& a, const NJS_VECTOR& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

}  // namespace

void gkEff304(World& world, std::uint32_t index) {
  EffectSlot& slot = world.eff.at(index);
  EffectSprite& w = slot.sprite;
  // 1.
  slot.slot_bytes[kSlotRanThisTick] = 0;
  const MarkOwner mark_owner = ground_mark_owner(world, w.lkwkp);
  if (!mark_owner) {
    world.report("gkEff304: lkwkp ohne nativen Besitzer");
    return;
  }
  const WorldEntity* owner = mark_owner.entity;
  // 2.
  const WorldEntity& model = owner->model_owner ? *owner->model_owner : *owner;
  NJS_VECTOR joint[3];
  const std::int32_t numbers[3] = {w.ct0, w.ct1, w.ct2};
  for (int i = 0; i < 3; ++i) {
    const std::int64_t node = std::int64_t(owner->node_base) + numbers[i];
    if (numbers[i] < 0 || node < 0 || node >= static_cast<std::int64_t>(model.node_matrices.size())) {
      world.report("gkEff304: owP[obj].mtx ausserhalb des Modells");
      return;
    }
    const float* m = model.node_matrices[static_cast<std::size_t>(node)].m;
    joint[i] = {m[12], m[13], m[14]};
  }
  // 3. The long axis: between the first two joints, or from their midpoint
  // to the third when that reaches further.
  const NJS_VECTOR mid{(joint[0].x + joint[1].x) / 2, (joint[0].y + joint[1].y) / 2, (joint[0].z + joint[1].z) / 2};
  const float m = ground_mark_xz_squared(joint[2], mid), g = ground_mark_xz_squared(joint[1], joint[0]);
  const bool pair = m <= g;
  const NJS_VECTOR from = pair ? joint[1] : mid, to = pair ? joint[0] : joint[2];
  const float v = std::sqrt(pair ? g : m), across = std::sqrt(pair ? m : g);
  // 4.
  const float turn = -std::atan2(to.z - from.z, to.x - from.x) * kMarkRadiansToAngle;
  w.ay = static_cast<std::int32_t>(static_cast<std::int64_t>(turn) & 0xFFFF);
  // 5.
  w.sx = (v + w.vx + w.sx) / 2;
  w.sz = (across + w.vz + w.sz) / 2;
  // 6.
  const NJS_VECTOR c{(from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2};
  const float dx = c.x - w.px, dy = c.y - w.py, dz = c.z - w.pz;
  if (across > std::sqrt(dx * dx + dy * dy + dz * dz)) w.px += dx / 2, w.py += dy / 2, w.pz += dz / 2;
  else w.px = c.x, w.py = c.y, w.pz = c.z;
  // 7.
  if (w.type == 0) w.py = world.ground_position(effect_position(w));
  // 8.
  ground_mark_follow_owner(slot, *mark_owner.work);
}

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
  const MarkOwner owner = ground_mark_owner(world, w.lkwkp);
  if (!owner) {
    world.report("gkEff_E03_Shadow: lkwkp fehlt");
    return;
  }
  ground_mark_follow_owner(slot, *owner.work);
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
