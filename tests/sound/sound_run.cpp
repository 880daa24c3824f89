// sound-run: drives a GameSound the way the host does, tick by tick, from
// calls read on stdin, and writes what it mixed as a 48 kHz stereo WAV. A
// test program for the sound engine, not a deliverable.
//
//   sound-run --data <tree> [--mods <dir>] --ticks N --wav <new.wav> [--requests]
//
// Each stdin line is "<tick> <call> <args>...": before tick <tick> is mixed,
// the entry point sound_<call> runs with the arguments in its order (a
// position is three numbers); "listener ex ey ez yaw [px py pz]" writes the
// listener. Every tick mixes 1600 frames. After each tick the program prints
// "played <name>" for the sounds played, "unavailable <text>" for what could
// not play (a call that throws is one, as "<call>: <text>"), "diagnostic
// <text>" for the sequences refused and the parts not built yet, and with
// --requests "request <type> <a> ... <i>" for each request the driver took.
// "position_level x y z without_depth" prints "position <pan> <level>" at once.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/create_new_file.h"
#include "sound/fixed_index.h"
#include "sound/game_sound.h"
#include "tools/audio/wav_file.h"

namespace {

using orvek::GameSound;

constexpr const char* kUsage =
    "usage: sound-run --data <tree> [--mods <dir>] --ticks N --wav <new.wav> [--requests]\n";

// One parsed stdin line. The arguments stay as text because a few calls take a name rather than a
// number; run_call converts each one when the call is made, so a bad number surfaces at its tick
// and not while stdin is read.
struct RunCall {
  std::uint64_t tick = 0;
  std::string name;
  std::vector<std::string> args;
};

// Converts argument i, throwing if it is absent or isn't entirely a number. std::stod stops
// quietly at the first character it can't use, so "12x" would come back as 12; comparing the
// consumed length with the word's length turns that into an error. std::stod itself throws for a
// word with no number at its start.
double run_number(const RunCall& call, std::size_t i) {
  if (i >= call.args.size()) throw std::runtime_error(call.name + " expects more arguments");
  std::size_t used = 0;
  const double value = std::stod(call.args[i], &used);
  if (used != call.args[i].size()) throw std::runtime_error(call.name + ": not a number: " + call.args[i]);
  return value;
}

// Goes through double, so a fraction is cut toward zero: "2.9" gives 2 and "-2.9" gives -2. The
// value has to fit in 32 signed bits.
std::int32_t run_int(const RunCall& call, std::size_t i) { return static_cast<std::int32_t>(run_number(call, i)); }
// Converts by way of run_int, so the signed range applies here too. A value with the top bit set
// is written as a negative number: "-1" becomes 0xFFFFFFFF.
std::uint32_t run_uint(const RunCall& call, std::size_t i) { return static_cast<std::uint32_t>(run_int(call, i)); }

// Takes three consecutive arguments starting at i, so the argument after a point is i + 3. The
// indexes in run_call depend on this.
orvek::NJS_VECTOR run_point(const RunCall& call, std::size_t i) {
  return {static_cast<float>(run_number(call, i)), static_cast<float>(run_number(call, i + 1)),
          static_cast<float>(run_number(call, i + 2))};
}

// Picks the entry point by name and converts its arguments in place. For an engine call, every
// argument is converted before the function is entered, so a missing or malformed one throws
// without that call having started. Arguments beyond those a branch reads are ignored.
void run_call(GameSound& s, const RunCall& c) {
  const std::string& n = c.name;
  if (n == "listener") {
    // The fields are assigned one by one as they are parsed, so an error in a later argument
    // leaves the earlier fields already updated.
    s.listener.eye_x = static_cast<float>(run_number(c, 0));
    s.listener.eye_y = static_cast<float>(run_number(c, 1));
    s.listener.eye_z = static_cast<float>(run_number(c, 2));
    s.listener.camera_angle = run_uint(c, 3);
    // The player position is taken only when its three numbers are all present. With four to six
    // arguments the eye and angle change and the player stays where it was.
    if (c.args.size() >= 7) {
      s.listener.player_x = static_cast<float>(run_number(c, 4));
      s.listener.player_y = static_cast<float>(run_number(c, 5));
      s.listener.player_z = static_cast<float>(run_number(c, 6));
    }
  } else if (n == "load_room_pack") {
    orvek::sound_load_room_pack(s, run_uint(c, 0), run_uint(c, 1), run_uint(c, 2));
  } else if (n == "load_common_se_table") {
    orvek::sound_load_common_se_table(s);
  } else if (n == "play_se") {
    orvek::sound_play_se(s, run_int(c, 0), run_int(c, 1), run_int(c, 2));
  } else if (n == "play_object_se") {
    // The point fills arguments 4 to 6, which is why the last flag is read from 7. Flags are
    // numbers here: zero is false, anything else true.
    orvek::sound_play_object_se(s, run_int(c, 0), run_int(c, 1), run_uint(c, 2), run_int(c, 3) != 0, run_point(c, 4),
                                run_int(c, 7) != 0);
  } else if (n == "se_slot_start") {
    orvek::sound_se_slot_start(s, run_uint(c, 0), run_int(c, 1), run_int(c, 2));
  } else if (n == "set_voice_level") {
    orvek::sound_set_voice_level(s, run_uint(c, 0), static_cast<float>(run_number(c, 1)));
  } else if (n == "set_voice_pan") {
    orvek::sound_set_voice_pan(s, run_uint(c, 0), static_cast<float>(run_number(c, 1)));
  } else if (n == "set_voice_pitch") {
    orvek::sound_set_voice_pitch(s, run_uint(c, 0), run_int(c, 1));
  } else if (n == "set_stream_level") {
    orvek::sound_set_stream_level(s, run_uint(c, 0), static_cast<float>(run_number(c, 1)));
  } else if (n == "play_bgm") {
    orvek::sound_play_bgm(s, run_int(c, 0), run_int(c, 1), run_int(c, 2));
  } else if (n == "play_music_stream") {
    // The name is used as raw text and so bypasses run_number's bounds check; args[0] needs its
    // own. The numbers after it are still checked by run_number.
    if (c.args.empty()) throw std::runtime_error("play_music_stream expects more arguments");
    orvek::sound_play_music_stream(s, c.args[0], run_uint(c, 1), run_int(c, 2), run_int(c, 3));
  } else if (n == "play_adx_stream") {
    // Two arguments are required before args[1] may be indexed. The first is numeric, the second
    // is the text passed on as it stands.
    if (c.args.size() < 2) throw std::runtime_error("play_adx_stream expects more arguments");
    orvek::sound_play_adx_stream(s, run_uint(c, 0), c.args[1], run_uint(c, 2), static_cast<float>(run_number(c, 3)),
                                 run_int(c, 4) != 0, run_int(c, 5));
  } else if (n == "resume_bgm") {
    orvek::sound_resume_bgm(s);
  } else if (n == "host_fade") {
    orvek::sound_host_fade(s, run_uint(c, 0), run_int(c, 1));
  } else if (n == "fade_music_a") {
    orvek::sound_fade_music_a(s, run_int(c, 0));
  } else if (n == "fade_music_b") {
    orvek::sound_fade_music_b(s, run_int(c, 0));
  } else if (n == "set_mode") {
    orvek::sound_set_mode(s, run_uint(c, 0));
  } else if (n == "load_common_packs") {
    orvek::sound_load_common_packs(s, run_uint(c, 0));
  } else if (n == "load_weapon_pack") {
    orvek::sound_load_weapon_pack(s, run_int(c, 0));
  } else if (n == "load_player_voice_pack") {
    orvek::sound_load_player_voice_pack(s, run_int(c, 0));
  } else if (n == "load_companion_voice_pack") {
    orvek::sound_load_companion_voice_pack(s, run_int(c, 0));
  } else if (n == "clear_companion_voice") {
    orvek::sound_clear_companion_voice(s);
  } else if (n == "play_system_se") {
    orvek::sound_play_system_se(s, run_int(c, 0));
  } else if (n == "play_player_voice") {
    s.sound_play_player_voice(run_int(c, 0));
  } else if (n == "play_companion_voice") {
    orvek::sound_play_companion_voice(s, run_int(c, 0));
  } else if (n == "play_arms_se") {
    // The point occupies arguments 2 to 4, so the two flags follow at 5 and 6.
    orvek::sound_play_arms_se(s, run_int(c, 0), run_int(c, 1), run_point(c, 2), run_int(c, 5) != 0, run_int(c, 6) != 0);
  } else if (n == "play_arms_slot10_se") {
    orvek::sound_play_arms_slot10_se(s, run_int(c, 0), run_point(c, 1), run_int(c, 4));
  } else if (n == "request_enemy_se") {
    orvek::RequestEnemySeBasic(s, run_int(c, 0), run_point(c, 1), run_int(c, 4), run_int(c, 5), run_int(c, 6));
  } else if (n == "enemy_voice_step") {
    orvek::sound_enemy_voice_step(s, run_uint(c, 0), run_int(c, 1), run_int(c, 2), run_int(c, 3), run_int(c, 4) != 0,
                                  run_int(c, 5));
  } else if (n == "voice_ramp") {
    orvek::sound_voice_ramp(s, run_uint(c, 0), static_cast<float>(run_number(c, 1)),
                            static_cast<float>(run_number(c, 2)), run_int(c, 3));
  } else if (n == "midi_ramp") {
    orvek::sound_midi_ramp(s, run_uint(c, 0), static_cast<float>(run_number(c, 1)),
                           static_cast<float>(run_number(c, 2)), run_int(c, 3));
  } else if (n == "set_midi_level") {
    orvek::sound_set_midi_level(s, run_uint(c, 0), static_cast<float>(run_number(c, 1)));
  } else if (n == "set_midi_pan") {
    orvek::sound_set_midi_pan(s, run_uint(c, 0), static_cast<float>(run_number(c, 1)));
  } else if (n == "midi_fade") {
    orvek::sound_midi_fade(s, run_uint(c, 0), run_int(c, 1), run_int(c, 2));
  } else if (n == "se_slot_fade") {
    orvek::sound_se_slot_fade(s, run_uint(c, 0), run_int(c, 1), run_int(c, 2));
  } else if (n == "se_slot_3d_flag") {
    orvek::sound_set_se_slot_3d_flag(s, run_uint(c, 0), run_int(c, 1));
  } else if (n == "pan_ramp") {
    // Unlike its neighbours, this entry point takes a ramp instead of the whole GameSound, so the
    // first argument selects the element of s.ramps to hand over.
    orvek::sound_pan_ramp(orvek::fixed_at(s.ramps, run_uint(c, 0)), static_cast<float>(run_number(c, 1)),
                          static_cast<float>(run_number(c, 2)), run_int(c, 3));
  } else if (n == "play_sequence") {
    orvek::sound_play_sequence(s, run_int(c, 0), run_int(c, 1), run_int(c, 2));
  } else if (n == "check_sequence") {
    orvek::sound_check_sequence(s, run_int(c, 0), run_int(c, 1));
  } else if (n == "play_system_midi") {
    s.sound_play_system_midi(run_uint(c, 0));
  } else if (n == "prepare_door") {
    orvek::sound_prepare_door(s, run_int(c, 0));
  } else if (n == "door_notify_stream") {
    orvek::sound_door_notify_stream(s);
  } else if (n == "background_play") {
    orvek::sound_background_play(s, run_int(c, 0), run_int(c, 1), run_int(c, 2));
  } else if (n == "background_request") {
    orvek::sound_background_request(s, run_int(c, 0), run_int(c, 1));
  } else if (n == "background_stop") {
    orvek::sound_background_stop(s, run_int(c, 0), run_int(c, 1));
  } else if (n == "reset_room_sound_state") {
    orvek::reset_room_sound_state(s);
  } else if (n == "SdrSetRev") {
    orvek::SdrSetRev(s, run_int(c, 0), run_int(c, 1), run_int(c, 2));
  } else if (n == "fade_out_all") {
    s.sound_fade_out_all(run_int(c, 0) != 0, run_int(c, 1) != 0, run_int(c, 2));
  } else if (n == "Set3dSoundFlag") {
    orvek::Set3dSoundFlag(s, run_int(c, 0), run_int(c, 1), run_int(c, 2));
  } else if (n == "clear_3d_sound_flags") {
    orvek::sound_clear_3d_sound_flags(s);
  } else if (n == "request_object_se") {
    orvek::sound_request_object_se(s, run_int(c, 0), run_point(c, 1), run_int(c, 4), run_int(c, 5));
  } else if (n == "clear_object_request") {
    orvek::sound_clear_object_request(s, run_int(c, 0));
  } else if (n == "voice_slot_command" || n == "se_slot_command") {
    (n == "voice_slot_command" ? orvek::sound_voice_slot_command : orvek::sound_se_slot_command)(
        s, run_int(c, 0), run_int(c, 1), run_int(c, 2), run_int(c, 3), run_int(c, 4));
  } else if (n == "play_enemy_slot") {
    orvek::sound_play_enemy_slot(s, run_int(c, 0), run_int(c, 1), run_point(c, 2));
  } else if (n == "play_room_object_se") {
    orvek::sound_play_room_object_se(s, run_int(c, 0), run_int(c, 1), run_point(c, 2), run_int(c, 5));
  } else if (n == "play_adv_music") {
    s.sound_play_adv_music(run_int(c, 0));
  } else if (n == "request_adv_music") {
    orvek::sound_request_adv_music(s, run_int(c, 0), run_int(c, 1));
  } else if (n == "stop_adv_music") {
    orvek::sound_stop_adv_music(s);
  } else if (n == "stream_fade") {
    orvek::sound_stream_fade(s, run_uint(c, 0), run_int(c, 1), run_int(c, 2));
  } else if (n == "PlayVoiceEx2") {
    orvek::PlayVoiceEx2(s, run_int(c, 0), run_point(c, 1), run_int(c, 4), run_int(c, 5));
  } else if (n == "open_movie_stream") {
    orvek::sound_open_movie_stream(s);
  } else if (n == "close_movie_stream") {
    orvek::sound_close_movie_stream(s);
  } else if (n == "set_movie_gain") {
    orvek::sound_set_movie_gain(s, run_int(c, 0));
  } else if (n == "position_level") {
    // The result is printed inside the call, so it comes out ahead of the "played" and other
    // report lines of the same tick, which are printed after mixing.
    const orvek::SoundPlacement p = orvek::sound_position_level(s, run_point(c, 0), run_int(c, 3) != 0);
    std::cout << "position " << p.pan << ' ' << p.level << '\n';
  } else {
    // Names are checked only when the call runs. A misspelt one is therefore reported at its tick,
    // and not at all if that tick lies beyond the end of the run.
    throw std::runtime_error("unknown call " + n);
  }
}

// Reads stdin to its end and keeps the calls in the order written; nothing is sorted by tick. A
// line whose first word doesn't begin with a number is skipped, so "# note" works as a comment.
std::vector<RunCall> run_read_calls(std::istream& in) {
  std::vector<RunCall> calls;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    RunCall call;
    if (!(words >> call.tick)) continue;  // blank lines and comments
    // This throws outside the per-call guard, so a tick with no call name ends the program with
    // exit code 1 before any tick is mixed.
    if (!(words >> call.name)) throw std::runtime_error("call missing after tick " + std::to_string(call.tick));
    for (std::string arg; words >> arg;) call.args.push_back(arg);
    calls.push_back(std::move(call));
  }
  return calls;
}

