#!/usr/bin/python3
"""A hostile netplay guest against orvek-runtime --netplay-host, written from
the wire tables alone (socket and struct): after a good handshake (whose
description it builds from the table of the session description) it sends,
each time on a session of its own, input ticks outside the window, a
snapshot to the host, a snapshot longer than the limit, a byte that is no
message, and then nothing at all. Each ends the session with its text while
the host's game runs on and listens for its guest again; a client from
127.0.0.2, one with the wrong key and one without a key are closed and the
host goes on listening; the key the host handed out brings the guest back,
with the host's running game as a snapshot.

    window_netplay_peer_check.py <bin-directory>
"""
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import export_sample_tree  # noqa: E402

MAGIC, VERSION, DELAY, KEY_SIZE = b"ORVK", 4, 2, 16
INPUT, HASH, LEAVE, SNAPSHOT = 1, 2, 3, 4
SNAPSHOT_LIMIT = 16777216
ASSIGN_HOST, ASSIGN_REJOIN = 1, 4


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def description(tree):
    """The session description of a runtime started with no options but the
    host port, from the table: key=value joined by ';'."""
    with open(os.path.join(tree, "native-data.version"), "rb") as f:
        version = f.read().split(b"\n")[0].decode()
    fields = [("data", version), ("player", 10), ("player2", 1), ("player2_model", 11), ("player2_spawn", "-"),
              ("enemy_ai", 1), ("enemy_grab", 1), ("enemy_attacks", 1), ("player_ai", 0), ("in_game", 0),
              ("room", "RM_0000.RDX"), ("spawn", 0), ("disc", 1), ("mods", 0), ("platform", "linux-x64")]
    return ";".join(f"{k}={v}" for k, v in fields).encode()


def recv_exact(s, n):
    data = b""
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            raise EOFError(f"closed after {len(data)} of {n} bytes")
        data += chunk
    return data


def connect(port, source="127.0.0.1"):
    deadline = time.monotonic() + 30
    while True:
        s = socket.socket()
        s.bind((source, 0))
        try:
            s.connect(("127.0.0.1", port))
            s.settimeout(60)
            return s
        except ConnectionRefusedError:
            s.close()
            assert time.monotonic() < deadline, "the host does not listen"
            time.sleep(0.05)


def handshake(port, text, key=None):
    """A guest's session: the socket, the assignment byte and the new key."""
    s = connect(port)
    if key is not None:
        s.sendall(key)
    s.sendall(MAGIC + struct.pack("<III", VERSION, DELAY, len(text)) + text)
    magic, version, delay, n = struct.unpack("<4sIII", recv_exact(s, 16))
    assert (magic, version, delay) == (MAGIC, VERSION, DELAY), (magic, version, delay)
    assert recv_exact(s, n) == text
    s.sendall(b"\x00")
    assignment = recv_exact(s, 1)[0]
    return s, assignment, recv_exact(s, KEY_SIZE)


def closed_unread(s, seconds=30):
    """The host closes the connection without sending a byte."""
    s.settimeout(seconds)
    try:
        data = s.recv(1)
    except ConnectionResetError:
        data = b""
    s.close()
    return data == b""


class Host:
    def __init__(self, bin_dir, tmp, tree, port):
        self.err_path = os.path.join(tmp, "host.err")
        self.out_path = os.path.join(tmp, "host.out")
        with open(self.out_path, "w") as out, open(self.err_path, "w") as err:
            self.proc = subprocess.Popen(
                [os.path.join(bin_dir, "orvek-runtime"), "--data", tree, "--user-dir", os.path.join(tmp, "user"),
                 "--windowed", "--ss", "1", "--nearest", "--renderer", "software", "--netplay-host", str(port)],
                env=dict(os.environ, SDL_AUDIODRIVER="dummy"), stdout=out, stderr=err, text=True)

    def text(self, path):
        with open(path) as f:
            return f.read()

    def wait_for_error(self, text, count, seconds=90):
        deadline = time.monotonic() + seconds
        while self.text(self.err_path).count(text) < count:
            assert self.proc.poll() is None, self.text(self.err_path)[-3000:]
            assert time.monotonic() < deadline, f"no {text!r} ({count}) in {self.text(self.err_path)[-3000:]}"
            time.sleep(0.1)

    def wait_for_game(self, seconds=60):
        """The window's title names the room once the game runs."""
        deadline = time.monotonic() + seconds
        while True:
            found = subprocess.run(["xdotool", "search", "--all", "--pid", str(self.proc.pid), "--name",
                                    r"^ORVEK native \| RM_0000\.RDX"], capture_output=True, text=True)
            if found.stdout.split():
                return
            assert self.proc.poll() is None, self.text(self.err_path)[-3000:]
            assert time.monotonic() < deadline, "the game did not start"
            time.sleep(0.2)

    def wait_for_output(self, text, seconds=60):
        deadline = time.monotonic() + seconds
        while text not in self.text(self.out_path):
            assert self.proc.poll() is None, self.text(self.err_path)[-3000:]
            assert time.monotonic() < deadline, f"no {text!r} in {self.text(self.out_path)[-3000:]}"
            time.sleep(0.1)


