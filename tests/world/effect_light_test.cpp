// The matrix a room light of the effect type follows: the effect's own matrix
// for light 0, a node of the effect owner's posed model for the others.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "assets/player_asset.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"
#include "pre_room_world.h"
#include "world/effect_light.h"

namespace {

using orvek::BoneMatrix;
using orvek::EffectLightMatrix;
using orvek::kEntityCharacter;
using orvek::PlayerAsset;
using world_test::PreRoomWorld;

// Diagnostics are compared as whole strings, so a change of wording in the code under test has to
// be repeated here.
const std::string kOwnMatrixText = "gkControlLight: Effekt 136 eigener op->mtx-Schreiber noch nicht publiziert";
const std::string kOutsideText = "gkControlLight: Effekt-mlwP->owP[lkono] ausserhalb des Modells";
const std::string kNoOwnerText = "gkControlLight: Effekt-mlwP->owP[lkono] ohne veroeffentlichten nativen Baumbesitzer";

// A chain of `nodes` nodes: control slot n names node n.
std::shared_ptr<PlayerAsset> chain_model(int nodes) {
  fixtures::MeshModel model;
  for (int i = 0; i < nodes; ++i) {
    fixtures::MeshNode node;
    node.position = {0.0f, 1.0f, 0.0f};
    node.child = i + 1 < nodes ? i + 1 : -1;
    model.nodes.push_back(node);
  }
  fixtures::PlayerRecordLayout layout;
  layout.blocks = {fixtures::mdl_block(model)};
  layout.motions = {fixtures::simple_motion_clip(static_cast<std::uint32_t>(nodes), 2)};
  return std::make_shared<PlayerAsset>(fixtures::player_record(layout), false);
}

// A matrix told apart by its translation x.
BoneMatrix marked(float mark) {
  BoneMatrix m;
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
  m.m[12] = mark;
  return m;
}

void set_slot_matrix(orvek::EffectSlot& slot, std::size_t which, float mark) {
  const BoneMatrix m = marked(mark);
  std::copy(std::begin(m.m), std::end(m.m), slot.matrices[which]);
}

// `count` node matrices marked first_mark + node.
std::vector<BoneMatrix> posed_nodes(int count, float first_mark) {
  // The mark tells both the source and the node: with first_mark 100, a 105 in an answer means
  // entry 5 of that array.
  std::vector<BoneMatrix> nodes;
  for (int i = 0; i < count; ++i) nodes.push_back(marked(first_mark + static_cast<float>(i)));
  return nodes;
}

class EffectLight : public testing::Test {
 protected:
  // Two slots make index 1 the last valid one and 2 the first outside the table. The marks 1 for
  // work and 2 for published leave 0 free to mean an invalid answer in the cases.
  void SetUp() override {
    world->eff.resize(2);
    set_slot_matrix(slot(), orvek::kSlotWorkMatrix, 1.0f);
    set_slot_matrix(slot(), orvek::kSlotPublishedMatrix, 2.0f);
  }
  orvek::EffectSlot& slot() { return world->eff[1]; }
  EffectLightMatrix ask(std::uint32_t light) { return orvek::effect_light_matrix(*world, 1, light); }

  // Slot 1 running, owned by character `index`, part `part`.
  void own_by(std::int32_t index, std::int32_t part = 0) {
    slot().sprite.flg = 1;
    slot().sprite.mlwP = index;
    slot().sprite.k = part;
  }

