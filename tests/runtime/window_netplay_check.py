#!/usr/bin/python3
"""Two orvek-runtime processes playing one game over netplay on loopback,
each in its window under Xvfb:

- with the input delay 2 and 0: both run 600 (or 150) ticks and exit 0,
  tell the session as it starts ("Netplay host / Player 1 (delay 2)",
  "Netplay guest / Player 2 (delay 2)"), never desync, and their state dumps
  agree on player 1, the partner and the enemies; the I key held in the
  host's window walks Player 1 forward in both games, and the window titles
  carry the session's status;
- a guest killed with SIGKILL: the host tells the lost peer and goes on
  alone, reconnecting; the guest started again rejoins, the host prints
  "Netplay: rejoined (", both go on from the host's game without a desync;
- a lobby typed with xdotool: on the title MULTIPLAYER, LOBBY, JOIN LOBBY,
  an address typed into the field and copied with Ctrl+C (xclip reads it
  from the clipboard), the host's address put on the clipboard with xclip
  and pasted with Ctrl+V, CONNECT: the lobby joins the host process and both
  play.

    window_netplay_check.py <bin-directory>
"""
import json
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import export_sample_tree  # noqa: E402

# The software raster at its cheapest keeps two sanitised runtimes near 30
# ticks a second on a loaded machine; asking for it outright also keeps the
# runtimes from trying for an OpenGL context that this display cannot give
# (on two cores the display server then went away under the second runtime).
FAST = ["--ss", "1", "--nearest", "--renderer", "software"]


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Runtime:
    """One orvek-runtime with its output in files of its own."""

    def __init__(self, bin_dir, tmp, tree, name, user, *args):
        self.name = name
        self.out_path = os.path.join(tmp, name + ".out")
        self.err_path = os.path.join(tmp, name + ".err")
        self.state = os.path.join(tmp, name + ".json")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        with open(self.out_path, "w") as out, open(self.err_path, "w") as err:
            self.proc = subprocess.Popen(
                [os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(tmp, user),
                 "--windowed", "--state", self.state, *FAST, *args],
                env=env, stdout=out, stderr=err, text=True)

    def out(self):
        with open(self.out_path) as f:
            return f.read()

    def err(self):
        with open(self.err_path) as f:
            return f.read()

    def wait_for(self, text, seconds=120, stream="out"):
        deadline = time.monotonic() + seconds
        while True:
            got = self.out() if stream == "out" else self.err()
            if text in got:
                return
            assert self.proc.poll() is None or text in got, \
                f"{self.name} ended ({self.proc.returncode}): {got[-3000:]}\n{self.err()[-3000:]}"
            assert time.monotonic() < deadline, f"{self.name}: no {text!r} in {got[-3000:]}"
            time.sleep(0.1)

    def finish(self, seconds=240):
        self.proc.wait(timeout=seconds)
        assert self.proc.returncode == 0, (self.name, self.proc.returncode, self.err()[-3000:])
        with open(self.state) as f:
            return json.load(f)

    def window(self, pattern=r"^ORVEK native .*Netplay", seconds=120):
        """The window of this process once its title matches."""
        deadline = time.monotonic() + seconds
        while True:
            found = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.proc.pid), "--name", pattern],
                                   capture_output=True, text=True)
            if found.stdout.split():
                return found.stdout.split()[0]
            assert self.proc.poll() is None, f"{self.name} ended: {self.err()[-3000:]}"
            assert time.monotonic() < deadline, f"{self.name}: no window {pattern!r}"
            time.sleep(0.2)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def game_values(state):
    """Player 1, the partner and the enemies as the dump has them."""
    keys = ["room", "actor", "yaw", "hp", "motion", "animation_frame", "player2", "enemies", "vm_flags"]
    return {k: state.get(k) for k in keys}


def check_lockstep(bin_dir, tmp, tree, delay, frames, walk):
    port = str(free_port())
    tag = f"d{delay}"
    host = Runtime(bin_dir, tmp, tree, tag + "-host", tag + "-u1", "--netplay-host", port, "--netplay-delay",
                   str(delay), "--frames", str(frames))
    guest = None
    try:
        host.wait_for("Netplay: waiting for a peer on port " + port + " (data=")
        guest = Runtime(bin_dir, tmp, tree, tag + "-guest", tag + "-u2", "--netplay-join", "127.0.0.1:" + port,
                        "--netplay-delay", str(delay), "--frames", str(frames))
        host.wait_for(f"Netplay host / Player 1 (delay {delay})\n")
        guest.wait_for(f"Netplay guest / Player 2 (delay {delay})\n")
        window = host.window()
        title = run("xdotool", "getwindowname", window).stdout
        assert f"| Netplay host / Player 1 (delay {delay})" in title, title
        if walk:
            run("xdotool", "windowfocus", "--sync", window)
            run("xdotool", "keydown", "--window", window, "i")
            time.sleep(2.0)
            run("xdotool", "keyup", "--window", window, "i")
        hosted, joined = host.finish(), guest.finish()
    finally:
        host.kill()
        if guest:
            guest.kill()
    for name, proc in (("host", host), ("guest", guest)):
        assert "DESYNC" not in proc.out() + proc.err(), (name, proc.out()[-2000:], proc.err()[-2000:])
        assert f" {frames} simulation ticks" in proc.out(), (name, proc.out()[-2000:])
    assert hosted["netplay"] == f"Netplay host / Player 1 (delay {delay})", hosted["netplay"]
    assert joined["netplay"] == f"Netplay guest / Player 2 (delay {delay})", joined["netplay"]
    assert game_values(hosted) == game_values(joined), (game_values(hosted), game_values(joined))
    if walk:
        # The start room's spawn is at (0, 0, 5); forward took Player 1 away.
        assert hosted["actor"] != [0, 0, 5], hosted["actor"]
        assert hosted["player2"]["position"] == [0, 0, 5], hosted["player2"]
    print(f"netplay delay {delay}: both at {hosted['actor']}, partner at {hosted['player2']['position']}")


