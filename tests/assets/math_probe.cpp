// Evaluates the console math operations on inputs read from stdin, for the
// Python cross-check. One operation per line: a name followed by 32-bit words in
// hex (float bits or two's complement integers); prints the result words in hex
// on one line. Unknown names print "?".
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/njmath.h"
#include "assets/scene_camera.h"
#include "fixtures/probe_words.h"

namespace {

using namespace orvek;

using Words = fixtures::ProbeWords;

// Operands are taken from w in the order of the reads below, so that order is the input format of
// each operation; swapping two reads changes what a line means. Results are appended to the same
// w. False means an unknown name or a refused count, and main then prints "?" instead of the
// words.
bool evaluate(const std::string& op, Words& w) {
  if (op == "table") {
    for (float v : sine_table) w.put(v);
  } else if (op == "sin") {
    w.put(angle_sin(w.i()));
  } else if (op == "cos") {
    w.put(angle_cos(w.i()));
  } else if (op == "asin") {
    w.put(angle_asin(w.f()));
  } else if (op == "fract") {
    w.put(float_fract(w.f()));
  } else if (op == "isqrt") {
    w.put(inverse_sqrt(w.f()));
  } else if (op == "ssqrt") {
    w.put(safe_sqrt(w.f()));
  } else if (op == "dot") {
    // Read in its own statement because C++ leaves the order of argument evaluation open: two
    // reads inside one call could hand over the vectors swapped.
    const NJS_VECTOR a = w.vec();
    w.put(vector_dot(a, w.vec()));
  } else if (op == "cross") {
    const NJS_VECTOR a = w.vec(), b = w.vec();
    NJS_VECTOR out;
    const float len = vector_cross(a, b, out);
    w.put(out);
    w.put(len);
  } else if (op == "length") {
    const NJS_VECTOR v = w.vec();
    w.put(vector_length(v));
    w.put(vector_length_squared(v));
  } else if (op == "normalize") {
    NJS_VECTOR v = w.vec();
    // Normalizes v in place. The returned value is printed first and the changed vector after it,
    // the reverse of the order used for cross.
    w.put(vector_normalize(v));
    w.put(v);
  } else if (op == "tri") {
    float p[9];
    for (float& v : p) v = w.f();
    NJS_VECTOR out;
    triangle_normal(p, out);
    w.put(out);
  } else if (op == "lerp") {
    float p[6];
    for (float& v : p) v = w.f();
    NJS_VECTOR out;
    lerp_point(p, out, w.f());
    w.put(out);
  } else if (op == "catmull") {
    float p[12];
    for (float& v : p) v = w.f();
    NJS_VECTOR out;
    catmull_rom_point(p, out, w.f());
    w.put(out);
  } else if (op == "bezier") {
    const std::uint32_t n = w.word();
    // n counts the vectors read into p, so it is checked before the first write: 16 fills the
    // array, 17 answers "?".
    if (n > 16) return false;
    NJS_VECTOR p[16];
    for (std::uint32_t k = 0; k < n; ++k) p[k] = w.vec();
    NJS_VECTOR out;
    // The record gets the address of n, not its value, so n has to stay alive and unchanged
    // through the call. The curve parameter is the word after the last point.
    bezier_point(p, out, CurveRecord{nullptr, &n}, w.f());
    w.put(out);
  } else if (op == "rand") {
    // Seeding on each line, before the draws, keeps a sequence from carrying on where an earlier
    // line stopped.
    console_srand(w.word());
    const std::uint32_t count = w.word();
    // Caps the draws at 64: a count of 100 prints 64 words, and a count of 0 prints an empty line.
    for (std::uint32_t k = 0; k < count && k < 64; ++k) w.put(console_rand());
  } else if (op == "translate" || op == "scale" || op == "rotx" || op == "roty" || op == "rotz" || op == "rotxyz" ||
             op == "rotzyx" || op == "rotzxy" || op == "rotaxis" || op == "transpose" || op == "unit3") {
    // These operations share one layout: the matrix comes first, then the operation's own
    // operands, and the whole changed matrix is printed. transpose and unit3 read nothing after
    // the matrix.
    float m[16];
    w.matrix(m);
    if (op == "translate") {
      const NJS_VECTOR v = w.vec();
      matrix_translate(m, v.x, v.y, v.z);
    } else if (op == "scale") {
      matrix_scale_vector(m, w.vec());
    } else if (op == "rotx") {
      matrix_rotate_x(m, w.i());
    } else if (op == "roty") {
      matrix_rotate_y(m, w.i());
    } else if (op == "rotz") {
      matrix_rotate_z(m, w.i());
    } else if (op == "rotaxis") {
      const NJS_VECTOR axis = w.vec();
      matrix_rotate_axis(m, axis, w.i());
    } else if (op == "transpose") {
      matrix_transpose(m);
    } else if (op == "unit3") {
      matrix_unit3(m);
    } else {
      // Reached by rotxyz, rotzyx and rotzxy alone. The angles arrive as x, y, z for all three,
      // whatever order the name gives.
      const Angle ax = w.i(), ay = w.i(), az = w.i();
      if (op == "rotxyz") matrix_rotate_xyz(m, ax, ay, az);
      if (op == "rotzyx") matrix_rotate_zyx(m, ax, ay, az);
      if (op == "rotzxy") matrix_rotate_zxy(m, ax, ay, az);
    }
    w.put_matrix(m);
  } else if (op == "mul") {
    float dst[16], src[16];
    w.matrix(dst);
    w.matrix(src);
    matrix_multiply(dst, src);
    w.put_matrix(dst);
  } else if (op == "invert") {
    float m[16];
    w.matrix(m);
    // The result flag comes before the matrix, which is printed even when the flag is 0.
    w.put(matrix_invert(m));
    w.put_matrix(m);
  } else if (op == "calc" || op == "tvec") {
    float m[16];
    w.matrix(m);
    const NJS_VECTOR p = w.vec();
    NJS_VECTOR out;
    if (op == "calc") njCalcPoint(m, p, out);
    else transform_vector(m, p, out);
    w.put(out);
  } else if (op == "mirror") {
    float m[16];
    w.matrix(m);
    NJS_PLANE plane;
    plane.px = w.f();
    plane.py = w.f();
    plane.pz = w.f();
    plane.vx = w.f();
    plane.vy = w.f();
    plane.vz = w.f();
    w.put(njMirror(m, plane));
    w.put_matrix(m);
  } else if (op == "fov") {
    // The call also sets the global screen_distance, so that value is read in a later statement.
    w.put(set_field_of_view(w.i()));
    w.put(screen_distance);
  } else if (op == "project") {
    const std::uint32_t wide = w.word();
    // Overwrites what an earlier fov line may have left in this global, so the projection depends
    // on this line's own distance.
    screen_distance = w.f();
    set_projection_aspect(wide != 0);
    float m[16];
    w.matrix(m);
    const NJS_VECTOR p = w.vec();
    float xy[2];
    project_screen_point(m, p, xy);
    w.put_matrix(projection_matrix);
    w.put(xy[0]);
    w.put(xy[1]);
  } else if (op == "view" || op == "eye") {
    // The distance comes last here, after the angles; in blendstep it comes before them.
    SceneCamera c;
    c.x = w.f();
    c.y = w.f();
    c.z = w.f();
    c.angle_x = w.i();
    c.angle_y = w.i();
    c.angle_z = w.i();
    c.distance = w.f();
    if (op == "view") {
      float m[16];
      scene_camera_view_matrix(c, m);
      w.put_matrix(m);
    } else {
      w.put(scene_camera_eye(c));
    }
  } else if (op == "blendstep") {
    // State: x y z distance angle_x angle_y angle_z fov blending blend_step;
    // camera: x y z distance angle_x angle_y angle_z fov blend_frames
    // turn_percent follow_rate flags.
    CameraState state;
    // Gives the state fields that are not on the input line a fixed start; the reads below then
    // overwrite the rest.
    init_camera_state(state, SceneCamera{}, 0);
    // A reference into state: the reads fill the state through it, and the prints after the step
    // see the updated values.
    SceneCamera& s = state.camera;
    s.x = w.f();
    s.y = w.f();
    s.z = w.f();
    s.distance = w.f();
    s.angle_x = w.i();
    s.angle_y = w.i();
    s.angle_z = w.i();
    s.fov = w.i();
    // Keeps the low 8 bits, so 0x100 becomes 0.
    state.blending = static_cast<std::uint8_t>(w.word());
    state.blend_step = w.i();
    SceneCamera c;
    c.x = w.f();
    c.y = w.f();
    c.z = w.f();
    c.distance = w.f();
    c.angle_x = w.i();
    c.angle_y = w.i();
    c.angle_z = w.i();
    c.fov = w.i();
    c.blend_frames = w.i();
    c.turn_percent = w.i();
    c.follow_rate = w.f();
    c.flags = static_cast<std::uint16_t>(w.word());
    // Changes state in place. The ten words printed next have the order of the state input, so
    // they can serve as the state of a following step.
    step_camera_blend(state, c);
    w.put(s.x);
    w.put(s.y);
    w.put(s.z);
    w.put(s.distance);
    w.put(s.angle_x);
    w.put(s.angle_y);
    w.put(s.angle_z);
    w.put(s.fov);
    w.put(static_cast<std::uint32_t>(state.blending));
    w.put(state.blend_step);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Answers are gathered in one string and written once input ends, one line per input line and in
// the same order. A caller that waits for each answer before sending the next line would wait
// forever.
int main() {
  // Must run before the first operation, since the table operation prints sine_table directly.
  orvek::init_sine_table();
  std::ios::sync_with_stdio(false);
  std::string line;
  std::string output;
  char hex[16];
  while (std::getline(std::cin, line)) {
    std::istringstream fields(line);
    std::string op;
    // A blank line leaves op empty, which matches no operation and prints "?".
    fields >> op;
    Words w;
    std::string word;
    while (fields >> word) w.in.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
    if (!evaluate(op, w)) {
      output += "?\n";
      continue;
    }
    for (std::size_t k = 0; k < w.out.size(); ++k) {
      // At most a space, eight digits and the terminator, 10 bytes, so hex has room.
      std::snprintf(hex, sizeof hex, k ? " %08x" : "%08x", w.out[k]);
      output += hex;
    }
    output += '\n';
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  return 0;
}