  PreRoomWorld world;
  // World entities get raw pointers to this model, so the fixture holds a reference that keeps it
  // alive while a test runs.
  std::shared_ptr<PlayerAsset> body = chain_model(6);
};

// The published byte is looked at first and gives mark 2 whatever the effect. Without it, a listed
// id with bit 0 of flg set is refused and reported: flg 3 counts as running, flg 2 does not. The
// remaining cases answer with the work matrix, mark 1.
TEST_F(EffectLight, LightZeroAnswersThePublishedOrTheWorkMatrix) {
  struct Case {
    const char* name;
    std::uint8_t published;
    std::int32_t id;
    std::uint32_t flg;
    float matrix;  // 0: invalid
    bool reported;
  };
  const Case cases[] = {
      {"published wins even for a listed effect", 1, 136, 1, 2.0f, false},
      {"a running listed effect has no matrix", 0, 136, 1, 0.0f, true},
      {"every listed number", 0, 364, 3, 0.0f, true},
      {"a listed effect not running yet uses its work", 0, 136, 2, 1.0f, false},
      {"an unlisted running effect uses its work", 0, 137, 1, 1.0f, false},
      {"published on an unlisted effect", 1, 5, 1, 2.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A text left from an earlier case would make the count wrong for the next one.
    world->diagnostics.clear();
    slot().slot_words[orvek::kSlotPublishedByte] = c.published;
    slot().sprite.id = c.id;
    slot().sprite.flg = c.flg;
    const EffectLightMatrix answer = ask(0);
    EXPECT_EQ(answer.valid, c.matrix != 0.0f);
    if (c.matrix != 0.0f) {
      EXPECT_EQ(answer.matrix.m[12], c.matrix);
    }
    EXPECT_EQ(world->diagnostics.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(*world->diagnostics.begin(), "gkControlLight: Effekt " + std::to_string(c.id) +
                                                 " eigener op->mtx-Schreiber noch nicht publiziert");
    }
  }
}

TEST_F(EffectLight, AListedEffectAskedEveryFrameIsReportedOnce) {
  slot().sprite.id = 136;
  slot().sprite.flg = 1;
  for (int frame = 0; frame < 30; ++frame) EXPECT_EQ(ask(0).valid, 0);
  // The set holds equal texts once, so the text must not vary from frame to frame, say by a frame
  // number.
  EXPECT_EQ(world->diagnostics, (std::set<std::string, std::less<>>{kOwnMatrixText}));
}

TEST_F(EffectLight, ASlotOutsideTheTableThrows) {
  // The slot index is checked whether light 0 or a node is asked for.
  EXPECT_THROW(orvek::effect_light_matrix(*world, 2, 0), std::out_of_range);
  EXPECT_THROW(orvek::effect_light_matrix(*world, 600, 3), std::out_of_range);
}

// The lookup falls through its sources in order: the published model for the owner's index and
// part, the owner's own pose, then another entity with the same index. The test adds and spoils
// them in turn, and the mark shows which one answered.
TEST_F(EffectLight, AnOwnerNodeComesFromTheFirstPublishedPose) {
  own_by(7);
  orvek::WorldEntity& owner = world->entity(kEntityCharacter, 7);
  owner.model = body.get();

  // Only the owner's own pose: node 3 at its matrix base 2.
  owner.model_ready = 1;
  // The entity's matrices start at its base, so node 3 is entry 2 + 3 = 5, mark 105.
  owner.node_base = 2;
  owner.node_matrices = posed_nodes(8, 100.0f);
  EffectLightMatrix answer = ask(3);
  EXPECT_EQ(answer.valid, 1);
  EXPECT_EQ(answer.matrix.m[12], 105.0f);

  // A published model of the owner's part comes first ...
  orvek::PublishedModel& published = world->published_models[{kEntityCharacter, 7, 0}];
  published.model = body.get();
  published.owP = posed_nodes(4, 200.0f);
  answer = ask(3);
  EXPECT_EQ(answer.valid, 1);
  EXPECT_EQ(answer.matrix.m[12], 203.0f);

  // ... unless it holds too few matrices or another model.
  published.owP.resize(3);
  // Node 3 needs four matrices; with three left the published model is passed over, not read
  // beyond its end.
  EXPECT_EQ(ask(3).matrix.m[12], 105.0f);
  published.owP = posed_nodes(4, 200.0f);
  const auto other = chain_model(6);
  // This model is built the same way, so the match has to be by identity and not by content.
  published.model = other.get();
  EXPECT_EQ(ask(3).matrix.m[12], 105.0f);

  // An owner whose pose is not published yields to another entity of its
  // index that shows the model.
  owner.model_ready = 0;
  orvek::WorldEntity& twin = world->entity(orvek::kEntityObject, 7);
  twin.model = body.get();
  twin.model_ready = 1;
  twin.node_matrices = posed_nodes(6, 300.0f);
  answer = ask(3);
  EXPECT_EQ(answer.valid, 1);
  EXPECT_EQ(answer.matrix.m[12], 303.0f);
  EXPECT_TRUE(world->diagnostics.empty());
}

TEST_F(EffectLight, TheCarrierReplacementAndPartChooseTheModel) {
  own_by(4);
  orvek::WorldEntity& owner = world->entity(kEntityCharacter, 4);
  orvek::WorldEntity& carrier = world->entity(kEntityCharacter, 40);
  // The owner's model comes from its carrier, and there the replacement counts before the
  // carrier's own model. Node 2 of the carrier's pose has mark 102.
  owner.model_owner = &carrier;
  const auto original = chain_model(6);
  const auto replacement = chain_model(6);
  carrier.model = original.get();  // shown by nobody once replaced
  carrier.override_asset = replacement.get();
  carrier.model_ready = 1;
  carrier.node_matrices = posed_nodes(6, 100.0f);
  EffectLightMatrix answer = ask(2);
  EXPECT_EQ(answer.valid, 1);
  EXPECT_EQ(answer.matrix.m[12], 102.0f);

  // Part 1 is the replacement's first further body, published under part 1.
  const auto part = chain_model(4);
  replacement->variant_assets.push_back(part);
  own_by(4, 1);
  EXPECT_EQ(ask(2).valid, 0);  // the carrier shows the whole model, not the part
  // The key holds the owner's index 4, not the carrier's 40, together with the part. Three
  // matrices are just enough for node 2.
  orvek::PublishedModel& published = world->published_models[{kEntityCharacter, 4, 1}];
  published.model = part.get();
  published.owP = posed_nodes(3, 400.0f);
  answer = ask(2);
  EXPECT_EQ(answer.valid, 1);
  EXPECT_EQ(answer.matrix.m[12], 402.0f);
  // The one text stems from the failed ask for part 1; the two asks that succeeded added none.
  EXPECT_EQ(world->diagnostics, (std::set<std::string, std::less<>>{kNoOwnerText}));
}

// The cases stop the lookup at successive stages: owner, model, part, control slot, pose. Slots
// run from 0 to 5 for the six nodes, so light 6 is the first outside.
TEST_F(EffectLight, OwnerFailuresAreInvalidAndReportedOnce) {
  struct Case {
    const char* name;
    std::int32_t owner;
    std::int32_t part;
    std::uint32_t light;
    const std::string* text;
  };
  const Case cases[] = {
      {"no owner", -1, 0, 1, &kNoOwnerText},
      {"an owner removed from the room", 9, 0, 1, &kNoOwnerText},
      {"an owner without a model", 5, 0, 1, &kNoOwnerText},
      {"a part beyond the model's parts", 7, 3, 1, &kNoOwnerText},
      {"a light beyond the model's control slots", 7, 0, 6, &kOutsideText},
      {"a model nobody has posed", 7, 0, 1, &kNoOwnerText},
  };
  world->entity(kEntityCharacter, 5);
  world->entity(kEntityCharacter, 7).model = body.get();
  // Counted after owners 5 and 7 are set up, so growth would come from the lookup itself, such as
  // creating the missing 9.
  const std::size_t entity_count = world->entities.size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->diagnostics.clear();
    own_by(c.owner, c.part);
    const orvek::EffectSlot before = slot();
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(ask(c.light).valid, 0);
    EXPECT_EQ(world->diagnostics, (std::set<std::string, std::less<>>{*c.text}));
    EXPECT_EQ(world->entities.size(), entity_count);
    // A failed lookup leaves the effect running and owned, so the same question can be asked again
    // next frame.
    EXPECT_EQ(slot().sprite.flg, before.sprite.flg);
    EXPECT_EQ(slot().sprite.mlwP, before.sprite.mlwP);
  }
}

}  // namespace