def check_rejoin(bin_dir, tmp, tree):
    port = str(free_port())
    # The host's end leaves the guest a few ticks of its own before it is
    # stopped; the start room's walker reaches the standing players within
    # the run, and a bite in those ticks would be no fault of the rejoin.
    # Both sides compare their games every 15 ticks until then (a DESYNC
    # otherwise).
    calm = ["--enemy-attacks", "off"]
    host = Runtime(bin_dir, tmp, tree, "rj-host", "rj-u1", "--netplay-host", port, "--frames", "900", *calm)
    guests = []
    try:
        host.wait_for("Netplay: waiting for a peer on port " + port)
        guests.append(Runtime(bin_dir, tmp, tree, "rj-guest1", "rj-u2", "--netplay-join", "127.0.0.1:" + port, *calm))
        host.wait_for("Netplay host / Player 1 (delay 2)\n")
        host.window()
        time.sleep(7)  # about 200 ticks
        guests[0].kill()
        host.wait_for("Netplay host: peer closed the connection; continuing locally", stream="err")
        window = host.window(r"Netplay host: peer closed the connection . reconnecting$")
        guests.append(Runtime(bin_dir, tmp, tree, "rj-guest2", "rj-u2", "--netplay-join", "127.0.0.1:" + port,
                              *calm))
        host.wait_for("Netplay: rejoined (Netplay host / Player 1 (delay 2))\n")
        guests[1].wait_for("Netplay guest / Player 2 (delay 2)\n")
        assert window == host.window(r"\| Netplay host / Player 1 \(delay 2\)$")
        hosted = host.finish()
        # The host's end is the guest's leave: it goes on alone until stopped.
        guests[1].wait_for("Netplay guest: peer left the session; continuing locally", stream="err")
        guests[1].proc.send_signal(signal.SIGTERM)
        joined = guests[1].finish()
    finally:
        host.kill()
        for guest in guests:
            guest.kill()
    for name, proc in (("host", host), ("guest", guests[1])):
        assert "DESYNC" not in proc.out() + proc.err(), (name, proc.out()[-2000:], proc.err()[-2000:])
    assert hosted["netplay"] == "Netplay host / Player 1 (delay 2)", hosted["netplay"]
    assert re.match(r"Netplay guest: peer left the session - reconnecting$", joined["netplay"]), joined["netplay"]
    # Nobody moved since the rejoin: both stand where the host's game had them.
    for key in ("room", "actor", "yaw", "hp"):
        assert hosted[key] == joined[key], (key, hosted[key], joined[key])
    assert hosted["player2"]["position"] == joined["player2"]["position"]
    print("netplay rejoin: the restarted guest took the host's game")


def keys(*names):
    for name in names:
        run("xdotool", "key", name)
        time.sleep(0.25)


def clipboard(text=None):
    if text is None:
        return run("xclip", "-o", "-selection", "clipboard").stdout
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True, check=True)
    return None


def check_lobby(bin_dir, tmp, tree):
    port = str(free_port())
    host = Runtime(bin_dir, tmp, tree, "lb-host", "lb-u1", "--netplay-host", port, "--frames", "400")
    guest = Runtime(bin_dir, tmp, tree, "lb-guest", "lb-u2")
    try:
        host.wait_for("Netplay: waiting for a peer on port " + port)
        window = guest.window(r" \| Title$")
        run("xdotool", "windowfocus", "--sync", window)
        time.sleep(3.0)  # the picture fades in, the press-start row shows
        keys("Return")
        time.sleep(2.0)  # the menu fades in on NEW GAME
        keys("Down", "Down", "Return")  # MULTIPLAYER
        time.sleep(0.5)
        keys("Down", "Return")  # LOBBY
        time.sleep(0.5)
        keys("Right", "Down", "Down", "Return", "ctrl+a")  # JOIN LOBBY, edit the address, all of it
        run("xdotool", "type", "--delay", "60", "10.9.8.7:6")
        time.sleep(0.3)
        keys("Return", "ctrl+c")
        copied = clipboard()
        assert copied == "10.9.8.7:6", copied
        clipboard(" 127.0.0.1:" + port + "\n")
        keys("ctrl+v", "Down", "Return")  # CONNECT
        host.wait_for("Netplay host / Player 1 (delay 2)\n")
        guest.wait_for("Netplay guest / Player 2 (delay 2)\n")
        guest.window(r"\| Netplay guest / Player 2 \(delay 2\)$")
        hosted = host.finish()
        guest.wait_for("Netplay guest: peer left the session; continuing locally", stream="err")
        guest.proc.send_signal(signal.SIGTERM)
        joined = guest.finish()
    finally:
        host.kill()
        guest.kill()
    assert joined["lobby"]["address"] == "127.0.0.1:" + port, joined["lobby"]
    assert joined["lobby"]["open"] is False and joined["lobby"]["busy"] is False, joined["lobby"]
    assert hosted["netplay"] == "Netplay host / Player 1 (delay 2)", hosted["netplay"]
    assert not hosted["title_active"] and not joined["title_active"]
    print("netplay lobby: typed, copied, pasted and joined")


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        check_lockstep(bin_dir, tmp, tree, 2, 600, True)
        check_lockstep(bin_dir, tmp, tree, 0, 150, False)
        check_rejoin(bin_dir, tmp, tree)
        check_lobby(bin_dir, tmp, tree)
    print("window netplay: ok")


if __name__ == "__main__":
    main()