def main():
    bin_dir = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        tree = export_sample_tree(bin_dir, tmp)
        port = free_port()
        text = description(tree)
        host = Host(bin_dir, tmp, tree, port)
        try:
            host.wait_for_output("Netplay: waiting for a peer on port %d (%s)" % (port, text.decode()))
            s, assignment, key = handshake(port, text)
            assert assignment == ASSIGN_HOST, assignment
            host.wait_for_output("Netplay host / Player 1 (delay 2)\n")

            lost = "Netplay host: invalid message from peer; continuing locally"
            # Input for a tick far beyond the newest frame plus the delay.
            s.sendall(struct.pack("<BIIIIB", INPUT, 10000, 0, 0, 0, 0))
            host.wait_for_error(lost, 1)
            s.close()

            # While the host waits for its guest: a stranger's address, the
            # right address without the key and with a wrong one are closed.
            assert closed_unread(connect(port, "127.0.0.2")), "a client from 127.0.0.2 was read or answered"
            wrong = connect(port)
            wrong.sendall(bytes(b ^ 0xFF for b in key))
            assert closed_unread(wrong), "a wrong key was answered"
            keyless = connect(port)
            keyless.sendall(MAGIC + struct.pack("<III", VERSION, DELAY, len(text)) + text)
            assert closed_unread(keyless), "a guest without the key was answered"
            host.wait_for_error("Netplay: refused a reconnection without the session's key", 2)

            # The key brings the guest back into a rejoin; a snapshot sent to
            # the host ends that session.
            s, assignment, key = handshake(port, text, key)
            assert assignment == ASSIGN_HOST | ASSIGN_REJOIN, assignment
            host.wait_for_output("Netplay: rejoined (Netplay host / Player 1 (delay 2))\n")
            s.sendall(struct.pack("<BI", SNAPSHOT, 4) + b"\x00" * 4)
            host.wait_for_error(lost, 2)
            s.close()

            # A snapshot longer than the limit.
            s, _, key = handshake(port, text, key)
            s.sendall(struct.pack("<BI", SNAPSHOT, SNAPSHOT_LIMIT + 1))
            host.wait_for_error("Netplay host: snapshot image too large; continuing locally", 1)
            s.close()

            # A byte that begins no message.
            s, _, key = handshake(port, text, key)
            s.sendall(b"\x99")
            host.wait_for_error("Netplay host: unknown message from peer; continuing locally", 1)
            s.close()

            # Once the game runs, a rejoin gets it as a snapshot; then the
            # guest says nothing for 30 s.
            host.wait_for_game()
            s, _, key = handshake(port, text, key)
            kind, size = struct.unpack("<BI", recv_exact(s, 5))
            assert kind == SNAPSHOT and 0 < size <= SNAPSHOT_LIMIT, (kind, size)
            image = recv_exact(s, size)
            started = time.monotonic()
            host.wait_for_error("Netplay host / Player 1 (delay 2): no frames for 30 s, session dropped; "
                                "continuing locally", 1, seconds=120)
            assert time.monotonic() - started > 29, time.monotonic() - started
            s.close()
        finally:
            host.proc.send_signal(signal.SIGTERM)
            host.proc.wait(timeout=60)
        assert host.proc.returncode == 0, host.text(host.err_path)[-3000:]
        out = host.text(host.out_path)
        ticks = int(out.split(" simulation ticks")[0].rsplit(" ", 1)[1])
        # The game ran on alone between the sessions: the title left for the
        # start room while no guest was there.
        assert ticks > 138, ticks
        assert "\nRM_0000.RDX: " in out, out
        print(f"window netplay peer: ok ({ticks} ticks, snapshot of {len(image)} bytes, crc {zlib.crc32(image):08x})")


if __name__ == "__main__":
    main()
