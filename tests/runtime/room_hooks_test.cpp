// The hooks a room load binds: every interpreter hook without a world or an
// interpreter answers its neutral value and changes nothing; with a room they
// reach the world of the moment, also from an interpreter of an earlier load.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/event_script.h"
#include "host_support.h"
#include "runtime/room_hooks.h"

namespace {

using namespace orvek;

// An empty optional becomes "none", so a missing value cannot be mistaken for 0.
std::string text(std::optional<std::int32_t> v) { return v ? std::to_string(*v) : "none"; }
// Only presence is told here; the coordinates are checked in the tests that have a world.
std::string text(const std::optional<NJS_VECTOR>& v) { return v ? "vector" : "none"; }

// One hook: its name and a call that answers what it returned.
struct HookCall {
  // Shown by the trace when a row fails.
  const char* name;
  // Returns the hook's result as text, followed by any output arguments. Hooks that return nothing
  // answer "-", so for them the call merely has to come back.
  std::function<std::string(EventVm&)> call;
  // What the call must answer when the host has neither a world nor an interpreter.
  std::string neutral;
};

// The table is built on the first call and shared afterwards. The arguments are arbitrary; output
// variables start at 7, so a hook that writes to them without having an answer is noticed.
const std::vector<HookCall>& hook_calls() {
  static const std::vector<HookCall> calls = {
      {"command", [](EventVm& vm) { return std::to_string(vm.on_command(EventCommand{.code = 42, .bytes = {42, 0}})); }, "0"},
      {"task started", [](EventVm& vm) { vm.on_task_started(3); return std::string("-"); }, "-"},
      {"enemy marked", [](EventVm& vm) { return std::to_string(vm.enemy_marked(1)); }, "0"},
      {"enemy hp", [](EventVm& vm) { return text(vm.enemy_hp(1)); }, "none"},
      {"set enemy hp", [](EventVm& vm) { vm.set_enemy_hp(1, 5); return std::string("-"); }, "-"},
      {"keep enemy", [](EventVm& vm) { vm.keep_enemy(1); return std::string("-"); }, "-"},
      {"keep item model", [](EventVm& vm) { vm.keep_item_model(1); return std::string("-"); }, "-"},
      {"room item state",
       [](EventVm& vm) {
         // "077" reads as false, then both words still at their starting 7.
         std::uint32_t a = 7, b = 7;
         const bool found = vm.room_item_state(1, a, b);
         return std::to_string(found) + std::to_string(a) + std::to_string(b);
       },
       "077"},
      {"player action", [](EventVm& vm) { vm.player_action(0x05040302u); return std::string("-"); }, "-"},
      {"current camera",
       [](EventVm& vm) {
         std::uint32_t c = 7, k = 7;
         return std::to_string(vm.current_camera(c, k)) + std::to_string(c) + std::to_string(k);
       },
       "077"},
      {"motion frame", [](EventVm& vm) { return std::to_string(vm.motion_frame(0, 0)); }, "0"},
      {"entity position", [](EventVm& vm) { return text(vm.entity_position(1, 0)); }, "none"},
      {"enemy node position", [](EventVm& vm) { return text(vm.enemy_node_position(0, 1)); }, "none"},
      {"place item", [](EventVm& vm) { vm.place_item(4, {1, 2, 3}); return std::string("-"); }, "-"},
      {"sound playing", [](EventVm& vm) { return std::to_string(vm.sound_playing(0)); }, "0"},
      {"stream progress", [](EventVm& vm) { return std::to_string(vm.stream_progress(0)); }, "0"},
      {"fade sound", [](EventVm& vm) { vm.fade_sound(2); return std::string("-"); }, "-"},
      {"play stream", [](EventVm& vm) { vm.play_stream(2); return std::string("-"); }, "-"},
      {"system se", [](EventVm& vm) { vm.play_system_se(2); return std::string("-"); }, "-"},
      {"start effect", [](EventVm& vm) { vm.start_effect(9); return std::string("-"); }, "-"},
      {"message text", [](EventVm& vm) { return std::to_string(vm.message_text(0, 5).size()); }, "1"},
      {"examine object", [](EventVm& vm) { return std::to_string(vm.examine_object(0)); }, "0"},
      {"movie playing", [](EventVm& vm) { return std::to_string(vm.movie_playing()); }, "0"},
      {"movie time", [](EventVm& vm) { return std::to_string(vm.movie_time()); }, "0"},
      {"pad state",
       [](EventVm& vm) {
         // The held buttons come first, the newly pressed ones second.
         const auto [held, pressed] = vm.pad_state();
         return std::to_string(held) + "," + std::to_string(pressed);
       },
       "0,0"},
      {"player yaw", [](EventVm& vm) { return std::to_string(vm.player_yaw()); }, "0"},
      {"object value",
       [](EventVm& vm) {
         std::int32_t v = 7;
         return std::to_string(vm.object_value(1, v)) + std::to_string(v);
       },
       "07"},
      {"set object value", [](EventVm& vm) { vm.set_object_value(1, 3); return std::string("-"); }, "-"},
      {"model control",
       [](EventVm& vm) {
         std::int32_t v = 7;
         return std::to_string(vm.model_control(1, 2, v)) + std::to_string(v);
       },
       "07"},
      {"set model control", [](EventVm& vm) { vm.set_model_control(1, 2, 3); return std::string("-"); }, "-"},
      {"set player yaw", [](EventVm& vm) { vm.set_player_yaw(0); return std::string("-"); }, "-"},
      // The door request is the host's own: accepted without a world or an interpreter.
      {"door request", [](EventVm& vm) { return std::to_string(vm.on_door_request(DoorRequest{})); }, "1"},
      {"pt flags", [](EventVm& vm) { vm.update_pt_flags(0xF, 0x100); return std::string("-"); }, "-"},
      {"release light", [](EventVm& vm) { vm.release_light(); return std::string("-"); }, "-"},
      {"area event", [](EventVm& vm) { vm.on_area_event(); return std::string("-"); }, "-"},
      {"end camera override", [](EventVm& vm) { vm.end_camera_override(); return std::string("-"); }, "-"},
      {"back colour", [](EventVm& vm) { vm.change_back_color(0); return std::string("-"); }, "-"},
      {"event camera", [](EventVm& vm) { vm.set_event_camera(1, 2); return std::string("-"); }, "-"},
  };
  return calls;
}

// Gives each test a host with an empty event room and an empty world, bound as a room load binds
// them.
class RoomHooks : public ::testing::Test {
 protected:
  std::unique_ptr<Host> host = hosttest::records_host();
  void SetUp() override {
    // The interpreter gets the addresses of the host's bag and message window, so it works on the
    // host's own objects.
    host->event_vm = std::make_unique<EventVm>(fixtures::event_room({}), &host->item_work, &host->message_window);
    host->world = std::make_unique<World>(&host->player_spawn, &host->motion_index, &host->animation_frame,
                                          host->game_sound.get(), "", "", 0);
    // Binds the interpreter that the host holds at this moment. One put in later needs a binding
    // of its own.
    bind_event_vm_hooks(*host);
    bind_status_screen_hooks(*host);
  }
};

TEST_F(RoomHooks, EveryInterpreterHookIsBoundAndNeutralWithoutWorldOrInterpreter) {
  // Guards the table against lost rows; a hook added to it needs this number raised.
  ASSERT_EQ(hook_calls().size(), 38u);
  // The interpreter leaves the host but stays alive here, so its hooks can still be called while
  // the host has none.
  std::unique_ptr<EventVm> vm = std::move(host->event_vm);
  host->world.reset();
  host->game_sound->clear_requests();
  // A copy from before the calls, to compare with afterwards.
  const SceneSpawn spawn = host->player_spawn;
  // All rows run on the same host without a reset, so the checks below cover the combined effect
  // of the whole table.
  for (const HookCall& hook : hook_calls()) {
    SCOPED_TRACE(hook.name);
    EXPECT_EQ(hook.call(*vm), hook.neutral);
  }
  EXPECT_EQ(host->player_spawn.x, spawn.x);
  // With a world, the table's player action would have set this to 4.
  EXPECT_EQ(host->control_state.mode2, 0);
  EXPECT_EQ(host->item_work.game_mode, ItemWork{}.game_mode);
  // The exception to changing nothing: the request is kept in the host even without a world.
  EXPECT_TRUE(host->pending_door_request.has_value());
}

TEST_F(RoomHooks, HooksReachTheWorldOfEachCall) {
  EventVm& vm = *host->event_vm;
  World& world = *host->world;
  // entity() makes the entry when it is absent, whereas find_entity() and the hook asked for
  // character 2 below only look.
  world.entity(kEntityCharacter, 1).hp = 140;
  EXPECT_EQ(vm.enemy_hp(1), 140);
  EXPECT_EQ(vm.enemy_hp(2), std::nullopt);

  // The bytes are unpacked from the lowest up: 2, 3, 4, 5. The third and fourth also become the
  // host's mode2 and mode3.
  vm.player_action(0x05040302u);
  EXPECT_EQ(world.player_control[0], 2);
  EXPECT_EQ(world.player_control[3], 5);
  EXPECT_EQ(host->control_state.mode2, 4);
  EXPECT_EQ(host->control_state.mode3, 5);
  EXPECT_FALSE(host->control_bypassed);

  // The first argument's bits are cleared and the second's set: 0xFF without 0x0F is 0xF0, and
  // with 0x100 it is 0x1F0.
  world.ts_flg = 0xFF;
  vm.update_pt_flags(0x0F, 0x100);
  EXPECT_EQ(world.ts_flg, 0x1F0u);

  // A yaw keeps its low 16 bits, so 0x12345 is stored and read back as 0x2345.
  vm.set_player_yaw(0x12345);
  EXPECT_EQ(host->player_spawn.word & 0xFFFF, 0x2345u);
  EXPECT_EQ(vm.player_yaw(), 0x2345u);

  // While an event camera runs, the hook answers that camera's index and the cut's keyframe.
  world.event_camera_on = 1;
  world.event_camera_index = 3;
  world.cut_state.keyframe = 6;
  std::uint32_t camera = 0, key = 0;
  EXPECT_TRUE(vm.current_camera(camera, key));
  EXPECT_EQ(camera, 3u);
  EXPECT_EQ(key, 6u);

  // Kind 0 is the player, whose frame lives in the host; kind 1 is a character of the world, with
  // its own clock. Both come back unscaled, and an unknown character gives 0.
  host->animation_frame = 0x28000;
  EXPECT_EQ(vm.motion_frame(0, 0), 0x28000u);
  world.entity(kEntityCharacter, 2).motion_clock = 0x30000;
  EXPECT_EQ(vm.motion_frame(1, 2), 0x30000u);
  EXPECT_EQ(vm.motion_frame(1, 9), 0u);

  // A room object's state value: unknown objects answer false and keep the
  // value; a set makes the object and moves its target along.
  std::int32_t value = 7;
  EXPECT_FALSE(vm.object_value(5, value));
  EXPECT_EQ(value, 7);
  vm.set_object_value(5, -0x2000);
  EXPECT_TRUE(vm.object_value(5, value));
  EXPECT_EQ(value, -0x2000);
  EXPECT_EQ(world.find_entity(kEntityObject, 5)->state_target, -0x2000);

  // The two masks differ, so swapping held and pressed would fail the comparison.
  host->tick_state.pad_mask = 0x11;
  host->tick_state.pad_trigger = 0x10;
  EXPECT_EQ(vm.pad_state(), (std::pair<std::uint32_t, std::uint32_t>{0x11, 0x10}));
  EXPECT_TRUE(host->not_built.names().empty());
}

// The hooks of the enemy set check, the keep marks, the item words, the
// enemy frame and node, the second room light and the camera request read
// and write the world's own fields.
TEST_F(RoomHooks, WorldFieldsBehindTheHooks) {
  EventVm& vm = *host->event_vm;
  World& world = *host->world;

  // The set check answers the mark the enemy pass mirrors from the work.
  world.entity(kEntityCharacter, 1).enemy_set = 1;
  // Character 2 exists without a mark and character 3 does not exist at all; both must answer
  // false.
  world.entity(kEntityCharacter, 2);
  EXPECT_TRUE(vm.enemy_marked(1));
  EXPECT_FALSE(vm.enemy_marked(2));
  EXPECT_FALSE(vm.enemy_marked(3));
  // Asking about an enemy must not create it.
  EXPECT_EQ(world.find_entity(kEntityCharacter, 3), nullptr);

  // The keep marks make the entity when needed and take it out of play.
  vm.keep_enemy(4);
  // Neither entity exists beforehand, so the hooks have to make them before they can set the mark.
  vm.keep_item_model(5);
  ASSERT_NE(world.find_entity(kEntityCharacter, 4), nullptr);
  ASSERT_NE(world.find_entity(kEntityItem, 5), nullptr);
  EXPECT_EQ(world.find_entity(kEntityCharacter, 4)->inactive, 1);
  EXPECT_EQ(world.find_entity(kEntityItem, 5)->inactive, 1);

  // An item's words are its row's flag word and item number.
  WorldEntity& item = world.entity(kEntityItem, 6);
  // The top bit is set to show that the word passes through whole, without a sign or a mask
  // getting in the way.
  item.object_flags = 0x80000001u;
  item.identity = 35;
  std::uint32_t word = 7, id = 7;
  EXPECT_TRUE(vm.room_item_state(6, word, id));
  EXPECT_EQ(word, 0x80000001u);
  EXPECT_EQ(id, 35u);
  word = id = 7;
  EXPECT_FALSE(vm.room_item_state(9, word, id));
  // Both words still hold 7, which adds up to 14.
  EXPECT_EQ(word + id, 14u);

  // A character with an enemy work answers the work's frame, not its clock.
  WorldEntity& enemy = world.entity(kEntityCharacter, 7);
  // The clock and the work hold different frames, so the answer shows which one was read.
  enemy.motion_clock = 0x30000;
  enemy.has_enemy_work = 1;
  enemy.enemy_work.frm_no = 0x58000;
  EXPECT_EQ(vm.motion_frame(1, 7), 0x58000u);

  // Node positions: a published node's translation; without published
  // nodes the entity's own frame; none for a character that does not exist.
  std::vector<BoneMatrix> nodes(3);
  // Elements 12 to 14 of the matrix are its translation. The entity's own position is set to other
  // numbers below, so 5 and 7 can come from the node alone.
  nodes[2].m[12] = 5, nodes[2].m[13] = 6, nodes[2].m[14] = 7;
  world.entity(kEntityCharacter, 8).position = {40, 0, -3};
  // Nodes are published under the pair of entity kind and index.
  world.object_map.entries[{kEntityCharacter, 8}] = nodes;
  const std::optional<NJS_VECTOR> published = vm.enemy_node_position(8, 2);
  ASSERT_TRUE(published);
  EXPECT_EQ(published->x, 5.0f);
  EXPECT_EQ(published->z, 7.0f);
  world.entity(kEntityCharacter, 9).position = {1, 2, 3};
  // Node 4 is asked for, but this character has no published nodes, so its own position answers.
  const std::optional<NJS_VECTOR> own = vm.enemy_node_position(9, 4);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->y, 2.0f);
  EXPECT_FALSE(vm.enemy_node_position(10, 0));
  // A failed position query leaves no new entity behind either.
  EXPECT_EQ(world.find_entity(kEntityCharacter, 10), nullptr);