// Prints what the tick added to the report lists.
struct RunReports {
  // How many entries of each engine list have been printed already. The lists keep growing across
  // ticks, so these counts must live as long as the run; with 3 played entries printed and 5 in
  // the list, the next print shows entries 3 and 4.
  std::size_t played = 0, unavailable = 0, sequences = 0;
  // Texts already printed from not_built(), which is walked from its start on every tick. A
  // position count isn't used for it; matching by text makes each message appear once.
  std::set<std::string, std::less<>> not_built;

  void print(const GameSound& s) {
    for (; played < s.audio_played.size(); ++played) std::cout << "played " << s.audio_played[played] << '\n';
    for (; unavailable < s.audio_unavailable.size(); ++unavailable)
      std::cout << "unavailable " << s.audio_unavailable[unavailable] << '\n';
    for (; sequences < s.sequence_unavailable.size(); ++sequences)
      std::cout << "diagnostic " << s.sequence_unavailable[sequences] << '\n';
    // insert reports true in second only when the text was new, so the test and the recording
    // happen together.
    for (const std::string& line : s.not_built())
      if (not_built.insert(line).second) std::cout << "diagnostic " << line << '\n';
  }
};

int run_main(int argc, char** argv) {
  std::filesystem::path data, mods, wav;
  std::uint64_t ticks = 0;
  bool ticks_given = false, show_requests = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but stands last on the command line fails its test and falls
    // through to the usage message.
    const bool has_value = i + 1 < argc;
    if (arg == "--data" && has_value) {
      data = argv[++i];
    } else if (arg == "--mods" && has_value) {
      mods = argv[++i];
    } else if (arg == "--wav" && has_value) {
      wav = argv[++i];
    } else if (arg == "--ticks" && has_value) {
      // A word that isn't a number yields 0 here. ticks_given is tracked separately so that an
      // explicit "--ticks 0" is accepted and gives a WAV with no samples, while leaving the option
      // out is an error.
      ticks = std::strtoull(argv[++i], nullptr, 10);
      ticks_given = true;
    } else if (arg == "--requests") {
      show_requests = true;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  // --mods is optional; without it an empty path goes to GameSound.
  if (data.empty() || wav.empty() || !ticks_given) {
    std::cerr << kUsage;
    return 2;
  }
  const std::vector<RunCall> calls = run_read_calls(std::cin);
  GameSound sound(data, mods);
  std::vector<orvek::SoundDriverRequest> requests;
  // The driver gets a pointer to the local vector, so the vector has to stay alive while ticks are
  // mixed. Without --requests it remains empty and the printing loop below does nothing.
  if (show_requests) sound.driver.request_log = &requests;
  RunReports reports;
  std::vector<std::int16_t> block, all;
  // Two samples per frame: at 1600 frames a tick adds 3200 samples, so 30 ticks make 96000, one
  // second at 48 kHz.
  all.reserve(static_cast<std::size_t>(ticks) * orvek::kFramesPerGameTick * 2);
  std::size_t next = 0;
  for (std::uint64_t t = 0; t < ticks; ++t) {
    // next only moves forward, and a call runs once its tick has been reached. Calls written as
    // ticks 5 then 3 both run at tick 5, in that order. Ticks count from 0, so with "--ticks 10" a
    // call for tick 10 doesn't run. Each call is guarded on its own, so one that throws is
    // reported and the following ones still run.
    for (; next < calls.size() && calls[next].tick <= t; ++next)
      orvek::sound_guarded(sound, calls[next].name, [&](GameSound& s) { run_call(s, calls[next]); });
    orvek::sound_mix_frames(sound, block, orvek::kFramesPerGameTick);
    all.insert(all.end(), block.begin(), block.end());
    // Printing after the mix puts what the calls caused and what the mixing caused under the same
    // tick.
    reports.print(sound);
    // The type is widened to unsigned so that it prints as a number even if it is a
    // character-sized integer.
    for (const orvek::SoundDriverRequest& r : requests)
      std::cout << "request " << unsigned{r.type} << ' ' << r.a << ' ' << r.b << ' ' << r.c << ' ' << r.d << ' ' << r.e
                << ' ' << r.f << ' ' << r.g << ' ' << r.h << ' ' << r.i << '\n';
    // Empties the log but keeps the same vector attached to the driver; otherwise the next tick
    // would print these requests again.
    requests.clear();
  }
  // Built after mixing because it needs the final length. all.size() counts single samples, left
  // and right separately, not frames.
  const orvek::Bytes header = orvek::wav_header(2, orvek::kSoundMixRate, all.size());
  std::string file(header.begin(), header.end());
  // Writes each sample low byte first, as WAV requires, whatever the byte order of the machine: -2
  // is 0xFFFE and is stored as FE FF.
  for (const std::int16_t v : all) {
    file += static_cast<char>(v & 0xFF);
    file += static_cast<char>((v >> 8) & 0xFF);
  }
  // The file is written in one go at the end, so an exception during the run leaves no partial WAV
  // from this program.
  orvek::create_new_file(wav, file);
  return 0;
}

}  // namespace

// Exit codes: 0 when the WAV was written, 1 for an exception that reached here, 2 for a bad
// command line. A call that failed inside its guard doesn't change the code; it shows only in the
// printed report.
int main(int argc, char** argv) {
  try {
    return run_main(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "sound-run: " << e.what() << '\n';
    return 1;
  }
}
