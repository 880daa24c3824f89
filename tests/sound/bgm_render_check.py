#!/usr/bin/python3
"""The sample disc's music as sound-run plays it for BGM code 21 (play_bgm 0
0 -45) against ffmpeg's decode of the same stream: resampled from 32 kHz to
48 kHz by linear interpolation in numpy and scaled by the gain of level -25
(143/256), it matches within one least significant bit from frame 800, the
first ramp step; before it the stream is silent.

ffmpeg multiplies by the raw scale word, the engine by (word & 0x1FFF) + 1:
sound-run plays a copy of the stream (from a mods directory) with every
non-zero scale word lowered by one, as adx_cross_check_test.cpp does.

    bgm_render_check.py <bin-directory>
"""
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from sample_tree import sample_tree  # noqa: E402

TICKS = 20
FRAMES = TICKS * 1600


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, **kw)


def lowered_copy(adx):
    """Every non-zero scale word of every block lowered by one."""
    out = bytearray(adx)
    start = (out[2] << 8 | out[3]) + 4
    channels = out[7]
    total = int.from_bytes(out[12:16], "big")
    blocks = (total + 31) // 32 * channels
    for k in range(blocks):
        at = start + 18 * k
        word = out[at] << 8 | out[at + 1]
        if word:
            word -= 1
            out[at], out[at + 1] = word >> 8, word & 0xFF
    return bytes(out)


def main():
    bin_dir = sys.argv[1]
    ffmpeg = shutil.which("ffmpeg")
    if not ffmpeg:
        print("ffmpeg not installed: skipped")
        return
    with tempfile.TemporaryDirectory() as tmp:
        tree, mods = sample_tree(bin_dir, tmp), os.path.join(tmp, "mods")
        stream = os.path.join(tree, "archives", "BGM1", "0000.bin")
        with open(stream, "rb") as f:
            original = f.read()
        os.makedirs(os.path.join(mods, "audio", "BGM1"))
        with open(os.path.join(mods, "audio", "BGM1", "0000.adx"), "wb") as f:
            f.write(lowered_copy(original))
        wav = os.path.join(tmp, "bgm.wav")
        out = run(os.path.join(bin_dir, "sound-run"), "--data", tree, "--mods", mods, "--ticks", str(TICKS), "--wav",
                  wav, input=b"0 play_bgm 0 0 -45\n").stdout.decode()
        assert "played BGM1/0000\n" in out, out
        with open(wav, "rb") as f:
            ours = np.frombuffer(f.read()[44:], dtype="<i2").reshape(-1, 2).astype(np.int64)

        shutil.copy(stream, os.path.join(tmp, "bgm.adx"))
        raw = run(ffmpeg, "-nostdin", "-loglevel", "error", "-i", os.path.join(tmp, "bgm.adx"), "-f", "s16le",
                  "-ac", "1", "-").stdout
        theirs = np.frombuffer(raw, dtype="<i2").astype(np.float64)
        rate = int.from_bytes(original[8:12], "big")
        assert rate == 32000 and len(theirs) >= FRAMES * rate // 48000 + 2, (rate, len(theirs))

        # The engine's read position: rate / 48000 added frame by frame.
        step = rate / 48000.0
        position = np.cumsum(np.full(FRAMES, step)) - step
        i = np.floor(position).astype(np.int64)
        frac = position - i
        interpolated = theirs[i] + (theirs[i + 1] - theirs[i]) * frac
        expected = np.trunc(interpolated * (143 / 256)).astype(np.int64)
        assert not ours[:800].any(), "sound before the first ramp step"
        for channel in (0, 1):
            diff = np.abs(ours[800:, channel] - expected[800:])
            assert diff.max() <= 1, (channel, int(diff.max()), int(np.argmax(diff)) + 800)
        assert np.abs(expected).max() > 8000
    print("bgm against ffmpeg: %d frames within 1 LSB from frame 800" % (FRAMES - 800))


if __name__ == "__main__":
    main()