  // The second room light stops running; a room with one light keeps it.
  world.room_lights.assign(1, RoomLight{});
  world.room_lights[0].flags = 0x3;
  vm.release_light();
  EXPECT_EQ(world.room_lights[0].flags, 0x3u);
  world.room_lights.assign(2, world.room_lights[0]);
  vm.release_light();
  EXPECT_EQ(world.room_lights[0].flags, 0x3u);
  // Bit 0x2 goes and bit 0x1 stays: 0x3 becomes 0x1. The first light keeps both.
  EXPECT_EQ(world.room_lights[1].flags, 0x1u);

  // An event area asks for the camera request bit while the camera state
  // word allows it and no event camera runs.
  struct Case {
    // The camera state word, in which bit 0x400 allows the request.
    std::uint32_t state;
    std::uint8_t event_camera;
    // The request word expected afterwards; it starts as 0x1, and a granted request adds 0x10.
    std::uint32_t request;
  };
  // The first case is granted: 0x1 becomes 0x11. The second is held back by the running event
  // camera. In the third all bits below 0x400 are set but not that one, so the word stays 0x1.
  for (const Case c : {Case{0x400, 0, 0x11}, Case{0x400, 1, 0x1}, Case{0x3FF, 0, 0x1}}) {
    // Both words are written anew for each case, because the cases share one world and a granted
    // request would otherwise carry over.
    world.set_camera_words_at(kCameraStateWord, c.state);
    world.set_camera_words_at(kCameraRequestWord, 0x1);
    world.event_camera_on = c.event_camera;
    vm.on_area_event();
    EXPECT_EQ(world.camera_words_at(kCameraRequestWord), c.request) << c.state << " " << int(c.event_camera);
  }
  EXPECT_TRUE(host->not_built.names().empty());
}

