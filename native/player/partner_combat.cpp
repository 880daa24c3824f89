// What the partner's combat controller is handed: the partner's words it
// exchanges with the combat player, and the callables through which combat
// poses the partner.
#include "world/world.h"

namespace orvek {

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
  // The combat player's motion and control words come with the weapon code's
  // combat player; until then its hand-overs only carry the override map.
  hooks.receive_overrides = [this](const ModelNodeOverrides& overrides, const ORVEK_COMBAT_PLAYER&) {
    partner_report("partner combat player words: not built yet");
    pose_partner(overrides);
  };
  hooks.receive_player = [this](const ORVEK_COMBAT_PLAYER&) {
    partner_report("partner combat player words: not built yet");
  };
  hooks.motion_poses = [this](std::vector<ModelPose>& out) {
    out = partner->entity.node_poses;
    return !out.empty();
  };
  hooks.node_matrices = [this](std::vector<BoneMatrix>& out) {
    out = partner->entity.node_matrices;
    return !out.empty();
  };
  return hooks;
}

}  // namespace orvek
