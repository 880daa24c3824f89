"""What the window checks under Xvfb share: the sample tree (the build's,
which they only read), orvek-runtime started in a window and the X window it
opened (found by its title), and a run in the game with the I key held for a
while when asked, until SIGTERM ends it."""
import contextlib
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from sample_tree import sample_tree  # noqa: E402


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


def export_sample_tree(bin_dir, tmp):
    """The sample tree's path: the one the build exported from its sample
    disc (the checks only read it), else the sample disc written and
    exported into tmp."""
    return sample_tree(bin_dir, tmp)


# The test display offers no OpenGL 4.1 context; a runtime asking for one
# falls back to software, and on a busy two-core machine the display was
# seen to go away under a runtime right after the refusal. The checks judge
# the software picture, so they ask for it outright unless they test the
# default renderer themselves.
SOFTWARE = ["--renderer", "software"]


def start_in_window(bin_dir, args, env, default_renderer=False):
    """orvek-runtime with args, its output piped, and the id of its window;
    on the software raster unless default_renderer is set or args name a
    renderer."""
    if not default_renderer and "--renderer" not in args:
        args = args + SOFTWARE
    proc = subprocess.Popen([os.path.join(bin_dir, "orvek-runtime")] + args, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^ORVEK native"],
                               capture_output=True, text=True, timeout=60)
        return proc, found.stdout.split()[0]
    except BaseException:
        proc.kill()
        proc.communicate()
        raise


@contextlib.contextmanager
def window_session(bin_dir, args, env):
    """orvek-runtime in a window, focused: yields the window's id; SIGTERM
    ends the run afterwards, which must exit with status 0."""
    proc, window = start_in_window(bin_dir, args, env)
    try:
        run("xdotool", "windowfocus", "--sync", window)
        yield window
    finally:
        proc.send_signal(signal.SIGTERM)
        _, err = proc.communicate(timeout=60)
    assert proc.returncode == 0, (proc.returncode, err)


def run_in_window(bin_dir, tree, user, args, env, hold_key):
    """orvek-runtime in the game in its window for 2.8 s, holding I for the
    middle two seconds when hold_key is set; its standard output."""
    proc, window = start_in_window(bin_dir, ["--data", tree, "--user-dir", user, "--in-game", "--windowed"] + args,
                                   dict(os.environ, **env))
    try:
        run("xdotool", "windowfocus", window)
        time.sleep(0.5)
        if hold_key:
            run("xdotool", "keydown", "--window", window, "i")
        time.sleep(2.0)
        if hold_key:
            run("xdotool", "keyup", "--window", window, "i")
        time.sleep(0.3)
    finally:
        proc.send_signal(signal.SIGTERM)
        out, err = proc.communicate(timeout=60)
    assert proc.returncode == 0, (proc.returncode, err)
    return out