TEST_F(RoomHooks, AHookOfAnEarlierLoadReachesTheCurrentWorld) {
  // Keeps the earlier interpreter alive with the bindings made in SetUp.
  std::unique_ptr<EventVm> first = std::move(host->event_vm);
  host->event_vm = std::make_unique<EventVm>(fixtures::event_room({}), &host->item_work, &host->message_window);
  // The assignment destroys the world that existed when the first interpreter was bound. Its hooks
  // must therefore look the world up through the host at each call and not hold on to a pointer.
  host->world = std::make_unique<World>(&host->player_spawn, &host->motion_index, &host->animation_frame,
                                        host->game_sound.get(), "", "", 0);
  bind_event_vm_hooks(*host);
  first->place_item(4, {1, 2, 3});
  const WorldEntity* item = host->world->find_entity(kEntityItem, 4);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->position.y, 2.0f);
  host->world->entity(kEntityCharacter, 1).hp = 9;
  // Reading goes to the new world just as the writing above does.
  EXPECT_EQ(first->enemy_hp(1), 9);
}

// A placeholder followed directly by an end mark has that mark overwritten with the number, so the
// message keeps its length: {n, e, e} becomes {n, 42, e}. The second end mark is the one that
// closes the message.
TEST(RoomHookValues, MessageNumberPlaceholders) {
  const std::uint16_t n = kMessageItemName, e = kMessageEnd;
  const struct {
    GameMessage in;
    GameMessage out;
  } cases[] = {
      {{e}, {e}},
      {{n, e, e}, {n, 42, e}},
      {{0x20, n, e, 0x21, n, e, e}, {0x20, n, 42, 0x21, n, 42, e}},
      {{n, 7, e}, {n, 7, e}},  // an operand already there stays
      {{n}, {n}},              // a placeholder cut off at the end
  };
  for (const auto& c : cases) EXPECT_EQ(fill_message_number(c.in, 42), c.out);
}

