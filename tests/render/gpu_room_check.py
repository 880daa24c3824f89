#!/usr/bin/python3
"""orvek-runtime draws the sample tree's start room RM_0000 and its render
room RM_2040 (cut-out, blended and added pictures, lamps and fog) with a GPU
renderer (OpenGL under Xvfb, Vulkan) as the software raster does: with point
sampling and no supersampling the screenshots are equal (compare -metric AE
gives 0), with filtering and --ss 2 (the GPU's own texture filter) the PSNR
is at least 40 dB. The run names the backend and prints its last frame's
draws. A backend made to throw (ORVEK_GPU_RASTER_FAIL_AT, a switch for this
test) says once that software takes over, and the run ends normally with the
software picture. Exits 77 (skipped) when the backend
cannot be made.

    gpu_room_check.py <bin-directory> <renderer>
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from sample_tree import sample_tree  # noqa: E402

MAGICK = "/usr/bin"  # ImageMagick itself, whatever stands earlier on PATH
SKIPPED = 77


def shoot(bin_dir, tmp, tree, room, name, *options, headless=True, **env_extra):
    name = room + "_" + name
    shot = os.path.join(tmp, name + ".bmp")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", **env_extra)
    r = subprocess.run([os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir",
                        os.path.join(tmp, "user-" + name)] + (["--headless"] if headless else []) +
                       ["--in-game", "--room", room + ".RDX", "--frames", "20", "--screenshot", shot] + list(options),
                       capture_output=True, text=True, env=env)
    assert r.returncode == 0, (name, r.returncode, r.stderr)
    return shot, r.stdout, r.stderr


def metric(kind, a, b):
    diff = subprocess.run([os.path.join(MAGICK, "compare"), "-metric", kind, a, b, "null:"],
                          capture_output=True, text=True)
    return diff.stderr.strip().split()[0]


def main():
    bin_dir, renderer = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        tree = sample_tree(bin_dir, tmp)
        for room in ("RM_0000", "RM_2040"):
            check_room(bin_dir, tmp, tree, room, renderer)
        check_thrown(bin_dir, tmp, tree, renderer)


def check_room(bin_dir, tmp, tree, room, renderer):
    soft, _, _ = shoot(bin_dir, tmp, tree, room, "software_nearest", "--nearest", "--ss", "1")
    gpu, out, err = shoot(bin_dir, tmp, tree, room, "gpu_nearest", "--renderer", renderer, "--nearest", "--ss", "1")
    if "Renderer: software (" in out:
        print("skipped: " + out.split("Renderer: ", 1)[1].splitlines()[0])
        sys.exit(SKIPPED)
    assert "Renderer: %s " % {"opengl": "OpenGL", "vulkan": "Vulkan"}[renderer] in out, out
    assert "GPU raster disabled" not in err, err
    assert "\nGPU raster last frame: " in out, out
    ae = metric("AE", soft, gpu)
    assert ae == "0", "%s: point-sampled pictures differ in %s pixels" % (room, ae)
    soft2, _, _ = shoot(bin_dir, tmp, tree, room, "software_ss2", "--ss", "2")
    gpu2, _, _ = shoot(bin_dir, tmp, tree, room, "gpu_ss2", "--renderer", renderer, "--ss", "2")
    psnr = metric("PSNR", soft2, gpu2)
    assert psnr == "inf" or float(psnr) >= 40.0, "%s: filtered pictures: PSNR %s dB" % (room, psnr)
    print("%s %s pictures: AE %s, PSNR %s dB" % (renderer, room, ae, psnr))


def check_thrown(bin_dir, tmp, tree, renderer):
    """A headless run draws only its last frame: there the backend throws at
    that frame and software draws it. A windowed run (OpenGL, under the
    virtual display) draws every frame: the backend throws at its fifth and
    software draws the rest."""
    said = "GPU raster disabled, software from now on: render: failure asked for by ORVEK_GPU_RASTER_FAIL_AT\n"
    soft = os.path.join(tmp, "RM_2040_software_nearest.bmp")  # check_room's
    gpu, out, err = shoot(bin_dir, tmp, tree, "RM_2040", "gpu_thrown", "--renderer", renderer, "--nearest", "--ss",
                          "1", ORVEK_GPU_RASTER_FAIL_AT="1")
    assert err.count("GPU raster disabled") == 1 and said in err, err
    ae = metric("AE", soft, gpu)
    assert ae == "0", "the software frame after the throw differs in %s pixels" % ae
    if renderer == "opengl":
        _, out, err = shoot(bin_dir, tmp, tree, "RM_2040", "window_thrown", "--renderer", renderer, headless=False,
                            ORVEK_GPU_RASTER_FAIL_AT="5")
        assert err.count("GPU raster disabled") == 1 and said in err, err
        assert "\nRaster fallback: render: failure asked for by ORVEK_GPU_RASTER_FAIL_AT" in out, out
    print("%s made to throw: software from then on, AE %s" % (renderer, ae))

if __name__ == "__main__":
    main()
