// Room effects: slots and entities from the effect table, the texture-table
// entries they take, their links, and the common effect file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "effects/effect_ids.h"
#include "effects/effect_particles.h"
#include "fixtures/export_sample.h"
#include "fixtures/expect.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/shadow_model.h"
#include "fixtures/tim2.h"
#include "world_room_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ActorRow;
using fixtures::ByteWriter;
using fixtures::RoomEffectRecord;
using fixtures::RoomFileBuilder;
using world_test::build_error;
using world_test::build_world;
using world_test::Bytes;
using world_test::Host;
using world_test::test_room;

// A bundle of n 4 x 4 pictures.
Bytes bundle_of(std::uint32_t n) {
  Bytes one = fixtures::texture_bundle();
  const Bytes end = fixtures::stage_bundle_end();
  one.resize(one.size() - end.size());
  ByteWriter w;
  for (std::uint32_t k = 0; k < n; ++k) w.raw(one);
  w.raw(end);
  return w.take();
}

struct EffectRoom {
  std::vector<RoomEffectRecord> effects;
  std::vector<ActorRow> npcs, objects, items;
  std::vector<Bytes> models;    // after the room's entry
  std::vector<Bytes> bundles;   // after the room's entry
};

Bytes effect_room(const EffectRoom& d, std::vector<std::uint32_t>* bundles = nullptr) {
  return test_room([&d, bundles](RoomFileBuilder& r) {
    const auto table = [&](int section, const Bytes& bytes, std::size_t count) {
      if (count) r.header_section(section, r.append(bytes, 4), static_cast<std::uint32_t>(count));
    };
    table(fixtures::kRoomNpcSection, fixtures::actor_rows(d.npcs), d.npcs.size());
    table(fixtures::kRoomObjectSection, fixtures::actor_rows(d.objects), d.objects.size());
    table(fixtures::kRoomItemSection, fixtures::actor_rows(d.items), d.items.size());
    table(fixtures::kRoomEffectSection, fixtures::room_effect_records(d.effects), d.effects.size());
    for (const Bytes& m : d.models) r.model_entries.push_back(r.append(m, 16));
    for (const Bytes& b : d.bundles) r.texture_entries.push_back(b.empty() ? 0 : r.append(b, 32));
    if (bundles) *bundles = r.texture_entries;
  });
}

RoomEffectRecord fx(std::uint16_t id, std::uint16_t type = 0, std::uint32_t lkflg = 0, std::uint32_t lkno = 0,
                    std::uint32_t lkono = 0) {
  RoomEffectRecord e;
  e.id = id;
  e.type = type;
  e.lkflg = lkflg;
  e.lkno = lkno;
  e.lkono = lkono;
  return e;
}

TEST(EffectIds, RoomEffectIdsAndGroupRanges) {
  const std::vector<std::pair<std::uint32_t, bool>> ids = {
      {29, false}, {30, true},   {36, true},   {37, false},  {38, true},   {44, true},  {45, false},
      {49, false}, {50, true},   {83, true},   {84, false},  {85, true},   {86, false}, {89, false},
      {90, true},  {99, true},   {100, false}, {399, false}, {400, true},  {431, true}, {432, false},
      {439, false}, {440, true}, {441, true},  {442, false}};
  for (const auto& [id, room] : ids) EXPECT_EQ(orvek::is_room_effect_id(id), room) << id;
  const auto& ranges = orvek::effect_model_group_ranges();
  EXPECT_EQ(ranges[0], (std::pair<std::uint32_t, std::uint32_t>{0, 9}));
  EXPECT_EQ(ranges[3], (std::pair<std::uint32_t, std::uint32_t>{11, 4}));
  EXPECT_EQ(ranges[11], (std::pair<std::uint32_t, std::uint32_t>{31, 5}));
  EXPECT_EQ(ranges[17], (std::pair<std::uint32_t, std::uint32_t>{36, 2}));
  EXPECT_EQ(ranges[19], (std::pair<std::uint32_t, std::uint32_t>{39, 1}));
}

