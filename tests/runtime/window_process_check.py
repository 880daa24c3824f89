#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb: the window title as X reports it,
SIGTERM ending the run with its statistics and status 0, the audio the disk
driver wrote read back by sox as 48 kHz stereo (what it holds is judged by
window_sound_check.py), and the quit key (F10) ending a paused game with
status 0.

    window_process_check.py <bin-directory>
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

from window_support import export_sample_tree, run, start_in_window

# The checks count ticks and audio, not pixels: frames without supersampling
# leave a busy machine's sanitised build its ticks (a supersampled frame
# costs it half a second of processor time).
CHEAP_FRAMES = ["--ss", "1"]


def paused_then_quit(bin_dir, tree, tmp):
    """P pauses the game, F10 two seconds later quits it: the run ends by
    itself with status 0, and its ticks stood still while it was paused."""
    proc, window = start_in_window(
        bin_dir,
        ["--data", tree, "--user-dir", os.path.join(tmp, "user-quit"), "--in-game", "--windowed"] + CHEAP_FRAMES,
        dict(os.environ, SDL_AUDIODRIVER="dummy"))
    try:
        run("xdotool", "windowfocus", window)
        time.sleep(0.5)
        run("xdotool", "key", "--window", window, "p")
        time.sleep(2.0)
        run("xdotool", "key", "--window", window, "F10")
        out, err = proc.communicate(timeout=20)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.communicate()
    assert proc.returncode == 0, (proc.returncode, err)
    stats = re.search(r"\nPresentation: \d+ presents \(\d+ repeated\), \d+ renders, (\d+) simulation ticks, "
                      r"\d+ loop passes, [0-9.e-]+ s cpu over ([0-9.e-]+) s ", out)
    assert stats, out
    ticks, wall = int(stats.group(1)), float(stats.group(2))
    # At least a second and a half of the run ran no ticks: the pause held.
    assert ticks / 30.0 < wall - 1.5, (ticks, wall)


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        audio = os.path.join(tmp, "audio.raw")
        proc, window = start_in_window(
            bin_dir,
            ["--data", tree, "--user-dir", os.path.join(tmp, "user"), "--in-game", "--windowed"] + CHEAP_FRAMES,
            dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio), default_renderer=True)
        try:
            name = run("xprop", "-id", window, "WM_NAME").stdout
            expected = 'WM_NAME(STRING) = "ORVEK native | RM_0000.RDX | Camera 1 | Motion 42 | Native development"\n'
            assert name == expected, name
            # Two seconds of running: the checks below ask for half of that,
            # which a loaded machine running the sanitised build still gives.
            time.sleep(2.0)
        finally:
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=60)
        assert proc.returncode == 0, (proc.returncode, err)
        assert "Presentation: SDL copy (SDL window has no HWND)\n" in out, out
        # The default renderer is the platform GPU, OpenGL here; without a 4.1
        # context it falls back to software and says why in OpenGL's words.
        assert "\nRenderer: software (OpenGL 4.1 core context unavailable: " in out, out
        stats = re.search(r"\nPresentation: (\d+) presents \((\d+) repeated\), (\d+) renders, (\d+) simulation ticks, "
                          r"(\d+) loop passes, [0-9.e-]+ s cpu over [0-9.e-]+ s \([0-9.e-]+ % of one core\), "
                          r"\d+ events, \d+ waits \(\d+ immediate\)\n", out)
        assert stats, out
        assert int(stats.group(4)) >= 15, out  # at least half a second of ticks
        assert "\nRaster backend: software, last scene frame software/no scene pass\n" in out, out
        assert "RM_0000.RDX: " in out, out
        stat = subprocess.run(["sox", "-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", audio,
                               "-n", "stat"], capture_output=True, text=True, check=True).stderr
        samples = int(re.search(r"Samples read:\s+(\d+)", stat).group(1))
        assert samples >= 48000, stat  # at least half a second of stereo frames
        paused_then_quit(bin_dir, tree, tmp)
    print("window process: ok")


if __name__ == "__main__":
    main()
