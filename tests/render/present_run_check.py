#!/usr/bin/python3
"""Runs present-run and judges its pictures with a PNG reader of its own:
the nearest picture at twice the size equals the test picture pixel for
pixel; a letterboxed window has opaque black bars exactly outside the 4:3
fit, whatever the mode; the stage's exit line counts the presents."""
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path


def read_png(path):
    data = Path(path).read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 6), path
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = 4 * width + 1
    rows = []
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        assert row[0] == 0, "filtered row"
        rows.append(row[1:])
    return width, height, rows


def pixel(rows, x, y):
    r = rows[y]
    return tuple(r[4 * x:4 * x + 4])


def run(program, out, size, settings, frames=1):
    result = subprocess.run([program, str(frames), size, settings, str(out)], capture_output=True, text=True,
                            timeout=600)
    if result.returncode != 0:
        sys.exit(f"present-run {size} {settings}: {result.stderr}")
    return result.stdout


def main():
    program = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        tmp = Path(tmp)
        # Nearest at twice the size: every window pixel is its source pixel.
        line = run(program, tmp / "nearest", "1280x960", "-", frames=2)
        if "Presentation stage: nearest; 2 presents (0 repeated)" not in line:
            failures.append(f"nearest exit line: {line!r}")
        sw, sh, source = read_png(tmp / "nearest" / "frame.png")
        w, h, shown = read_png(tmp / "nearest" / "present_0.png")
        if (sw, sh, w, h) != (640, 480, 1280, 960):
            failures.append(f"sizes {sw}x{sh} and {w}x{h}")
        else:
            for y in range(h):
                src, dst = source[y // 2], shown[y]
                for x in range(w):
                    if dst[4 * x:4 * x + 4] != src[4 * (x // 2):4 * (x // 2) + 4]:
                        failures.append(f"nearest ({x}, {y}) {pixel(shown, x, y)} != {pixel(source, x // 2, y // 2)}")
                        break
                if failures:
                    break
        # Letterboxed 16:9 windows: the 4:3 fit is 960x720 at x = 160.
        for name, settings in (("bars", "-"), ("fsr1", "upscaler=fsr1,sharpness=medium"),
                               ("crt", "post_process=crt-full"), ("crtl", "post_process=crt-light")):
            run(program, tmp / name, "1280x720", settings)
            w, h, shown = read_png(tmp / name / "present_0.png")
            for y in range(0, h, 7):
                for x in list(range(0, 160, 3)) + list(range(1120, 1280, 3)):
                    if pixel(shown, x, y) != (0, 0, 0, 255):
                        failures.append(f"{name}: bar pixel ({x}, {y}) is {pixel(shown, x, y)}")
                        break
                lit = sum(1 for x in range(160, 1120, 5) if pixel(shown, x, y)[:3] != (0, 0, 0))
                if lit < 150:
                    failures.append(f"{name}: row {y} of the fit is dark ({lit} of 192 lit)")
                if len(failures) > 5:
                    break
    if failures:
        print("\n".join(failures[:20]))
        return 1
    print("present-run pictures hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
