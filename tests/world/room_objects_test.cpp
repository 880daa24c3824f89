// Room object routines: the common gate, the diagnostics of each routine,
// the draw classes, and the guards against bad models and degenerate paths.
// Their arithmetic is cross-checked against numpy (room_objects_crosscheck.py).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "events/event_vm.h"
#include "fixtures/chunk_model.h"
#include "fixtures/event_script.h"
#include "menus/item_work.h"
#include "menus/message_window.h"
#include "world/room_objects.h"
#include "world_room_support.h"

namespace {

using fixtures::ActorRow;
using fixtures::ByteWriter;
using fixtures::RoomFileBuilder;
using orvek::kEntityObject;
using orvek::World;
using orvek::WorldEntity;
using world_test::Bytes;
using world_test::Host;

// One object with one quad strip whose polygon list starts with `first`.
Bytes object_model(const Bytes& first) {
  fixtures::MdlObject object;
  object.model = 0;
  fixtures::ChunkModelData model;
  ByteWriter v;
  fixtures::vertex_chunk(v, 34, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  fixtures::vertex_list_end(v);
  model.vertex_list = v.take();
  ByteWriter p;
  p.raw(first);
  fixtures::poly_strips(p, 65, 0, {fixtures::strip_run(0, 4)});
  fixtures::poly_end(p);
  model.polygon_list = p.take();
  return fixtures::build_chunk_mdl({object}, {model}).bytes;
}

Bytes material(int type, std::uint32_t diffuse = 0x80C0C0C0u) {
  ByteWriter w;
  fixtures::poly_material(w, type, 4, 5, diffuse, 0x203040);
  return w.take();
}

// Rooms of objects 4, 5, ... (rows 0 to 3 are the room's) with the given
// models (empty: no model), an event interpreter and the host's records.
struct Objects {
  orvek::ItemWork game;
  orvek::MessageWindow window;
  std::unique_ptr<orvek::EventVm> vm;
  Host host;
  Bytes room;
  std::unique_ptr<World> world;

  Objects(const std::vector<ActorRow>& rows, const std::vector<Bytes>& models, bool with_vm = true,
          std::size_t spawns = 1) {
    fixtures::RoomDesc desc;
    desc.cameras.push_back(fixtures::RoomCamera{});
    for (std::size_t k = 0; k < spawns; ++k) desc.spawns.push_back({float(k), 0, 0, 0});
    desc.model = world_test::quad_model();
    desc.add_sections = [&](RoomFileBuilder& r) {
      std::vector<ActorRow> all(4);
      all.insert(all.end(), rows.begin(), rows.end());
      r.header_section(fixtures::kRoomObjectSection, r.append(fixtures::actor_rows(all), 4),
                       static_cast<std::uint32_t>(all.size()));
      for (const Bytes& m : models) r.model_entries.push_back(m.empty() ? 0 : r.append(m, 16));
      // A texture entry for every model that may take one.
      for (std::size_t k = 0; k < models.size(); ++k)
        r.texture_entries.push_back(r.append(fixtures::empty_texture_bundle(), 32));
    };
    room = fixtures::build_room_file(desc).bytes;
    world = world_test::build_world(host, room);
    if (with_vm) {
      vm = std::make_unique<orvek::EventVm>(fixtures::event_room(fixtures::EventRoomDesc{}), &game, &window);
      world->event_vm = vm.get();
    }
  }
  WorldEntity& object(std::uint32_t index = 4) { return *world->find_entity(kEntityObject, index); }
  bool reported(const std::string& text) const { return world->diagnostics.count(text) != 0; }
};

ActorRow routine(std::uint16_t number, std::int16_t aspd = 0, std::uint16_t identity = 500) {
  ActorRow row;
  row.identity = identity;
  row.variant = number;
  row.aspd = aspd;
  return row;
}

TEST(RoomObjects, TheCommonGateDecidesWhoRuns) {
  struct Case {
    const char* name;
    std::function<void(Objects&)> set;
    bool spins;
    std::int32_t draw_class;
  };
  const std::vector<Case> cases = {
      {"running", [](Objects&) {}, true, 1},
      {"passes off (sp_flags without 4)", [](Objects& o) { o.world->sp_flags = ~4; }, false, 7},  // left as it was
      {"cb_flg 0x40000000: only objects 0 to 3", [](Objects& o) { o.vm->flags.word0(10) = 0x40000000; }, false, 0},
      {"cb_flg substitute without an interpreter",
       [](Objects& o) {
         o.world->event_vm = nullptr;
         o.world->flag_substitutes.bank10 = 0x40000000;
       },
       false, 0},
      {"hidden", [](Objects& o) { o.object().hidden = 1; }, false, 0},
      {"hidden, shown by the switch",
       [](Objects& o) {
         o.object().hidden = 1;
         o.world->show_hidden_objects = 1;
       },
       true, 1},
      {"inactive", [](Objects& o) { o.object().inactive = 1; }, false, 0},
      {"flag bit 0 clear", [](Objects& o) { o.object().object_flags = 0x10; }, false, 0},
      {"linked to a hidden parent",
       [](Objects& o) {
         WorldEntity& parent = o.world->entity(kEntityObject, 9);
         parent.hidden = 1;
         o.object().linked = 1;
         o.object().parent_kind = kEntityObject;
         o.object().parent_index = 9;
       },
       false, 0},
  };
  for (const Case& c : cases) {
    Objects o({routine(2, 4)}, {world_test::quad_model()});
    o.object().draw_class = 7;
    c.set(o);
    o.world->control_turning_objects();
    o.world->control_object_fades();
    EXPECT_EQ(o.object().angle[1], c.spins ? 364 : 0) << c.name;
    EXPECT_EQ(o.object().draw_class, c.draw_class) << c.name;
  }
}

TEST(RoomObjects, DrawClassesFollowIdentityAndTsFlg) {
  Objects o({routine(5, 1), routine(5, 0), routine(5, 2), routine(2, 0, 1210), routine(2, 0, 1209), routine(5, 3)},
            {world_test::quad_model(), world_test::quad_model(), world_test::quad_model(), world_test::quad_model(),
             world_test::quad_model(), Bytes{}});
  // Built with every ts_flg bit: the construction already ran the pass.
  const std::int32_t classes[] = {3, 1, 3, 2, 2, 0};
  const std::int32_t orders[] = {0, 0, 1, 0, 0, 0};
  for (std::uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(o.object(4 + i).draw_class, classes[i]) << i;
    EXPECT_EQ(o.object(4 + i).draw_order, orders[i]) << i;
  }
  o.world->ts_flg = 0x1;  // room models from 1210 only; no class 1 or 3
  o.world->control_object_fades();
  const std::int32_t only_high[] = {0, 0, 0, 2, 0, 0};
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(o.object(4 + i).draw_class, only_high[i]) << i;
  o.world->ts_flg = 0x2;
  o.world->control_object_fades();
  EXPECT_EQ(o.object(7).draw_class, 0);
  EXPECT_EQ(o.object(8).draw_class, 2);
}

TEST(RoomObjects, TextureScrollNeedsAnInterpreterAFlagAndAPlainModel) {
  Objects without({routine(10)}, {world_test::quad_model()}, false);
  gkObj010(*without.world);
  EXPECT_TRUE(without.reported("gkObj010: rm_flg ohne EventVm"));

  Objects o({routine(10), routine(10), routine(10)}, {world_test::quad_model(), Bytes{}, object_model({})});
  gkObj010(*o.world);  // rm_flg clear: nothing
  EXPECT_EQ(o.world->room_bytes, o.room);
  o.vm->flags.word0(4) |= 1;
  gkObj010(*o.world);
  EXPECT_EQ(orvek::object_work(o.object(4)).uv_scroll, 32);
  EXPECT_EQ(o.world->room_bytes_changed, 1);
  EXPECT_NE(o.world->room_bytes, o.room);  // the World's copy changed, the room file did not
  EXPECT_TRUE(o.reported("gkObj010: objP[0].model ohne Chunkbesitzer"));  // object 5 has no model
  EXPECT_EQ(orvek::object_work(o.object(6)).uv_scroll, 32);
}

TEST(RoomObjects, WindMaterialsWriteOnlyInsideTheFirstMaterialChunk) {
  // Object 4: material 19 (colours at 4 and 8); object 5: material 17
  // (one colour; byte 11 belongs to the next chunk); object 6: a texture
  // chunk first.
  ByteWriter texture_first;
  fixtures::poly_texture(texture_first, 0);
  Objects o({routine(4), routine(4), routine(4), routine(4)},
            {object_model(material(19)), object_model(material(17)), object_model(texture_first.take()), Bytes{}});
  o.object(4).position = {5, 6, 7};
  o.world->control_turning_objects();
  EXPECT_EQ(o.object(4).position.x, 0.0f);  // the first run puts the object at the origin
  EXPECT_EQ(orvek::object_work(o.object(4)).wind_started, 1);
  const auto list_of = [&](std::uint32_t index) {
    const orvek::AssetView view(o.world->room_bytes);
    const std::uint64_t model = o.world->room_actors.at(index - 4).model_offset;
    const std::uint64_t base = model + view.u16(model + 4);
    const std::uint64_t object = base + view.u32(model + 12);
    return base + view.u32(base + view.u32(object + 4) + 4);
  };
  const std::uint64_t first = list_of(4), second = list_of(5), third = list_of(6);
  EXPECT_EQ(o.world->room_bytes[first + 7], 0);   // diffuse alpha 0x80 -> the wind's 0
  EXPECT_EQ(o.world->room_bytes[first + 11], 0);  // ambient's top byte was 0 already
  EXPECT_EQ(o.world->room_bytes[second + 7], 0);
  EXPECT_EQ(o.world->room_bytes[second + 11], o.room[second + 11]);  // the next chunk's byte is kept
  EXPECT_EQ(o.world->room_bytes[third + 7], o.room[third + 7]);
  EXPECT_EQ(o.world->room_bytes_changed, 1);
  EXPECT_TRUE(o.reported("gkObj004: first chunk is not a material chunk"));
  EXPECT_TRUE(o.reported("gkObj004: objP ohne Chunkbesitzer"));  // object 7 has no model
}

TEST(RoomObjects, FadesCountDownWithoutAModelAndStopAtTheObjectTable) {
  Objects o({routine(0), routine(0)}, {Bytes{}, object_model(material(19, 0x40C0C0C0u))});
  WorldEntity& lost = o.object(4);
  lost.fade_active = 1;
  lost.fade_count = 1;
  lost.fade_frames = 2;
  EXPECT_EQ(gkControlAlphaFadeObject(*o.world, kEntityObject, 4), 1.0f);
  EXPECT_EQ(gkControlAlphaFadeObject(*o.world, kEntityObject, 4), 0.0f);
  EXPECT_EQ(lost.fade_active, 0);
  EXPECT_TRUE(o.reported("gkControlAlphaFadeObject: Werk ohne Modell"));

  WorldEntity& range = o.object(5);
  range.fade_active = 1;
  range.fade_first = 0;
  range.fade_count = 3;  // the model has one object
  range.fade_target = 0;
  range.fade_frames = 2;
  gkControlAlphaFadeObject(*o.world, kEntityObject, 5);
  EXPECT_EQ(range.fade_alpha.at(0), 0x20);  // (0 - 0x40) / 2 + 0x40
  EXPECT_EQ(range.fade_alpha.size(), 1u);
  EXPECT_TRUE(o.reported("gkControlAlphaFadeObject: Knoten ausserhalb von objP"));
  // A fade of a NaN frame count ends at once on its target.
  range.fade_alpha.clear();
  range.fade_count = 1;
  range.fade_target = 77;
  range.fade_frames = std::numeric_limits<float>::quiet_NaN();
  range.fade_active = 1;
  gkControlAlphaFadeObject(*o.world, kEntityObject, 5);
  EXPECT_EQ(range.fade_alpha.at(0), 77);
  EXPECT_EQ(range.fade_active, 0);
}

TEST(RoomObjects, CartNeedsAnInterpreterAPathAndAFadeHook) {
  Objects without({routine(9)}, {world_test::quad_model()}, false);
  without.world->control_object_type9();
  EXPECT_TRUE(without.reported("gkObj009: rm_flg/ev_flg ohne EventVm"));

  Objects empty({routine(9)}, {world_test::quad_model()}, true, 0);
  empty.world->control_object_type9();
  EXPECT_TRUE(empty.reported("gkObj009: rom->posp leer"));

  // Every path point in one place: the cart never gets a direction, yet its
  // position stays finite, and without a fade hook the fades are reported.
  Objects still({routine(9)}, {world_test::quad_model()}, true, 1);
  still.vm->flags.word0(4) |= 1;
  still.world->control_object_type9();  // ride flag set before setup: nothing
  still.vm->flags.word0(4) &= ~1u;
  still.world->control_object_type9();  // setup
  still.vm->flags.word0(4) |= 1;
  for (int t = 0; t < 40; ++t) still.world->control_object_type9();
  EXPECT_TRUE(std::isfinite(still.object().position.x));
  EXPECT_TRUE(std::isfinite(still.object().position.z));
  EXPECT_TRUE(still.reported("gkObj009: gkSetScreenFade ohne Besitzer"));
}

TEST(RoomObjects, DoorNeverPushesThePlayerAlongANullVector) {
  ActorRow door = routine(7);
  door.y = 2;
  Objects o({door}, {world_test::quad_model()});
  // The player stands on the door's axis at 3 units: no direction to push in.
  o.host.pose = {0.0f, 0.0f, 3.0f, 0x8000, 0};
  o.world->held_buttons = 1;
  o.world->player_control[2] = 3;
  for (int t = 0; t < 10; ++t) o.world->control_object_type7();
  EXPECT_EQ(o.host.pose.x, 0.0f);
  EXPECT_EQ(o.host.pose.z, 3.0f);
  EXPECT_EQ(orvek::object_work(o.object()).door_mode, 1);
}

}  // namespace
