// What the partner's combat controller is handed: the partner's words it
// exchanges with the combat player, and the callables through which combat
// poses the partner and hands the combat player's motion back to it.
#include <algorithm>

#include "assets/player_asset.h"
#include "world/world.h"

namespace orvek {

namespace {

// The weapon routines keep the body standing: the only move they make of it
// is the push-back slide, which moves the position itself. While they hold
// the partner its probe rests on the body.
constexpr float kStandingLean = 0.0f;

}  // namespace

CombatPartnerHooks World::partner_combat_hooks() {
  CombatPartnerHooks hooks;
  PartnerActor& a = *partner;
  hooks.words[0] = &a.flg;
  hooks.words[1] = &a.env_flags;
  hooks.words[2] = &a.stflg;
  hooks.bank5 = &a.status_flags;
  hooks.weapon_status = &a.weapon_status;
  hooks.set_motion = [this](std::uint32_t motion, std::int32_t frame, std::uint32_t mode, std::uint32_t count,
                            std::int32_t rate) {
    start_partner_motion(motion, frame, mode, static_cast<std::int32_t>(count), rate);
  };
  // The weapon code's node words go to the partner's model controls of the
  // nodes they stand for, then the partner is posed with its overrides.
  hooks.receive_overrides = [this](const ModelNodeOverrides& overrides, const ORVEK_COMBAT_PLAYER& p) {
    PartnerActor& actor = *partner;
    const PlayerAsset& asset = *actor.asset;
    std::vector<std::int32_t>& controls = actor.entity.model_controls;
    const std::size_t count = std::min<std::size_t>(asset.object_slots.size(), kCombatNodes);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t node = asset.object_slots[i];
      if (node >= asset.rest_poses.size()) continue;  // a procedural slot names no node
      if (controls.size() <= node) controls.resize(asset.rest_poses.size(), 0);
      controls[node] = static_cast<std::int32_t>(p.node_flags[i]);
    }
    pose_partner(overrides);
  };
  // The motion the weapon code left the combat player in becomes the
  // partner's own, so that its control takes it up where combat ended.
  hooks.receive_player = [this](const ORVEK_COMBAT_PLAYER& p) {
    PartnerActor& actor = *partner;
    ORVEK_PLAYER_ACTION& act = actor.action;
    act.mtn_no = p.mtn_no;
    act.frm_no = p.frm_no;
    act.mtn_add = p.mtn_add;
    act.hokan_count = p.hokan_count;
    act.hokan_rate = p.hokan_rate;
    act.move_class = kStandingLean;
    actor.mtn_rev = p.mtn_rev;
    actor.mtn_atr = static_cast<std::int32_t>(p.mtn_atr);
  };
  hooks.motion_poses = [this](std::vector<ModelPose>& out) {
    out = partner->entity.node_poses;
    return !out.empty();
  };
  // One matrix per model control, as the combat player numbers its nodes
  // (the hand joints the guns fire from are control numbers).
  hooks.node_matrices = [this](std::vector<BoneMatrix>& out) {
    const std::vector<BoneMatrix>& nodes = partner->entity.node_matrices;
    out.clear();
    for (const std::uint32_t node : partner->asset->object_slots) {
      if (node >= nodes.size()) break;  // the list ends at the first slot the pose lacks
      out.push_back(nodes[node]);
    }
    return !out.empty();
  };
  return hooks;
}

}  // namespace orvek
