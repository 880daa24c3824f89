/*
 * Hangs a carried model from its holder once per tick. It asks the world for the link, fills a
 * ChainInput from the node data of the player or another character, steps the chain and publishes
 * the posed model as a part of the player. Between ticks the Host keeps the chain state, the last
 * angles and a pending restart. Every early return comes before the chain step, so it publishes
 * nothing and leaves a pending host restart set for a later tick.
 */
#include "runtime/object_link_step.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "assets/matrix.h"
#include "assets/object_tree_posing.h"
#include "assets/player_asset.h"
#include "runtime/host.h"
#include "runtime/room_load.h"
#include "runtime/scene_render.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kLinkObject = 2;      // the room object that is the carried object
constexpr std::uint32_t kLinkNode = 5;        // the only node the chain can hang from
constexpr std::uint32_t kCarriedPart = 4;     // the player's model part that shows it
constexpr std::uint32_t kChainBank = 15;      // interpreter bank whose word 0 bit 0x2 restarts the chain
constexpr std::uint32_t kRestartBit = 0x2;
constexpr std::uint32_t kSwingFlag = 0x100;   // a character's tree flag handed to the chain
constexpr std::int32_t kRestartableChain = 1;

void report_to_world(void* context, const char* text) { static_cast<World*>(context)->report(text); }

}  // namespace

const PlayerAsset* linked_object_asset(const Host& host) {
  if (!host.player_asset) return nullptr;
  // The mask folds the option into 0..3: models 10, 13 and 14 give 0, 3 and 0 and can carry the
  // object, while 11 and 12 give 1 and 2 and get null.
  const std::uint32_t character = static_cast<std::uint32_t>(host.options.player - 2) & 3u;
  if (character != 0 && character != 3) return nullptr;
  const auto& list = host.player_asset->attachments;
  return list.empty() ? nullptr : list.front().get();
}

void object_link_step(Host& host) {
  const PlayerAsset* object = linked_object_asset(host);
  World* world = host.world.get();
  if (!object || !world) return;

  const FollowTarget link = world->camera_follow_target(kLinkObject, object_link_body_offset(host.options.player));
  host.link_listed = link.enabled;
  if (!link.enabled) return;
  // Refreshed only while the link is enabled; otherwise it keeps the value of an earlier tick,
  // unlike link_listed.
  host.link_visible = link.shown;
  if (!link.linked) return;
  // The player branch reads the matrix of kLinkNode and not of link.node, so any other node has to
  // stop here or the chain would hang from the wrong place.
  if (link.node != kLinkNode) {
    world->report("obwp[2] lkono != 5: gkObjClpn liest owP[lkono] und owP[5] getrennt");
    return;
  }

  ChainInput input;
  bool restart = false;
  if (link.kind == kEntityPlayer) {
    if (host.node_matrices.size() <= kLinkNode) return;
    std::copy(std::begin(host.node_matrices[kLinkNode].m), std::end(host.node_matrices[kLinkNode].m), input.matrix);
    std::copy(host.head_look.begin(), host.head_look.end(), input.head_look);
    input.angles[1] = spawn_angle(host.player_spawn);
    // The bit is taken only for chain kind 1 and stays set for other kinds. Clearing it makes one
    // request cause one restart instead of one per tick.
    if (EventVm* vm = host.event_vm.get(); vm && (vm->flags.word0(kChainBank) & kRestartBit) &&
                                           host.chain_kind == kRestartableChain) {
      vm->flags.word0(kChainBank) &= ~kRestartBit;
      restart = true;
    }
  } else if (link.kind == kEntityCharacter) {
    const EntityNodePositions tree = world->entity_node_positions(link.index);
    if (!tree.valid) {
      world->report("obwp[2] an Gegnerwork ohne nativen Objektbaum (gkObjClpn pp)");
      return;
    }
    std::copy(std::begin(tree.matrix), std::end(tree.matrix), input.matrix);
    std::copy(std::begin(tree.floats), std::end(tree.floats), input.tree);
    input.flag = tree.flags & kSwingFlag;
    // Same exchange as for the player, but tree is a local copy, so the bit has to be cleared
    // through the world.
    if ((tree.flags & kRestartBit) && host.chain_kind == kRestartableChain) {
      world->clear_entity_flags(link.index, kRestartBit);
      restart = true;
    }
  } else {
    world->report("obwp[2] an Objekt/Item gelinkt ohne gkObjClpn-Besitzer");
    return;
  }

  input.offset[0] = link.offset.x;
  input.offset[1] = link.offset.y;
  input.offset[2] = link.offset.z;
  input.restart = restart || host.chain_restart;
  host.chain_restart = false;
  input.context = world;
  input.report = report_to_world;
  ChainOutput output;
  // When the step returns false, the angles of an earlier tick stay and are still laid over the
  // pose below.
  if (chain_work_step(host.chain, host.chain_kind, input, output)) {
    host.chain_angles.clear();
    for (const auto& pair : output.angles) host.chain_angles.emplace_back(pair[0], pair[1]);
  }

  // The rest pose with each chain link's two angles laid over its node.
  std::vector<ModelPose> posed = object->rest_poses;
  // The two lengths may differ: with 5 poses and 3 angle pairs, poses 0 to 2 are changed and 3 and
  // 4 keep their rest angles. Only the copy is written, never the shared asset.
  const std::size_t links = std::min(posed.size(), host.chain_angles.size());
  for (std::size_t i = 0; i < links; ++i) {
    posed[i].angle[0] = host.chain_angles[i].first;
    posed[i].angle[1] = host.chain_angles[i].second;
  }

  njCalcPoint(input.matrix, link.offset, host.linked_point);
  // The base carries just the position of the hanging point; the holder's rotation is not in it.
  float base[16];
  matrix_unit(base);
  matrix_translate(base, host.linked_point.x, host.linked_point.y, host.linked_point.z);
  world->publish_model(kEntityPlayer, 0, kCarriedPart, object, posed, object_tree_poses(*object, posed, base, {}, {}),
                       object->node_eval_flags());
}

}  // namespace orvek
