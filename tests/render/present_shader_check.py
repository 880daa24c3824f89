#!/usr/bin/python3
"""The presentation stage's compute programs against present_model.py.

Each entry of the HLSL text is compiled by glslangValidator's HLSL front end
to SPIR-V and validated by spirv-val, then every case is dispatched twice
through present-shader-run: on the machine's Vulkan driver, and by the
processor kernels of the fake presentation device. Both must agree with the
model (and, where one exists, with an answer worked out by hand).

usage: present_shader_check.py <present-shader-run> <fsr_programs.hlsl> <glslangValidator> <spirv-val>
"""
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import present_model as model  # noqa: E402

ENTRIES = ["motion_cs", "present_cs", "bloom_down_cs", "bloom_blur_cs", "easu_cs", "rcas_cs"]
CHANNELS = {"b8g8r8a8_unorm": 4, "r8g8b8a8_unorm": 4, "r32_float": 1, "r16g16_float": 2,
            "r16g16b16a16_float": 4, "r8_unorm": 1}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL", what)


# ---------------------------------------------------------------------------
# Texel bytes in the stored formats, written from the format tables

def texels(image, fmt):
    if fmt == "b8g8r8a8_unorm":
        return model.to_bgra8(image)
    if fmt == "r8g8b8a8_unorm":
        return np.round(np.clip(image, 0, 1) * 255).astype(np.uint8).tobytes()
    if fmt == "r32_float":
        return image.astype("<f4").tobytes()
    if fmt == "r16g16b16a16_float":
        return image.astype("<f2").tobytes()
    raise ValueError(fmt)


def quantised(values, fmt):
    """What a texture of the format keeps of the written values."""
    if fmt in ("b8g8r8a8_unorm", "r8g8b8a8_unorm", "r8_unorm"):
        return model.unorm8(values)
    if fmt in ("r16g16_float", "r16g16b16a16_float"):
        return model.half(values)
    return values.astype(np.float64)


def words(*values):
    out = b""
    for v in values:
        if isinstance(v, (list, tuple, np.ndarray)):
            out += words(*list(np.asarray(v).ravel()))
        elif isinstance(v, (int, np.integer)) and not isinstance(v, bool):
            out += struct.pack("<I", int(v))
        else:
            out += struct.pack("<f", float(v))
    return out


def motion_words(cb):
    return words(np.asarray(cb["cur_inv"], dtype=np.float32), np.asarray(cb["prev_view"], dtype=np.float32),
                 [float(x) for x in cb["focal_cur"]], [float(x) for x in cb["focal_prev"]],
                 [float(x) for x in cb["center"]], float(cb["depth_a"]), float(cb["depth_b"]),
                 int(cb["has_scene"]), int(cb["has_prev"]), 640, 480)


def present_words(cb):
    return words([float(x) for x in cb["src_size"]], [float(x) for x in cb["fit_origin"]],
                 [float(x) for x in cb["fit_size"]], [int(x) for x in cb["dst_size"]], int(cb["mode"]),
                 int(cb["nearest"]), int(cb["game_lines"]), int(cb["phosphor"]), float(cb["sharpness"]),
                 float(cb["bloom"]), float(cb["mask_strength"]), float(cb["sigma_dark"]),
                 float(cb["sigma_bright"]), 0.0, 0.0, 0.0)


class Runner:
    def __init__(self, program, folder, spirv):
        self.program, self.folder, self.spirv = program, folder, spirv
        self.count = 0

    def dispatch(self, backend, entry, groups, srv, uav, cb):
        """srv: {reg: (fmt, image)}; uav: {reg: (fmt, w, h)}; cb: {reg: bytes}.
        Answers {reg: (h, w, n) float array as the texture keeps it}, or None
        when the backend has no device."""
        self.count += 1
        job_dir = os.path.join(self.folder, "job%d_%s" % (self.count, backend))
        os.makedirs(job_dir)
        lines = ["entry " + entry, "spirv " + self.spirv[entry], "groups %d %d" % groups]
        for reg, (fmt, image) in srv.items():
            path = os.path.join(job_dir, "t%d.raw" % reg)
            with open(path, "wb") as f:
                f.write(texels(image, fmt))
            lines.append("srv %d %s %d %d %s" % (reg, fmt, image.shape[1], image.shape[0], path))
        for reg, (fmt, w, h) in uav.items():
            lines.append("uav %d %s %d %d" % (reg, fmt, w, h))
        for reg, data in cb.items():
            path = os.path.join(job_dir, "b%d.raw" % reg)
            with open(path, "wb") as f:
                f.write(data)
            lines.append("cb %d %s" % (reg, path))
        job = os.path.join(job_dir, "job.txt")
        with open(job, "w") as f:
            f.write("\n".join(lines) + "\n")
        run = subprocess.run([self.program, backend, job, job_dir], capture_output=True, text=True)
        if run.returncode == 77:
            return None
        if run.returncode != 0:
            raise SystemExit("%s %s failed: %s" % (backend, entry, run.stderr))
        out = {}
        for reg, (fmt, w, h) in uav.items():
            n = CHANNELS[fmt]
            values = np.fromfile(os.path.join(job_dir, "u%d.raw" % reg), dtype="<f4").reshape(h, w, n)
            out[reg] = quantised(values, fmt)
        return out