TEST(RoomHookValues, StreamTimeInHundredths) {
  GameSound sound("", "");
  sound.audio_slots[0].elapsed = 0;
  sound.audio_slots[0].stream_rate = 0;
  // 132300 + 2205 + 100 samples at 44100 a second are 3 s and 5 hundredths. The remaining 100
  // samples are less than the 441 of one hundredth and are dropped, which gives 305.
  sound.audio_slots[1].elapsed = 44100 * 3 + 441 * 5 + 100;
  sound.audio_slots[1].stream_rate = 44100;
  // A rate of 0 must answer 0 and not be divided by.
  EXPECT_EQ(stream_hundredths(sound, 0), 0u);  // rate 0
  EXPECT_EQ(stream_hundredths(sound, 1), 305u);
  EXPECT_EQ(stream_hundredths(sound, 2), 0u);
}

// Each row puts one bit into a word of flag bank 1 and expects its code; with no bit set the code
// is 7.
TEST(RoomHookValues, StatusProgressCode) {
  const struct {
    std::uint32_t word;
    std::uint32_t bits;
    std::uint32_t code;
  } cases[] = {{12, 0x40, 0}, {1, 0x100000, 1}, {9, 0x400000, 2}, {7, 0x80000000u, 4}, {4, 0x200, 6}, {0, 0, 7}};
  for (const auto& c : cases) {
    // Fresh flags for each row, since a bit left over from an earlier one could match first.
    EventFlags flags;
    flags.word(1, c.word) = c.bits;
    EXPECT_EQ(status_progress_code(flags), c.code) << c.word;
  }
  // The first matching row wins.
  EventFlags both;
  // Alone this bit gives 6 and the next one 1. It is set first, so the result depends on the order
  // of the rows and not on the order of setting.
  both.word(1, 4) = 0x200;
  both.word(1, 1) = 0x100000;
  EXPECT_EQ(status_progress_code(both), 1u);
}

