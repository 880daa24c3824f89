#!/usr/bin/python3
"""orvek-runtime draws the sample tree's start room with a GPU renderer
(OpenGL under Xvfb, Vulkan) as the software raster does: with point sampling and no
supersampling the screenshots are equal (compare -metric AE gives 0), with
filtering and --ss 2 (the GPU's own texture filter) the PSNR is at least
40 dB. The run names the backend and prints its last frame's draws. Exits 77
(skipped) when the backend cannot be made.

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


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


def shoot(bin_dir, tmp, tree, name, *options):
    shot = os.path.join(tmp, name + ".bmp")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    r = subprocess.run([os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir",
                        os.path.join(tmp, "user-" + name), "--headless", "--in-game", "--room", "RM_0000.RDX",
                        "--frames", "20", "--screenshot", shot] + list(options),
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
        soft, _, _ = shoot(bin_dir, tmp, tree, "software_nearest", "--nearest", "--ss", "1")
        gpu, out, err = shoot(bin_dir, tmp, tree, "gpu_nearest", "--renderer", renderer, "--nearest", "--ss", "1")
        if "Renderer: software (" in out:
            print("skipped: " + out.split("Renderer: ", 1)[1].splitlines()[0])
            sys.exit(SKIPPED)
        assert "Renderer: %s " % {"opengl": "OpenGL", "vulkan": "Vulkan"}[renderer] in out, out
        assert "GPU raster disabled" not in err, err
        assert "\nGPU raster last frame: " in out, out
        ae = metric("AE", soft, gpu)
        assert ae == "0", "point-sampled pictures differ in %s pixels" % ae
        soft2, _, _ = shoot(bin_dir, tmp, tree, "software_ss2", "--ss", "2")
        gpu2, _, _ = shoot(bin_dir, tmp, tree, "gpu_ss2", "--renderer", renderer, "--ss", "2")
        psnr = metric("PSNR", soft2, gpu2)
        assert psnr == "inf" or float(psnr) >= 40.0, "filtered pictures: PSNR %s dB" % psnr
        print("%s room pictures: AE %s, PSNR %s dB" % (renderer, ae, psnr))


if __name__ == "__main__":
    main()
