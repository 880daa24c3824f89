#pragma once
// The host steps a game tick calls, in one table: the tick decides which run
// and in what order, the table says what each one does. Tests replace entries
// (to record the order of a tick, or to make a door own the tick) without
// touching the tick. Every entry takes the host and answers a bool; the
// entries whose answer the tick uses say what it means.
#include <array>
#include <functional>
#include <string_view>

namespace orvek {

struct Host;

// X(name): every step, in the order the tick first calls it.
#define ORVEK_HOST_STEPS(X)                                                                           \
  X(check_cut)                 /* gkCheckCut with forcing off */                                      \
  X(camera_cut_pass)           /* World::camera_cut_pass */                                           \
  X(input_frames)              /* PlayerInput::build_frame of both players */                        \
  X(netplay_exchange)          /* the input frames of this tick with the peer */                      \
  X(vibration)                 /* vibration_host_tick, or vibration_tick headless */                  \
  X(debug_menu_input)          /* DebugMenu::handle_input with Player 1's frame */                    \
  X(deferred_control)          /* run_deferred_control of this tick */                                \
  X(title_menu)                /* apply_title_choice(TitleMenu::on_input_frame) */                    \
  X(mix_audio)                 /* 1600 frames mixed, queued or dropped */                             \
  X(pause_allowed)             /* answer: pausing is allowed */                                       \
  X(router_frame)              /* MenuRouter::on_frame; answer: the frame asks to quit */             \
  X(replay_lines)              /* run_control_command with this tick's replay lines */                \
  X(control_route_step)        /* the control script's route */                                       \
  X(pad_edges)                 /* pad mask and trigger of this tick */                                \
  X(exchange_screen_effects)   /* the exchange screen's sound and input reset */                      \
  X(run_frame)                 /* one frame into the raster */                                        \
  X(game_flow_step)            /* answer: the game flow handled the tick */                           \
  X(typewriter_open_pending)   /* opens a pending typewriter screen */                                \
  X(typewriter)                /* typewriter_tick and typewriter_step */                              \
  X(tick_clocks)               /* EventVm::tick_clocks(2) */                                          \
  X(update_sound_listener)     /* the listener of this tick */                                        \
  X(door_driver_tick)          /* answer: the door holds this tick */                                 \
  X(terminal_tick)             /* ComputerTerminal::tick */                                           \
  X(status_map_step)           /* the status and map screens around the world */                      \
  X(find_interaction)          /* camera, floor and the interaction at the player */                  \
  X(latch_frame_flags)         /* EventVm::latch_frame_flags */                                       \
  X(event_tick)                /* EventVm::tick */                                                    \
  X(start_deferred_env_actions)                                                                       \
  X(router_sync)               /* MenuRouter::sync */                                                 \
  X(result_screen_tick)        /* ResultScreen::tick */                                               \
  X(status_tick_cursor)        /* StatusScreen::tick_cursor */                                        \
  X(post_status_step)          /* the small screen after the status screen closed */                  \
  X(fade_out_request_step)     /* answer: a fade-out request was taken */                             \
  X(terminal_open)             /* ComputerTerminal::open; answer: it opened */                        \
  X(fade_done_step)            /* ends a finished fade */                                             \
  X(terminal_back_color)       /* ComputerTerminal::update_back_color */                              \
  X(door_step)                 /* the door's black-out and load */                                    \
  X(tick_end)                  /* the run-once back-colour countdown */                               \
  X(update_fog)                /* World::update_fog */                                                \
  X(begin_door)                /* starts the pending door */                                          \
  X(prepare_world)             /* event word, pads, fade hooks and mirrors into the world */          \
  X(run_type100_objects)       /* World::run_type100_objects */                                       \
  X(position_pass)             /* World::position_pass */                                             \
  X(drain_world_requests)      /* the world's requests to the host */                                 \
  X(movie_tick)                /* MoviePlayer::tick */                                                \
  X(player_ai_step)            /* the player AI's decision */                                         \
  X(merge_ai_buttons)                                                                                 \
  X(player_control_step)       /* turn, run and forward into the player's control */                  \
  X(restore_buttons)                                                                                  \
  X(player_model_step)         /* head look and the player's pose */                                  \
  X(partner_step)                                                                                     \
  X(mirror_player_state)                                                                              \
  X(player_pass)               /* gkObjLinkSetObjPly */                                               \
  X(object_link_step)                                                                                 \
  X(apply_active_camera)       /* World::apply_active_camera */                                       \
  X(output_camera)                                                                                    \
  X(validate_poses)            /* render_world_scene inside the tick */                               \
  X(retry_point)               /* gkPopGameData */

enum class HostStep : int {
#define ORVEK_HOST_STEP_ENUM(name) name,
  ORVEK_HOST_STEPS(ORVEK_HOST_STEP_ENUM)
#undef ORVEK_HOST_STEP_ENUM
};

#define ORVEK_HOST_STEP_COUNT(name) +1
inline constexpr int kHostStepCount = 0 ORVEK_HOST_STEPS(ORVEK_HOST_STEP_COUNT);
#undef ORVEK_HOST_STEP_COUNT

// The name of a step as it reads in the table above.
std::string_view host_step_name(HostStep step);

using HostStepFunction = std::function<bool(Host&)>;

struct HostStepTable {
  std::array<HostStepFunction, kHostStepCount> entries;

  HostStepFunction& operator[](HostStep step) { return entries[static_cast<std::size_t>(step)]; }
  bool run(HostStep step, Host& host) const { return entries[static_cast<std::size_t>(step)](host); }
};

// The table of the running game: every entry calls its step.
HostStepTable default_host_steps();

}  // namespace orvek
