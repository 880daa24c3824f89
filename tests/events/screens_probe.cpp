// screens-probe: prints what the scripted screens compute, as JSON lines, for
// the Python references to judge.
//   screens-probe scripts               the byte code and strings of the eight scripts
//   screens-probe terminal S ANSWERS    one line per tick of script S played by the test
//                                       driver (answers separated by commas): the input, return value, the draw list,
//                                       sounds and flags (floats with 9 digits)
//   screens-probe swing                 the swing program's value, mode and phase per step
//   screens-probe map ASPECT SEED       random fills, sprites and lines converted into a
//                                       Scene in the wide (ASPECT 1) or normal projection:
//                                       each item's screen points and the vertices made of them
//   screens-probe textures PATH         writes the sample terminal bundle to PATH
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "events/map_scene.h"
#include "events/swinging_objects.h"
#include "events/terminal_machine.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/terminal_textures.h"
#include "terminal_driver.h"

namespace {

// Nine significant digits are enough to tell any two 32-bit floats apart, so a reference that
// parses the text gets back the exact value the program computed.
std::string num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

// One JSON array on a single line, indexed by script number. Each separator is printed ahead of an
// element and left out for index 0, so no trailing comma appears even when a list is empty. The
// int() cast makes a code byte print as a number, not as a character.
void scripts() {
  std::cout << "[";
  for (std::uint32_t n = 0; n < 8; ++n) {
    const orvek::TerminalScript& s = orvek::terminal_script(n);
    std::cout << (n ? "," : "") << "{\"code\":[";
    for (std::uint32_t i = 0; i < s.length; ++i) std::cout << (i ? "," : "") << int(s.code[i]);
    std::cout << "],\"strings\":[";
    for (std::uint32_t i = 0; i < s.string_count; ++i) std::cout << (i ? "," : "") << '"' << s.strings[i] << '"';
    std::cout << "]}";
  }
  std::cout << "]\n";
}

// The fixed seed makes repeated runs comparable. The driver answers the previous step's output, so
// next() has to run before terminal_step() overwrites the record; on tick 0 it reads the freshly
// value-initialised one.
void terminal(std::uint32_t script, const std::string& answers) {
  orvek::console_srand(1);
  orvek::terminal_start(script, nullptr);
  auto out = std::make_unique<orvek::TerminalOutput>();
  terminal_test::TerminalDriver driver(terminal_test::split_answers(answers));
  int ret = 1;
  // ret starts at 1 to let the first tick in. The tick that returns 0 is still printed and then
  // ends the loop, while the 20000 limit stops a script that the given answers never bring to its
  // end.
  for (int tick = 0; tick < 20000 && ret != 0; ++tick) {
    const orvek::TerminalInput in = driver.next(*out);
    ret = orvek::terminal_step(&in, out.get());
    std::cout << "{\"tick\":" << tick << ",\"dir\":" << in.dir << ",\"buttons\":" << in.buttons
              << ",\"ret\":" << ret << ",\"overflow\":" << out->draw_overflow << ",\"items\":[";
    for (std::uint32_t i = 0; i < out->draw_count; ++i) {
      const orvek::TerminalDrawItem& d = out->items[i];
      // The thirteen values have no keys, so their order is the contract with the reader: kind,
      // blend, texture, two corners, two texture coordinates, layer, color.
      std::cout << (i ? "," : "") << '[' << d.kind << ',' << d.blend << ',' << d.texture << ',' << num(d.x0) << ','
                << num(d.y0) << ',' << num(d.x1) << ',' << num(d.y1) << ',' << num(d.u0) << ',' << num(d.v0) << ','
                << num(d.u1) << ',' << num(d.v1) << ',' << num(d.layer) << ',' << d.color << ']';
    }
    std::cout << "],\"sounds\":[";
    for (std::uint32_t i = 0; i < out->sound_count; ++i) std::cout << (i ? "," : "") << out->sounds[i];
    std::cout << "],\"flags\":[";
    for (std::uint32_t i = 0; i < out->flag_count; ++i) std::cout << (i ? "," : "") << out->flag_requests[i];
    std::cout << "],\"view\":[" << out->view_on << ',' << out->character << ',' << out->param_a << ','
              << out->param_b << ',' << out->rot_x << ',' << out->rot_y << ',' << out->rot_z << "],\"message\":["
              << out->message_on << ',' << out->message << ',' << out->message_line << "]}\n";
  }
}

// 43 steps cover a whole program: 41 that add 384 to the phase (41 * 384 = 15744), one that raises
// 0x40000 in cb, and one that clears 0x10000 in b14. Starting b14 with just that bit makes the
// last line show 0. The sounds are collected because the step needs a list, but are not printed.
void swing() {
  orvek::Object100Program p;
  std::uint32_t cb = 0, b14 = 0x10000;
  std::vector<std::uint32_t> sounds;
  for (int step = 0; step < 43; ++step) {
    orvek::object100_step(p, cb, b14, sounds);
    std::cout << "{\"value\":" << p.value << ",\"mode\":" << p.mode << ",\"phase\":" << p.phase << ",\"type\":"
              << p.type << ",\"cb\":" << cb << ",\"b14\":" << b14 << "}\n";
  }
}

// The projection is set before convert() runs, and the closing line reads the same global. The
// standard fixes the numbers mt19937 yields but leaves the float distributions to the library, so
// a reference should take the inputs from the output and not regenerate them from the seed.
void map(bool wide, std::uint32_t seed) {
  orvek::set_projection_aspect(wide);
  std::mt19937 random(seed);
  // Points may lie up to 50 units outside 0..640 and 0..480, which exercises items that cross or
  // miss those bounds.
  std::uniform_real_distribution<float> x(-50.0f, 690.0f), y(-50.0f, 530.0f), depth(-3000.0f, -0.5f);
  orvek::MapScreenState state;
  state.map_generation = state.object_generation = 1;
  state.has_map_textures = true;
  fixtures::BundleImage texture{64, 32, {}};
  // Opaque greys in seven steps. The largest, 6 * 0x202020 = 0xC0C0C0, does not carry into the
  // alpha byte.
  for (std::uint32_t i = 0; i < 64u * 32u; ++i) texture.argb.push_back(0xFF000000u | (i % 7) * 0x202020u);
  state.map_data = fixtures::stage_bundle({texture});
  for (int i = 0; i < 60; ++i) {
    orvek::MapDrawItem item;
    // Kinds rotate fill, line, sprite, giving twenty of each. All of them get four random points,
    // whatever their kind.
    item.kind = i % 3 == 0 ? orvek::kMapFill : i % 3 == 1 ? orvek::kMapLine : orvek::kMapSprite;
    for (int k = 0; k < 4; ++k) {
      item.points[std::size_t(2 * k)] = x(random);
      item.points[std::size_t(2 * k + 1)] = y(random);
    }
    // Items 9, 19, ... 59 share the depth -1.25, which gives two of each kind close to the near
    // end of the range. They draw no random depth, so changing this condition shifts the random
    // values of all later items.
    item.depth = i % 10 == 9 ? -1.25f : depth(random);
    item.sprite = static_cast<std::int32_t>(random() % 18);
    item.components = {1, 1, 1, 1};
    state.draw_list.push_back(item);
  }
  orvek::MapRenderer renderer;
  renderer.convert(state);
  // t runs on across items and is not reset: item n owns triangles 2n and 2n + 1, in draw list
  // order. If convert() made another number of triangles for some kind, the vertices printed for
  // the following items would belong to the wrong ones.
  std::size_t t = 0;
  for (const orvek::MapDrawItem& item : state.draw_list) {
    std::cout << "{\"kind\":" << item.kind << ",\"depth\":" << num(item.depth) << ",\"sprite\":" << item.sprite
              << ",\"points\":[";
    for (int k = 0; k < 8; ++k) std::cout << (k ? "," : "") << num(item.points[std::size_t(k)]);
    std::cout << "],\"vertices\":[";
    auto vertex = [](float a, float b, float c) { return '[' + num(a) + ',' + num(b) + ',' + num(c) + ']'; };
    {
      // Fills, sprites and the strips of lines: two triangles each.
      for (int k = 0; k < 2; ++k, ++t) {
        const orvek::SceneTriangle& tri = renderer.scene.triangles[t];
        for (int c = 0; c < 3; ++c) {
          // Positions and texture coordinates alternate, so a line holds twelve entries: six
          // [x,y,z], each followed by its [u,v].
          std::cout << (k || c ? "," : "") << vertex(tri.v[c].x, tri.v[c].y, tri.v[c].z);
          std::cout << ",[" << num(tri.v[c].u) << ',' << num(tri.v[c].v) << ']';
        }
      }
    }
    std::cout << "]}\n";
  }
  // This closing line has other keys than the item lines. Its scale is 587 times
  // projection_aspect, since 1.174 * 500 = 587.
  std::cout << "{\"below\":" << renderer.counters.draws_below_near << ",\"scale\":"
            << num(orvek::projection_aspect * 1.174f * 500.0f) << "}\n";
}

}  // namespace

// The argument count must match the mode exactly; otherwise the usage text is printed and the exit
// code is 2. Exceptions, including those std::stoul throws for text that is no number, end with
// exit code 1.
int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    if (mode == "scripts" && argc == 2) {
      scripts();
    } else if (mode == "terminal" && argc == 4) {
      terminal(static_cast<std::uint32_t>(std::stoul(argv[2])), argv[3]);
    } else if (mode == "swing" && argc == 2) {
      swing();
    } else if (mode == "map" && argc == 4) {
      // Any ASPECT other than exactly "1" selects the normal projection.
      map(std::string(argv[2]) == "1", static_cast<std::uint32_t>(std::stoul(argv[3])));
    } else if (mode == "textures" && argc == 3) {
      fixtures::write_file(argv[2], fixtures::terminal_texture_bundle());
    } else {
      std::cerr << "usage: screens-probe scripts|terminal S ANSWER|swing|map ASPECT SEED|textures PATH\n";
      return 2;
    }
  } catch (const std::exception& e) {
    std::cerr << "screens-probe: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