TEST_F(RoomHooks, StatusScreenHooks) {
  StatusScreen& s = host->status_screen;
  EventVm& vm = *host->event_vm;
  // No progress bit is set yet, hence the code for no match.
  EXPECT_EQ(s.status_kind(), 7u);
  vm.flags.word0(16) = 0x1000;
  EXPECT_TRUE(s.file_flag());
  EXPECT_FALSE(s.fire_mode());
  s.toggle_fire_mode();
  EXPECT_TRUE(s.fire_mode());
  // The mode is kept as an event flag, so the interpreter sees the same state as the screen.
  EXPECT_TRUE(vm.test_flag(1, 74));
  // Leaving file 0's pages takes the file folder (item 145) from the bag, once.
  host->item_work.current_bank()[3] = 145u << 16 | 1;
  s.leave_file_zero(false);
  // This flag records that the folder was taken; the second unforced call finds it set and leaves
  // the bag alone.
  EXPECT_TRUE(vm.test_flag(9, 480));
  EXPECT_EQ(host->item_work.current_bank()[3], 0u);
  host->item_work.current_bank()[3] = 145u << 16 | 1;
  s.leave_file_zero(false);
  EXPECT_EQ(host->item_work.current_bank()[3], 145u << 16 | 1);
  // Forcing takes the item although the flag is already set.
  s.leave_file_zero(true);
  EXPECT_EQ(host->item_work.current_bank()[3], 0u) << "forced";

  // The screen's hooks outlive the interpreter: questions get neutral answers.
  host->event_vm.reset();
  EXPECT_EQ(s.status_kind(), 7u);
  EXPECT_FALSE(s.file_flag());
  EXPECT_FALSE(s.fire_mode());
  // Without flags to write to, the two actions simply have to return.
  s.toggle_fire_mode();
  s.leave_file_zero(true);
}

}  // namespace