TEST(EffectIds, CommonChainEndsAtTheBundle) {
  ByteWriter w;
  for (std::uint32_t length : {3u, 0u, 5u, 1u}) w.u32(length).zeros(length);
  w.u32(0x80000000u).pad_to(64);
  const Bytes file = w.take();
  // 4 + 3 + 4 + 4 + 5 + 4 + 1 = 25; + 4 = 29, rounded up to 32.
  EXPECT_EQ(orvek::common_effect_model_chain_end(orvek::AssetView(file)), 32);
  EXPECT_EQ(orvek::common_effect_model_chain_end(orvek::AssetView()), -1);
  Bytes marked = file;
  marked[3] = 0x80;  // the first length has its top bit set
  EXPECT_EQ(fixtures::error_of([&] { orvek::common_effect_model_chain_end(orvek::AssetView(marked)); }),
            "common effect model chain ends before ef_info");
  const Bytes short_file(file.begin(), file.begin() + 20);
  EXPECT_THROW(orvek::common_effect_model_chain_end(orvek::AssetView(short_file)), std::runtime_error);
}

TEST(RoomEffects, RecordsBecomeSlotsAndEntities) {
  RoomEffectRecord e = fx(120, 7, 0, 0, 4);
  e.flg = 0x181;
  e.x = 1;
  e.y = 2;
  e.z = 3;
  e.sx = 0.5f;
  e.sy = 2;
  e.sz = 3;
  e.angle_y = 0x4000;
  e.angle_x = 0x100;
  e.lx = 9;
  EffectRoom d;
  d.effects = {e, fx(121)};
  Host host;
  const auto w = build_world(host, effect_room(d));
  ASSERT_EQ(w->eff.size(), 3u);  // the permanent linked effect follows the room's
  EXPECT_EQ(w->eff[2].sprite.id, 1);
  EXPECT_EQ(w->eff.capacity(), orvek::kEffectSlots);
  const orvek::EffectSlot& s = w->eff[0];
  EXPECT_EQ(s.sprite.id, 120);
  EXPECT_EQ(s.sprite.type, 7);
  EXPECT_EQ(s.sprite.flg, 0x101u);  // lkflg 0 clears the link bit
  EXPECT_EQ(s.sprite.pz, 3.0f);
  EXPECT_EQ(s.sprite.sx, 0.5f);
  EXPECT_EQ(s.sprite.bsy, 2.0f);
  EXPECT_EQ(s.slot_scale[2], 3.0f);
  EXPECT_EQ(s.sprite.ax, 0x100);
  EXPECT_EQ(s.sprite.ay, 0x4000);
  EXPECT_EQ(s.sprite.lkono, 4);  // unlinked: the record's owner node
  EXPECT_EQ(s.link_offset[0], 9.0f);
  const orvek::WorldEntity& entity = *w->find_entity(orvek::kEntityEffect, 0);
  EXPECT_EQ(entity.identity, 120);
  EXPECT_EQ(entity.variant, 7);
  EXPECT_EQ(entity.angle[0], 0x100);
  EXPECT_EQ(entity.angle[1], 0x4000);
  EXPECT_EQ(entity.position.y, 2.0f);
  EXPECT_EQ(w->efid, (std::vector<std::uint32_t>{0, 1}));

  // 512 records are a room; 513 are refused.
  EffectRoom full;
  full.effects.assign(512, fx(120));
  Host host2;
  EXPECT_EQ(build_world(host2, effect_room(full))->eff.size(), 512u);
  full.effects.push_back(fx(120));
  EXPECT_EQ(build_error(effect_room(full)), "too many original room effects");
}

TEST(RoomEffects, TextureEntriesFollowTheIds) {
  // Entries in table order: 50 (its second record takes none), 37 (taken,
  // not decoded), 86 (decoded: an effect of id 20 has type 86), 31; 100 and
  // 20 take none.
  EffectRoom d;
  d.effects = {fx(50), fx(100), fx(37), fx(50), fx(86), fx(20, 86), fx(31)};
  d.bundles = {bundle_of(2), bundle_of(1), bundle_of(3), bundle_of(4)};
  Host host;
  const auto w = build_world(host, effect_room(d));
  std::map<std::uint32_t, std::size_t> keys;
  for (const auto& [key, textures] : w->effect_textures) keys[key] = textures.size();
  EXPECT_EQ(keys, (std::map<std::uint32_t, std::size_t>{{31, 4}, {50, 2}, {86, 3}}));

  // 37 decodes its entry when an effect of id 20 has type 37, 86 does not
  // without one.
  EffectRoom other;
  other.effects = {fx(37), fx(86), fx(20, 37)};
  other.bundles = {bundle_of(2), Bytes{}};
  Host host2;
  const auto w2 = build_world(host2, effect_room(other));
  ASSERT_EQ(w2->effect_textures.size(), 1u);
  EXPECT_EQ(w2->effect_textures.at(37).size(), 2u);
}