def groups_for(w, h):
    return (max(1, (w + 7) // 8), max(1, (h + 7) // 8))


# ---------------------------------------------------------------------------
# Inputs

def test_picture(seed=7):
    """A 640x480 picture with smooth gradients, hard edges, fine lines and
    noise, quantised to 8 bits."""
    rng = np.random.default_rng(seed)
    ys, xs = np.mgrid[0:480, 0:640]
    img = np.zeros((480, 640, 4))
    img[..., 0] = xs / 639
    img[..., 1] = ys / 479
    img[..., 2] = 0.5 + 0.5 * np.sin(xs / 13.0 + ys / 29.0)
    img[100:220, 300:420, :3] = [0.95, 0.9, 0.85]
    img[::7, :, 1] = 0.1
    img[300:480, 0:200, :3] = rng.random((180, 200, 3))
    img[..., 3] = 1.0
    return np.round(img * 255) / 255


def eight_bit_diff(a, b):
    return int(np.max(np.abs(np.round(a * 255) - np.round(b * 255))))


# ---------------------------------------------------------------------------
# Cases

def present_cases(r, backend, picture):
    bloom_src = model.half(np.random.default_rng(3).random((270, 240, 4)) * 0.5)
    base = dict(src_size=(640, 480), game_lines=480, phosphor=1, sharpness=0.0, bloom=0.0, mask_strength=0.18,
                sigma_dark=0.22, sigma_bright=0.3, mode=0, nearest=0)
    cases = [
        ("nearest 1920x1080", dict(dst_size=(1920, 1080), fit_origin=(240, 0), fit_size=(1440, 1080), nearest=1), 0),
        ("nearest 1x1", dict(dst_size=(1, 1), fit_origin=(0, 0), fit_size=(1, 1), nearest=1), 0),
        ("bilinear", dict(dst_size=(1000, 700), fit_origin=(33, 0), fit_size=(933, 700)), 1),
        ("bilinear letterboxed 5x7", dict(dst_size=(5, 7), fit_origin=(0, 2), fit_size=(5, 4)), 1),
        ("sharpen light", dict(dst_size=(1000, 700), fit_origin=(33, 0), fit_size=(933, 700), sharpness=0.3), 1),
        ("sharpen strong", dict(dst_size=(1000, 700), fit_origin=(33, 0), fit_size=(933, 700), sharpness=1.0), 1),
        ("CRT light", dict(dst_size=(1000, 700), fit_origin=(33, 0), fit_size=(933, 700), mode=1), 1),
        ("CRT full", dict(dst_size=(1280, 1080), fit_origin=(0, 60), fit_size=(1280, 960), mode=2, phosphor=2,
                          bloom=0.35, mask_strength=0.35, sharpness=0.6), 1),
    ]
    for name, fields, tolerance in cases:
        cb = dict(base, **fields)
        dw, dh = cb["dst_size"]
        out = r.dispatch(backend, "present_cs", groups_for(dw, dh),
                         {3: ("b8g8r8a8_unorm", picture), 4: ("r16g16b16a16_float", bloom_src)},
                         {3: ("b8g8r8a8_unorm", dw, dh)}, {1: present_words(cb)})
        if out is None:
            return False
        got = out[3]
        want = model.unorm8(model.present(picture, cb, bloom_src))
        diff = eight_bit_diff(got, want)
        check(diff <= tolerance, "%s present %s: off by %d/255 (allowed %d)" % (backend, name, diff, tolerance))
        ox, oy = cb["fit_origin"]
        fw, fh = cb["fit_size"]
        outside = np.ones((dh, dw), dtype=bool)
        outside[oy:oy + fh, ox:ox + fw] = False
        check(np.all(got[outside] == [0, 0, 0, 1]), "%s present %s: outside the fit not opaque black" % (backend, name))
        check(np.all(got[..., 3] == 1), "%s present %s: alpha not 1" % (backend, name))
    return True


def look_at(yaw, position):
    """A world-to-view row-vector matrix: rotation about y, then translation."""
    c, s = np.cos(yaw), np.sin(yaw)
    rot = np.array([[c, 0, -s, 0], [0, 1, 0, 0], [s, 0, c, 0], [0, 0, 0, 1]])
    move = np.eye(4)
    move[3, :3] = -np.asarray(position)
    return move @ rot


def motion_cases(r, backend, picture):
    rng = np.random.default_rng(11)
    depth = rng.uniform(0.05, 0.5, (480, 640))
    depth[:40, :] = 0.0           # nothing 3D drawn
    depth[40:50, :] = -0.25       # behind the camera
    scene = picture.copy()
    colour = picture.copy()
    colour[400:440, 500:600, :3] = [1.0, 0.0, 1.0]  # a 2D overlay over the scene
    view = look_at(0.3, (1.0, 2.0, -5.0))
    shift = np.eye(4)
    shift[3, :2] = [0.5, -0.25]   # the previous view: moved in its own x and y
    prev = view @ shift
    near, far = 0.5, 100.0
    depth_a, depth_b = model.depth_factors(near, far)
    focal = (300.0, 310.0)
    cb = dict(cur_inv=np.linalg.inv(view), prev_view=prev, focal_cur=focal, focal_prev=focal, center=(320, 240),
              depth_a=depth_a, depth_b=depth_b, has_scene=1, has_prev=1)
    srv = {0: ("r32_float", depth.astype(np.float32)), 1: ("b8g8r8a8_unorm", colour), 2: ("b8g8r8a8_unorm", scene)}
    uav = {0: ("r16g16_float", 640, 480), 1: ("r32_float", 640, 480), 2: ("r8_unorm", 640, 480)}

    def run(fields, srv_override=None):
        c = dict(cb, **fields)
        return r.dispatch(backend, "motion_cs", (80, 60), {**srv, **(srv_override or {})}, uav,
                          {0: motion_words(c)}), c

    out, c = run({})
    if out is None:
        return False
    invz = depth.astype(np.float32).astype(np.float64)
    front = np.zeros((480, 640), dtype=bool)
    front[50:, :] = True
    front[400:440, 500:600] = False
    # By hand: a view moved by t within its own plane sees a point at depth z
    # shifted by t * focal / z.
    for axis, t in ((0, 0.5), (1, -0.25)):
        want = np.where(front, t * focal[axis] * invz, 0.0)
        err = np.abs(out[0][..., axis] - want)
        check(np.all(err <= 2e-3 + np.abs(want) * 2e-3), "%s motion: camera move axis %d off by %g"
              % (backend, axis, err.max()))
    mv, d, react = model.motion(invz, colour, scene, c)
    want = model.half(mv)
    check(np.all(np.abs(out[0] - want) <= 2e-3 + np.abs(want) * 2e-3), "%s motion: differs from the model" % backend)
    want_depth = np.where(front, np.clip(depth_a * invz - depth_b, 0, 1), 0.0)
    want_depth[400:440, 500:600] = 1.0
    check(np.max(np.abs(out[1][..., 0] - want_depth)) < 1e-5, "%s motion: depth for FSR" % backend)
    check(np.max(np.abs(out[1][..., 0] - d)) < 1e-5, "%s motion: depth differs from the model" % backend)
    want_reactive = np.zeros((480, 640))
    want_reactive[400:440, 500:600] = 1.0
    check(np.array_equal(out[2][..., 0], want_reactive) and np.array_equal(react, want_reactive),
          "%s motion: reactive mask" % backend)

    out, _ = run({"has_prev": 0})
    check(np.all(out[0] == 0), "%s motion: a reset frame has motion" % backend)
    check(np.max(np.abs(out[1][..., 0] - want_depth)) < 1e-5, "%s motion: a reset frame's depth" % backend)

    # No camera: no scene image and zero factors; the stage passes the colour
    # as the scene too.
    no_camera = dict(cur_inv=np.zeros((4, 4)), prev_view=np.zeros((4, 4)), focal_cur=(0, 0), focal_prev=(0, 0),
                     depth_a=0.0, depth_b=0.0, has_scene=0, has_prev=0)
    for name, fields, override in (("no camera", no_camera, {2: ("b8g8r8a8_unorm", colour)}),
                                   ("no scene", {"has_scene": 0}, {2: ("b8g8r8a8_unorm", colour)})):
        out, _ = run(fields, override)
        check(np.all(out[0] == 0) and np.all(out[1] == 1) and np.all(out[2] == 1),
              "%s motion: %s is not all 2D" % (backend, name))
    return True


def bloom_cases(r, backend, picture):
    bw, bh = model.bloom_size(1440, 1080)
    out = r.dispatch(backend, "bloom_down_cs", groups_for(bw, bh), {3: ("b8g8r8a8_unorm", picture)},
                     {4: ("r16g16b16a16_float", bw, bh)}, {1: present_words(dict(
                         src_size=(640, 480), fit_origin=(0, 0), fit_size=(1440, 1080), dst_size=(1, 1), mode=2,
                         nearest=0, game_lines=480, phosphor=2, sharpness=0, bloom=0.35, mask_strength=0.35,
                         sigma_dark=0.22, sigma_bright=0.3))})
    if out is None:
        return False
    want = model.bloom_down(picture, bw, bh)
    err = np.max(np.abs(out[4] - want) / (1e-3 + np.abs(want)))
    check(err < 4e-3, "%s bloom down: relative error %g" % (backend, err))

    # Flat bands: the linear grey g^2.2 passes through smoothstep(0.5, 0.9).
    greys = np.array([0.5, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1.0])
    bands = np.ones((480, 640, 4))
    for i, g in enumerate(greys):
        bands[i * 60:(i + 1) * 60, :, :3] = np.round(g * 255) / 255
    out = r.dispatch(backend, "bloom_down_cs", (20, 15), {3: ("b8g8r8a8_unorm", bands)},
                     {4: ("r16g16b16a16_float", 160, 120)}, {})
    for i, g in enumerate(greys):
        lin = (np.round(g * 255) / 255) ** 2.2
        t = min(1.0, max(0.0, (lin - 0.5) / 0.4))
        want = lin * t * t * (3 - 2 * t)
        got = out[4][i * 15 + 7, 80]
        check(abs(got[0] - want) <= 2e-3 and got[3] == 1, "%s bloom down: grey %g gives %g, not %g"
              % (backend, g, got[0], want))

    # An impulse blurred shows the weights one texel apart on both sides.
    impulse = np.zeros((48, 64, 4))
    impulse[20, 30, :3] = 1.0
    for direction in ((1.0, 0.0), (0.0, 1.0)):
        out = r.dispatch(backend, "bloom_blur_cs", (8, 6), {4: ("r16g16b16a16_float", impulse)},
                         {4: ("r16g16b16a16_float", 64, 48)}, {2: words(direction[0], direction[1], 0.0, 0.0)})
        got = out[4][..., 0]
        want = np.zeros((48, 64))
        for i in range(-4, 5):
            want[20 + int(direction[1]) * i, 30 + int(direction[0]) * i] = model.BLUR_WEIGHTS[abs(i)]
        check(np.max(np.abs(got - model.half(want))) < 1e-3, "%s bloom blur %s: impulse weights" % (backend, direction))
    noisy = model.half(np.random.default_rng(5).random((67, 91, 4)))
    out = r.dispatch(backend, "bloom_blur_cs", groups_for(91, 67), {4: ("r16g16b16a16_float", noisy)},
                     {4: ("r16g16b16a16_float", 91, 67)}, {2: words(0.0, 1.0, 0.0, 0.0)})
    err = np.max(np.abs(out[4] - model.bloom_blur(noisy, (0.0, 1.0))))
    check(err < 2e-3, "%s bloom blur: differs from the model by %g" % (backend, err))
    return True


def fsr1_cases(r, backend, picture):
    def easu(src, w, h):
        return r.dispatch(backend, "easu_cs", groups_for(w, h), {0: ("b8g8r8a8_unorm", src)},
                          {0: ("r8g8b8a8_unorm", w, h)}, {0: words(w, h, 0, 0)})

    def rcas(src):
        h, w = src.shape[:2]
        return r.dispatch(backend, "rcas_cs", groups_for(w, h), {0: ("r8g8b8a8_unorm", src)},
                          {0: ("r8g8b8a8_unorm", w, h)}, {0: words(w, h, 0, 0)})

    flat = np.ones((480, 640, 4))
    flat[..., :3] = np.array([102, 153, 51]) / 255
    out = easu(flat, 1000, 750)
    if out is None:
        return False
    check(np.all(out[0][..., :3] == flat[0, 0, :3]) and np.all(out[0][..., 3] == 1),
          "%s EASU: a flat image does not stay flat" % backend)
    for w, h in ((1440, 1080), (853, 640), (5, 3)):
        out = easu(picture, w, h)
        lo, hi = model.easu_neighbour_range(picture, w, h)
        got = out[0][..., :3]
        check(np.all(got >= lo - 1e-9) and np.all(got <= hi + 1e-9),
              "%s EASU %dx%d: outside the four nearest texels' range" % (backend, w, h))
        # The edge direction and length come from luma differences that may be
        # a single rounding step apart when two texels' lumas are equal in
        # exact arithmetic; a driver that fuses multiply and add sees such a
        # difference where the model sees none, so a few pixels at fine edges
        # may take another kernel shape.
        diff = np.abs(np.round(got * 255) - np.round(model.unorm8(model.easu(picture, w, h)) * 255))
        # The processor kernels round as the model does, and agree exactly.
        allowed = (0.0, 0) if backend == "cpu" else (0.002, 1)
        share = np.count_nonzero(diff > allowed[1]) / diff.size
        check(share <= allowed[0], "%s EASU %dx%d: %.3f%% of pixels off by more than %d/255 from the model (most %d)"
              % (backend, w, h, share * 100, allowed[1], diff.max()))
    small = np.ones((150, 200, 4))
    small[..., :3] = np.array([200, 40, 90]) / 255
    out = rcas(small)
    check(np.all(out[0] == small), "%s RCAS: a flat image changes" % backend)
    sharp = model.unorm8(np.concatenate([model.easu(picture, 853, 640), np.ones((640, 853, 1))], axis=-1))
    out = rcas(sharp)
    diff = eight_bit_diff(out[0][..., :3], model.unorm8(model.rcas(sharp)))
    check(diff <= (0 if backend == "cpu" else 1), "%s RCAS: off by %d/255 from the model" % (backend, diff))
    check(np.all(out[0][..., 3] == 1), "%s RCAS: alpha not 1" % backend)
    return True


def main():
    # The compiled kernels and every dispatch's files go into one folder that
    # is removed however the check ends.
    with tempfile.TemporaryDirectory(prefix="present-shaders-") as folder:
        return check_all(folder)


def check_all(folder):
    program, hlsl, glslang, spirv_val = sys.argv[1:5]
    spirv = {}
    for entry in ENTRIES:
        out = os.path.join(folder, entry + ".spv")
        compiled = subprocess.run([glslang, "-D", "-e", entry, "-S", "comp", "--target-env", "vulkan1.1",
                                   "--shift-texture-binding", "0", "--shift-sampler-binding", "10",
                                   "--shift-image-binding", "20", "--shift-cbuffer-binding", "30",
                                   "-o", out, hlsl], capture_output=True, text=True)
        check(compiled.returncode == 0, "%s does not compile: %s" % (entry, compiled.stdout + compiled.stderr))
        if compiled.returncode == 0:
            valid = subprocess.run([spirv_val, "--target-env", "vulkan1.1", out], capture_output=True, text=True)
            check(valid.returncode == 0, "%s is not valid SPIR-V: %s" % (entry, valid.stdout + valid.stderr))
        spirv[entry] = out
    if failures:
        return 1
    r = Runner(program, folder, spirv)
    picture = test_picture()
    skipped = []
    for backend in ("cpu", "vulkan"):
        for cases in (present_cases, motion_cases, bloom_cases, fsr1_cases):
            if not cases(r, backend, picture):
                skipped.append(backend)
                break
    if skipped:
        print("no Vulkan device: only the processor kernels were checked")
    print("%d dispatches, %d failures" % (r.count, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
