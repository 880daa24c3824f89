#!/usr/bin/python3
"""orvek-runtime in a window under Xvfb starts on the title: Return at the
press-start row shows the menu, Down and Return choose OPTION, and after its
fade the window shows the OPTION screen scaled twice with nearest sampling,
pixel for pixel the frame a headless run writes after the same menu lines.

    window_title_check.py <bin-directory>
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import export_sample_tree, run  # noqa: E402


def main():
    bin_dir = sys.argv[1]
    runtime = os.path.join(bin_dir, "orvek-runtime")
    with tempfile.TemporaryDirectory() as tmp:
        tree, user = export_sample_tree(bin_dir, tmp), os.path.join(tmp, "user")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        proc = subprocess.Popen([runtime, "--data", tree, "--user-dir", user, "--windowed", "--renderer", "software"], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--name", r"\| Title$"], capture_output=True,
                                   text=True, timeout=60)
            window = found.stdout.split()[0]
            run("xdotool", "windowfocus", "--sync", window)
            time.sleep(2.5)  # the picture fades in, the press-start row blinks
            run("xdotool", "key", "Return")
            time.sleep(1.5)  # the menu fades in on NEW GAME
            run("xdotool", "key", "Down")
            time.sleep(0.5)
            run("xdotool", "key", "Return")
            time.sleep(2.5)  # the fade to black, then OPTION
            shot = os.path.join(tmp, "window.png")
            run("import", "-window", window, shot)
        finally:
            proc.send_signal(signal.SIGTERM)
            out, err = proc.communicate(timeout=60)
        assert proc.returncode == 0, (proc.returncode, err)

        replay = os.path.join(tmp, "option.txt")
        with open(replay, "w") as f:
            f.write("40 confirm\n70 down\n80 confirm\n")
        headless = os.path.join(tmp, "headless.bmp")
        run(runtime, "--data", tree, "--user-dir", user, "--headless", "--frames", "140", "--replay", replay,
            "--screenshot", headless)
        scaled = os.path.join(tmp, "scaled.png")
        run("convert", headless, "-filter", "point", "-resize", "200%", scaled)
        diff = subprocess.run(["compare", "-metric", "AE", shot, scaled, "null:"], capture_output=True, text=True)
        assert diff.stderr.strip() == "0", f"{diff.stderr.strip()} pixels differ"
    print("window title: ok")


if __name__ == "__main__":
    main()
