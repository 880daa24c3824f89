// Room object routines: the common gate, the diagnostics of each routine,
// the draw classes, and the guards against bad models and degenerate paths.
// Their arithmetic is cross-checked against numpy (room_objects_crosscheck.py).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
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

namespace {

// Three nodes in a chain, each with a small quad: a lamp, its head and its
// beam (node 2).
Bytes lamp_model() {
  std::vector<fixtures::MdlObject> nodes(3);
  for (int k = 0; k < 3; ++k) {
    nodes[k].model = k;
    nodes[k].translation = {0, 4.0f * float(k), 0};
    if (k < 2) nodes[k].child = k + 1;
  }
  const std::vector<fixtures::Vec3> quad{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
  return fixtures::build_chunk_mdl(nodes, {fixtures::strip_model(quad), fixtures::strip_model(quad),
                                           fixtures::strip_model(quad)})
      .bytes;
}

ActorRow placed(std::uint16_t number, float x, float y, float z, std::int16_t aspd = 0) {
  ActorRow row = routine(number, aspd);
  row.x = x;
  row.y = y;
  row.z = z;
  return row;
}

}  // namespace

TEST(RoomObjects, MovingWallFollowsNodeZeroOneFrameLate) {
  Objects o({placed(8, 10, 0, 20)}, {world_test::quad_model()});
  o.world->floor_heights[2] = 7.5f;
  WorldEntity& e = o.object();

  // The first frame places the wall at the object and moves nothing.
  gkObj008(*o.world);
  ASSERT_EQ(o.world->moving_walls.size(), 1u);
  const orvek::CollisionWall& wall = o.world->moving_walls[0];
  EXPECT_EQ(wall.flags, 0x81u);
  EXPECT_EQ(wall.shape, 0u);
  EXPECT_EQ(wall.floor, 0);
  EXPECT_EQ(wall.x, 4.0f);
  EXPECT_EQ(wall.y, 7.5f);
  EXPECT_EQ(wall.z, 9.0f);
  EXPECT_EQ(wall.width, 12.0f);
  EXPECT_EQ(wall.height, 20.0f);
  EXPECT_EQ(wall.depth, 22.0f);
  EXPECT_EQ(e.object_flags & 0x100000u, 0x100000u);
  EXPECT_EQ(e.wall_index, 0);
  EXPECT_EQ(e.wall_assigned, 1u);
  EXPECT_EQ(e.wall_origin.x, 10.0f);
  EXPECT_EQ(e.model_matrix_valid, 1u);
  // The collision query set holds it among the other walls.
  EXPECT_EQ(o.world->wall_set->other_walls.size(), 1u);

  // The object moves: the wall follows on the frame after.
  e.position = {30.0f, 2.0f, 40.0f};
  gkObj008(*o.world);
  EXPECT_EQ(o.world->moving_walls[0].x, 4.0f);
  EXPECT_EQ(o.world->moving_walls[0].y, 0.0f);
  EXPECT_EQ(o.world->moving_walls[0].z, 9.0f);
  gkObj008(*o.world);
  EXPECT_EQ(o.world->moving_walls[0].x, 24.0f);
  EXPECT_EQ(o.world->moving_walls[0].y, 2.0f);
  EXPECT_EQ(o.world->moving_walls[0].z, 29.0f);
  EXPECT_EQ(o.world->wall_set->other_walls.at(0).x, 24.0f);
  EXPECT_EQ(o.world->moving_walls.size(), 1u);
  EXPECT_TRUE(world_test::room_diagnostics(*o.world).empty());
}

TEST(RoomObjects, MovingWallStatesWithoutAWallOrAMatrix) {
  // Requested before it was placed: marked, reported, no wall.
  Objects requested({placed(8, 10, 0, 20)}, {world_test::quad_model()});
  requested.object().object_flags |= 0x100000u;
  gkObj008(*requested.world);
  EXPECT_TRUE(requested.world->moving_walls.empty());
  EXPECT_EQ(requested.object().wall_assigned, 1u);
  EXPECT_TRUE(requested.reported("gkObj008: flg 0x100000 ohne zugeteiltes mwalp[ct0]"));

  // Placed, but no node matrix yet: the wall stays; the matrix is taken.
  Objects early({placed(8, 10, 0, 20)}, {world_test::quad_model()});
  gkObj008(*early.world);
  early.object().model_matrix_valid = 0;
  early.object().position.x = 50.0f;
  gkObj008(*early.world);
  EXPECT_TRUE(early.reported("gkObj008: owP[0] vor dem ersten gkCalcModel"));
  EXPECT_EQ(early.world->moving_walls[0].x, 4.0f);
  EXPECT_EQ(early.object().model_matrix_valid, 1u);

  // A floor level outside the height table throws and places nothing.
  Objects deep({placed(8, 10, 0, 20)}, {world_test::quad_model()});
  deep.object().floor_level = 30;
  EXPECT_THROW(gkObj008(*deep.world), std::out_of_range);
  EXPECT_TRUE(deep.world->moving_walls.empty());
  EXPECT_EQ(deep.object().wall_assigned, 0u);
}

TEST(RoomObjects, SearchlightLightsWhereItsBeamMeetsAWall) {
  struct Case {
    const char* name;
    float face;  // the z of the wall's face ahead of the lamp; 0: no wall
    float light_z, range_a, range_b;
  };
  // A face 0.1 nearer than the hit: the cast meets faces 0.1 inside the solid.
  const Case cases[] = {
      {"hit at 50", -49.9f, -20.0f, 10.0f, 20.0f},
      {"hit at 150", -149.9f, -120.0f, 15.0f, 25.0f},
      {"no hit", 0.0f, -170.0f, 20.0f, 30.0f},
  };
  for (const Case& c : cases) {
    Objects o({placed(6, 0, 30, 0, 1)}, {lamp_model()});
    o.world->cut_lights.resize(2);
    if (c.face != 0.0f) {
      orvek::CollisionWall wall;
      wall.flags = 1;
      wall.x = -20.0f;
      wall.z = c.face - 10.0f;
      wall.width = 40.0f;
      wall.height = 100.0f;
      wall.depth = 10.0f;
      o.world->room_walls.push_back(wall);
    }
    o.world->control_turning_objects();
    const orvek::RoomLight& light = o.world->cut_lights[1];
    EXPECT_NEAR(light.values_a[0], 0.0f, 1e-4f) << c.name;
    EXPECT_NEAR(light.values_a[1], 30.0f, 1e-4f) << c.name;
    EXPECT_NEAR(light.values_a[2], c.light_z, 1e-3f) << c.name;
    EXPECT_NEAR(light.values_b[3], c.range_a, 1e-3f) << c.name;
    EXPECT_NEAR(light.values_b[4], c.range_b, 1e-3f) << c.name;
    // Seen from the origin the normal of (eye, lamp, tip) is -x: the beam's
    // flat part turns half a turn (a quarter from atan2, a quarter back).
    const auto beam = o.object().node_overrides.find(2);
    ASSERT_NE(beam, o.object().node_overrides.end()) << c.name;
    EXPECT_TRUE(beam->second.use_angle);
    EXPECT_EQ(beam->second.angle[0], 0);
    EXPECT_EQ(beam->second.angle[1], 0);
    EXPECT_NEAR(beam->second.angle[2], -0x8000, 1) << c.name;
    EXPECT_TRUE(world_test::room_diagnostics(*o.world).empty()) << c.name;
  }
}

TEST(RoomObjects, SearchlightGuards) {
  // A light number past the cut lights: reported, no light moved.
  Objects far({placed(6, 0, 30, 0, 3)}, {lamp_model()});
  far.world->cut_lights.resize(2);
  far.world->control_turning_objects();
  EXPECT_TRUE(far.reported("gkObj006: rom->evlp[aspd] ausserhalb der Tabelle"));
  EXPECT_EQ(far.world->cut_lights[1].values_b[3], 0.0f);
  // The eye on the beam: a degenerate normal gives the beam angle of a zero
  // atan2, never an undefined conversion.
  Objects blind({placed(6, 0, 0, 0, 0)}, {lamp_model()});
  blind.world->control_turning_objects();
  EXPECT_EQ(blind.object().node_overrides.at(2).angle[2], -0x4000);
  // A lamp whose model has no beam node is reported and left alone.
  Objects bare({placed(6, 0, 30, 0, 1)}, {world_test::quad_model()});
  bare.world->cut_lights.resize(2);
  bare.world->control_turning_objects();
  EXPECT_TRUE(bare.reported("gkObj006: object model control node outside hierarchy"));
  EXPECT_EQ(bare.object().node_overrides.count(2), 0u);
}