TEST(RoomEffects, LinksFollowTheirOwners) {
  EffectRoom d;
  // Six object rows (4 built with flag bit 0, the link target; 5 without
  // it), no characters, one item.
  ActorRow linked_object;
  linked_object.identity = 700;
  ActorRow unflagged = linked_object;
  unflagged.flags = 0x10;
  d.objects = {ActorRow{}, ActorRow{}, ActorRow{}, ActorRow{}, linked_object, unflagged};
  ActorRow item;
  item.identity = 35;
  d.items = {item};
  d.models = {world_test::quad_model(false), world_test::quad_model(false), world_test::quad_model(false)};
  d.effects = {
      fx(120, 0, 1, 7, 3),   // the player, whatever lkno says
      fx(120, 0, 3, 4, 0),   // object 4, node 0 of its one node
      fx(120, 0, 3, 4, 5),   // object 4, node 5 beyond its node: 0
      fx(120, 0, 3, 9, 0),   // object 9 of 6: object 0, which was never built
      fx(120, 0, 3, 5, 0),   // object 5: flag bit 0 clear
      fx(120, 0, 4, 0, 2),   // item 0, node 2 beyond its one node: 0
      fx(120, 0, 2, 0, 0),   // NPC 0: no such character
      fx(120, 0, 5, 1, 0),   // another room effect
      fx(120, 0, 5, 99, 0),  // another one, past the table
      fx(120, 0, 0, 3, 6),   // none
  };
  d.effects[1].lx = 1.5f;
  Host host;
  const auto w = build_world(host, effect_room(d));
  struct Expected {
    std::uint32_t flg;
    std::int32_t lkono, kind, index;
    std::uint32_t lkflg, lkno;
  };
  const Expected expected[] = {
      {0x81, 3, 0, 0, 1, 0}, {0x81, 0, 2, 4, 3, 4}, {0x81, 0, 2, 4, 3, 4}, {0x01, 0, -1, 0, 3, 0},
      {0x01, 0, -1, 0, 3, 5}, {0x81, 0, 3, 0, 4, 0}, {0x01, 0, -1, 0, 2, 0}, {0x01, 0, -1, 0, 0, 1},
      {0x01, 0, -1, 0, 0, 99}, {0x01, 6, -1, 0, 0, 3}};
  ASSERT_EQ(w->eff.size(), std::size(expected) + 1);  // and the permanent linked effect
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const orvek::EffectSlot& s = w->eff[i];
    EXPECT_EQ(s.sprite.flg, expected[i].flg) << i;
    EXPECT_EQ(s.sprite.lkono, expected[i].lkono) << i;
    EXPECT_EQ(s.sprite.link_kind, expected[i].kind) << i;
    EXPECT_EQ(s.sprite.link_index, expected[i].index) << i;
    EXPECT_EQ(s.lkflg, expected[i].lkflg) << i;
    EXPECT_EQ(s.lkno, expected[i].lkno) << i;
  }
  EXPECT_EQ(w->eff[1].sprite.lox, 1.5f);
  // The pairs as the table gives them, lkno past its table replaced by 0.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> links = {
      {1, 0}, {3, 4}, {3, 4}, {3, 0}, {3, 5}, {4, 0}, {2, 0}, {5, 1}, {5, 0}, {0, 3}};
  ASSERT_EQ(w->effect_links.size(), links.size());
  for (std::size_t i = 0; i < links.size(); ++i) {
    EXPECT_EQ(w->effect_links[i].lkflg, links[i].first) << i;
    EXPECT_EQ(w->effect_links[i].lkno, links[i].second) << i;
  }
  // Two effects linked to other effects leave one diagnostic.
  const std::set<std::string> diagnostics = world_test::room_diagnostics(*w);
  EXPECT_EQ(diagnostics.size(), 1u) << testing::PrintToString(diagnostics);
  EXPECT_EQ(diagnostics.count("gkSetEffectLink: lkflg 5 (eff[efid[lkno]]) has no native owner"), 1u);
}

// A data root whose SYSTEM member 0001 is `file`.
void write_common(const fs::path& root, const Bytes& file) {
  fixtures::write_file(root / "archives/SYSTEM/0001.bin", file);
}

