// The first character's body of the sample disc carries its four-node chain:
// in ticks of a game in the sample tree's RM_0010, with room object 2 hung
// from the body's node 5 and the link switched on, the tick's object link
// step swings the chain and draws the body's chain model with its angles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/player_loader.h"
#include "fixtures/expect.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_chain.h"
#include "fixtures/sample_players.h"
#include "host_support.h"
#include "runtime/game_tick.h"
#include "runtime/object_link_step.h"
#include "runtime/room_load.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kStartRoom = 1;  // RM_0010

TEST(CarriedChain, TheSampleBodysChainSwingsInTheTick) {
  fixtures::TempDir dir;
  std::string name = room_file_name(kStartRoom);
  name.replace(name.size() - 3, 3, "RDT");
  fixtures::write_file(dir / "rooms" / name, fixtures::export_sample().rooms.at(kStartRoom));
  std::vector<fixtures::Bytes> members;
  fixtures::add_sample_players(members);

  auto host = hosttest::records_host();
  Host& h = *host;
  h.options.data = dir.path();
  h.options.player = static_cast<std::int32_t>(fixtures::kSampleChainMember);
  h.room_source = open_room_source(dir.path());
  h.main_menu->screen = kGameStateRunning;
  h.room_index = kStartRoom;
  h.player_asset = make_shared_player_asset(members.at(fixtures::kSampleChainMember));
  load_room(h, 0);

  // The body's first attachment is the chain (the parasite egg's models
  // follow it), and the room gave the chain its kind.
  const PlayerAsset* chain = linked_object_asset(h);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->rest_poses.size(), fixtures::kSampleChainNodes);
  EXPECT_EQ(h.player_asset->attachments.size(), 7u);
  EXPECT_EQ(h.player_asset->attachments.front()->rest_poses.size(), fixtures::kSampleChainNodes);
  EXPECT_EQ(h.chain_kind, 1);
  EXPECT_EQ(h.chain.state, 0);

  h.world->camera_follow_flags = 0x1 | 0x4;
  WorldEntity& object = h.world->entity(kEntityObject, 2);
  object.linked = 1;
  object.parent_kind = 0;
  object.parent_index = 0;
  object.parent_node = 5;
  object.parent_offset = {0.0f, 1.5869f, 0.7747f};

  for (int tick = 0; tick < 12; ++tick) game_tick(h);

  EXPECT_EQ(h.chain.state, 1);
  EXPECT_NE(h.chain.flags & 0x1000u, 0u);
  ASSERT_EQ(h.chain_angles.size(), fixtures::kSampleChainNodes);
  // A resting anchor lets the links hang: each pitches down, none is level.
  for (const auto& [pitch, yaw] : h.chain_angles) EXPECT_NE(pitch, 0);
  EXPECT_FLOAT_EQ(h.chain.drop, -0.5f);

  const auto it = h.world->published_models.find(PublishedModelKey{kEntityPlayer, 0, 4});
  ASSERT_NE(it, h.world->published_models.end());
  const PublishedModel& drawn = it->second;
  EXPECT_EQ(drawn.model, chain);
  ASSERT_EQ(drawn.objP.size(), fixtures::kSampleChainNodes);
  for (std::size_t i = 0; i < drawn.objP.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn.objP[i].angle[0], h.chain_angles[i].first);
    EXPECT_EQ(drawn.objP[i].angle[1], h.chain_angles[i].second);
  }
  // The chain's first node sits at the linked point on the body.
  EXPECT_FLOAT_EQ(drawn.owP.at(0).m[12], h.linked_point.x);
  EXPECT_FLOAT_EQ(drawn.owP.at(0).m[13], h.linked_point.y);
  EXPECT_FLOAT_EQ(drawn.owP.at(0).m[14], h.linked_point.z);
  for (const char* text : {"obwp[2] lkono != 5: gkObjClpn liest owP[lkono] und owP[5] getrennt",
                           "obwp[2] an Objekt/Item gelinkt ohne gkObjClpn-Besitzer"})
    EXPECT_FALSE(h.world->diagnostics.contains(text));
}

}  // namespace