TEST(RoomEffects, CommonEffectFileAddsGroupsTexturesShadowsAndKeys) {
  fixtures::TempDir data;
  std::vector<fixtures::BundleImage> pictures;
  for (std::uint16_t k = 0; k < 12; ++k) pictures.push_back(fixtures::pattern_image(2, 2, k));
  write_common(data.path(), fixtures::common_effect_file(fixtures::sample_common_effect_groups(), pictures));
  EffectRoom d;
  d.effects = {fx(31)};
  d.bundles = {bundle_of(3)};
  Host host;
  const auto w = build_world(host, effect_room(d), data.path());
  const auto groups = fixtures::sample_common_effect_groups();
  for (std::size_t g = 0; g < 4; ++g) EXPECT_EQ(w->common_effect_groups[g], groups[g]) << g;
  EXPECT_EQ(w->common_effect_textures.size(), 12u);
  EXPECT_EQ(w->common_shadow_models.size(), 3u);
  std::map<std::uint32_t, std::size_t> keys;
  for (const auto& [key, textures] : w->effect_textures) keys[key] = textures.size();
  // Groups 0 (9 textures from 0) and 2 (2 from 9) fit into 12; group 3 (4
  // from 11) does not. 31 keeps its own; 33, 34 and 36 lie beyond the 12.
  EXPECT_EQ(keys, (std::map<std::uint32_t, std::size_t>{{0, 9}, {2, 2}, {31, 3}, {449, 5}}));
  EXPECT_EQ(w->effect_textures.at(2)[0].pixels, w->common_effect_textures[9].pixels);
}

TEST(RoomEffects, CommonEffectFileIsOptionalButItsFailuresAreNot) {
  EffectRoom d;
  d.effects = {fx(120)};
  const Bytes room = effect_room(d);
  // Missing, a directory, or no data root: built without common assets.
  fixtures::TempDir missing;
  fixtures::TempDir directory;
  fs::create_directories(directory / "archives/SYSTEM/0001.bin");
  for (const fs::path& root : {missing.path(), directory.path(), fs::path()}) {
    Host host;
    const auto w = build_world(host, room, root);
    EXPECT_TRUE(w->common_effect_textures.empty()) << root;
    EXPECT_TRUE(w->common_effect_groups[0].empty()) << root;
  }
  // An empty file is skipped as well.
  fixtures::TempDir empty;
  write_common(empty.path(), {});
  Host host;
  EXPECT_TRUE(build_world(host, room, empty.path())->common_shadow_models.empty());

  // A status that fails otherwise is the file-system error of "status".
  fixtures::TempDir loop;
  fs::create_directories(loop / "archives/SYSTEM");
  fs::create_symlink("0001.bin", loop / "archives/SYSTEM/0001.bin");
  try {
    build_error(room, loop.path());
    Host h;
    build_world(h, room, loop.path());
    ADD_FAILURE() << "a looping link was read";
  } catch (const fs::filesystem_error& e) {
    EXPECT_NE(std::string(e.what()).find("status"), std::string::npos) << e.what();
    EXPECT_EQ(e.path1(), loop / "archives/SYSTEM/0001.bin");
  }
  // A broken chain or a group past the end refuse the room.
  fixtures::TempDir broken;
  ByteWriter w;
  w.u32(4).zeros(4).u32(0x80000000u);
  write_common(broken.path(), w.take());
  EXPECT_EQ(build_error(room, broken.path()), "common effect model chain ends before ef_info");
}

TEST(ParticlePool, OwnerCallbacksResetAndClearing) {
  auto pool = orvek::make_effect_particles();
  EXPECT_EQ(pool->live_count(), 0u);
  EXPECT_FALSE(pool->owner_callbacks_bound());
  EXPECT_EQ(fixtures::error_of([&] { pool->bind_owner_callbacks({}, [](std::uint32_t, std::uint32_t, std::uint32_t) {}); }),
            "particle pool requires both owner callbacks");
  EXPECT_EQ(fixtures::error_of([&] { pool->bind_owner_callbacks([](std::uint32_t) { return 0u; }, {}); }),
            "particle pool requires both owner callbacks");
  std::vector<std::uint32_t> freed;
  pool->bind_owner_callbacks([](std::uint32_t) { return 0u; },
                             [&](std::uint32_t index, std::uint32_t state, std::uint32_t id) {
                               if (state == 0 && id == 0) freed.push_back(index);
                             });
  EXPECT_TRUE(pool->owner_callbacks_bound());
  orvek::gkClrEff_WN(*pool, 511);
  EXPECT_EQ(freed, (std::vector<std::uint32_t>{511}));
  EXPECT_EQ(fixtures::error_of([&] { orvek::gkClrEff_WN(*pool, 512); }), "gkClrEff_WN outside eff[512]");
  pool->reset();
  EXPECT_EQ(pool->particle(0).companion[1], -1);
  EXPECT_EQ(pool->blood_pool(511).companion, -1);
  EXPECT_TRUE(pool->owner_callbacks_bound());
}

}  // namespace
