#!/usr/bin/python3
"""A netplay peer written from the wire tables alone (socket and struct),
against netplay-peer: every handshake refusal with its text, then running
sessions fed whole, in pieces, doubled, broken off and with snapshots.

Usage: netplay_peer_check.py NETPLAY_PEER"""
import socket
import struct
import subprocess
import sys
import time

PEER = sys.argv[1]
MAGIC = b"ORVK"
VERSION = 4
DELAY = 2
DESCRIPTION = b"netplay-peer"
KEY_SIZE = 16
INPUT, HASH, LEAVE, SNAPSHOT = 1, 2, 3, 4
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(*args):
    return subprocess.Popen([PEER, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def finish(proc, timeout=60):
    out, err = proc.communicate(timeout=timeout)
    return proc.returncode, out, err


def connect(port, rcvbuf=None):
    deadline = time.monotonic() + 10
    while True:
        s = socket.socket()
        if rcvbuf:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, rcvbuf)
        try:
            s.connect(("127.0.0.1", port))
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            return s
        except ConnectionRefusedError:
            s.close()
            if time.monotonic() > deadline:
                raise
            time.sleep(0.02)


def listener():
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    s.listen(1)
    s.settimeout(10)
    return s, s.getsockname()[1]


def recv_exact(s, n):
    data = b""
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            raise EOFError("peer closed after %d of %d bytes" % (len(data), n))
        data += chunk
    return data


def header(delay=DELAY, description=DESCRIPTION, magic=MAGIC, version=VERSION, length=None):
    n = len(description) if length is None else length
    return magic + struct.pack("<III", version, delay, n) + description


def read_header(s, what):
    magic, version, delay, n = struct.unpack("<4sIII", recv_exact(s, 16))
    description = recv_exact(s, n)
    check((magic, version, delay, description) == (MAGIC, VERSION, DELAY, DESCRIPTION),
          "%s sends the handshake of the table: %r" % (what, (magic, version, delay, description)))


def python_guest(s):
    """The guest's half of the handshake; the host's assignment byte."""
    s.sendall(header())
    read_header(s, "netplay-peer as host")
    s.sendall(b"\x00")
    assignment = recv_exact(s, 1)[0]
    recv_exact(s, KEY_SIZE)
    return assignment


def python_host(s, assignment):
    s.sendall(header())
    read_header(s, "netplay-peer as guest")
    s.sendall(bytes([assignment]))
    check(recv_exact(s, 1) == b"\x00", "the guest sends the assignment byte 0")
    s.sendall(bytes(range(KEY_SIZE)))


def input_message(tick, held, pressed=0, repeat=0, flag=0):
    return struct.pack("<BIIIIB", INPUT, tick, held, pressed, repeat, flag)


def input_text(held, pressed=0, repeat=0, flag=0):
    return "%06x/%06x/%06x/%u" % (held, pressed, repeat, flag)


class Lockstep:
    """One side of a running session: sends its input for tick t + delay at
    tick t and waits for the peer's input of tick t."""

    def __init__(self, s, python_is_player1, ticks):
        self.s = s
        self.ticks = ticks
        self.python_is_player1 = python_is_player1
        self.buffer = b""
        self.peer = {t: input_text(0) for t in range(DELAY)}
        self.mine = {t: input_text(0) for t in range(DELAY)}
        self.left = False

    def pump(self):
        self.s.settimeout(10)
        chunk = self.s.recv(65536)
        if not chunk:
            self.left = True
        self.buffer += chunk
        while self.buffer:
            kind = self.buffer[0]
            if kind == INPUT and len(self.buffer) >= 18:
                _, tick, held, pressed, repeat, flag = struct.unpack("<BIIIIB", self.buffer[:18])
                check(held >> 21 == 0 and pressed >> 21 == 0 and repeat >> 21 == 0 and flag in (0, 1),
                      "input masks of 21 bits and a flag of 0 or 1")
                self.peer[tick] = input_text(held, pressed, repeat, flag)
                self.buffer = self.buffer[18:]
            elif kind == HASH and len(self.buffer) >= 37:
                tick = struct.unpack("<I", self.buffer[1:5])[0]
                check(tick % 15 == 0, "state hashes at multiples of 15 ticks")
                self.buffer = self.buffer[37:]
            elif kind == LEAVE:
                self.left = True
                self.buffer = self.buffer[1:]
                check(self.buffer == b"", "nothing after the leave byte")
                return
            elif kind in (INPUT, HASH):
                return
            else:
                check(False, "netplay-peer sends only input, hash and leave messages, not %d" % kind)
                return

    def held_for(self, tick):
        return (tick * 2654435761 + (7 if self.python_is_player1 else 3)) & 0x1FFFFF

    def tick(self, t, send=None, held=None):
        at = t + DELAY
        value = self.held_for(at) if held is None else held
        self.mine[at] = input_text(value)
        # Inputs past the session's last tick would reach a peer that has ended.
        if at < self.ticks:
            (send or self.s.sendall)(input_message(at, value))
        while t not in self.peer and not self.left:
            self.pump()

    def expected_log(self, ticks):
        lines = []
        for t in range(ticks):
            p1, p2 = (self.mine[t], self.peer[t]) if self.python_is_player1 else (self.peer[t], self.mine[t])
            lines.append("tick %d p1 %s p2 %s" % (t, p1, p2))
        return lines


def ticks_logged(out):
    return [line for line in out.splitlines() if line.startswith("tick ")]


def status(out):
    lines = [line for line in out.splitlines() if line.startswith("status ")]
    return lines[-1][len("status "):] if lines else None


def host_refusals():
    cases = [
        ("magic", header(magic=b"ORVX"), "netplay peer is not a ORVEK runtime"),
        ("version 3", header(version=3), "netplay protocol version differs (peer 3, mine 4)"),
        ("version 5", header(version=5), "netplay protocol version differs (peer 5, mine 4)"),
        ("delay", header(delay=3), "netplay input delay differs (peer 3, mine 2)"),
        ("4097 bytes unsent", header(description=b"", length=4097), "netplay session description too long"),
        ("description", header(description=b"other"),
         'netplay session differs: peer runs "other", mine is "netplay-peer"'),
        ("guest assignment 1", header() + b"\x01", "netplay: invalid player assignment"),
    ]
    for name, data, text in cases:
        port = free_port()
        proc = start("--host", str(port), "--ticks", "4", "--timeout", "20")
        s = connect(port)
        began = time.monotonic()
        s.sendall(data)
        rc, out, err = finish(proc)
        s.close()
        check(rc == 1 and "netplay-peer: " + text in err, "%s: refused with %r (got %r)" % (name, text, err))
        check(time.monotonic() - began < 10, "%s: refused at once, not at the time-out" % name)


def long_description():
    text = b"d" * 4096
    port = free_port()
    proc = start("--host", str(port), "--ticks", "2", "--description", text.decode(), "--timeout", "20")
    s = connect(port)
    s.sendall(header(description=text) + b"\x00")
    magic, version, delay, n = struct.unpack("<4sIII", recv_exact(s, 16))
    check(n == 4096 and recv_exact(s, n) == text, "the host sends its 4096-byte description")
    check(recv_exact(s, 1) == b"\x01", "the host sends the assignment byte 1")
    recv_exact(s, KEY_SIZE)
    s.sendall(bytes([LEAVE]))
    rc, out, err = finish(proc)
    s.close()
    check("session Netplay host / Player 1 (delay 2)" in out, "a 4096-byte description is accepted: %r" % (out + err))
    check(status(out) == "Netplay host: peer left the session", "the leave ends the session: %r" % out)


def guest_assignments():
    # 0x00 is no host's byte; 0x07 makes the guest Player 1 of a rejoin that waits for a snapshot.
    server, port = listener()
    proc = start("--join", "127.0.0.1:%d" % port, "--ticks", "2", "--timeout", "20")
    s, _ = server.accept()
    s.sendall(header())
    read_header(s, "netplay-peer as guest")
    s.sendall(b"\x00")
    rc, out, err = finish(proc)
    s.close()
    server.close()
    check(rc == 1 and "netplay-peer: netplay: invalid player assignment" in err, "assignment 0x00 refused: %r" % err)

    server, port = listener()
    proc = start("--join", "127.0.0.1:%d" % port, "--ticks", "20", "--timeout", "20")
    s, _ = server.accept()
    python_host(s, 0x07)
    image = bytes((i * 5) & 0xFF for i in range(3000))
    # A snapshot is the first thing the guest takes; 0 bytes would do as well (below).
    s.sendall(struct.pack("<BI", SNAPSHOT, len(image)) + image)
    session = Lockstep(s, python_is_player1=False, ticks=20)
    for t in range(20):
        session.tick(t)
    while not session.left:
        session.pump()
    rc, out, err = finish(proc)
    s.close()
    server.close()
    check("session Netplay guest / Player 1 (delay 2)" in out, "assignment 0x07: the guest plays Player 1: %r" % out)
    check("snapshot 3000 bytes sum %d" % sum(image) in out, "assignment 0x07: the guest takes the snapshot")
    check(ticks_logged(out) == session.expected_log(20), "the rejoined guest's log follows both inputs")


def run_session(name, ticks, feed, host_side=True, assignment=0x01, extra_args=()):
    """netplay-peer as guest of a Python host (host_side) or as host; feed(session, t) plays Python's tick t."""
    if host_side:
        server, port = listener()
        proc = start("--join", "127.0.0.1:%d" % port, "--ticks", str(ticks), "--timeout", "20", *extra_args)
        s, _ = server.accept()
        server.close()
        python_host(s, assignment)
        python_is_player1 = not assignment & 2
    else:
        port = free_port()
        proc = start("--host", str(port), "--ticks", str(ticks), "--timeout", "20", *extra_args)
        s = connect(port)
        check(python_guest(s) == 0x01, "%s: the host sends the assignment byte 1" % name)
        python_is_player1 = False
    session = Lockstep(s, python_is_player1, ticks)
    t = 0
    while t < ticks and not session.left:
        if feed(session, t) is False:
            break
        t += 1
    return proc, s, session


def end_session(proc, s, session):
    rc, out, err = finish(proc)
    s.close()
    return rc, out, err


def whole_sessions():
    def plain(session, t):
        session.tick(t)

    def one_byte_at_a_time(session, t):
        def send(data):
            for i in range(len(data)):
                session.s.sendall(data[i:i + 1])
                time.sleep(0.0005)
        session.tick(t, send=send)

    held_back = {}

    def input_and_ten_bytes(session, t):
        # Tick 3 sends its input with the first 10 bytes of tick 4's; tick 4 sends the other 8.
        if t == 3:
            first, second = input_message(3 + DELAY, 0x111), input_message(4 + DELAY, 0x222)
            session.mine[3 + DELAY], session.mine[4 + DELAY] = input_text(0x111), input_text(0x222)
            session.s.sendall(first + second[:10])
            held_back["rest"] = second[10:]
            while 3 not in session.peer and not session.left:
                session.pump()
        elif t == 4:
            session.s.sendall(held_back["rest"])
            while 4 not in session.peer and not session.left:
                session.pump()
        else:
            session.tick(t)

    def doubled(session, t):
        if t == 2:
            session.tick(t, send=lambda data: session.s.sendall(input_message(2 + DELAY, 0x1F0F0F) + data),
                         held=0x000001)
        else:
            session.tick(t)

    for name, feed, host_side in [("whole", plain, True), ("whole as guest", plain, False),
                                  ("one byte at a time", one_byte_at_a_time, True),
                                  ("input plus ten bytes", input_and_ten_bytes, True),
                                  ("two inputs for one tick", doubled, False)]:
        ticks = 40
        proc, s, session = run_session(name, ticks, feed, host_side)
        if host_side:
            while not session.left:
                session.pump()
        else:
            s.sendall(bytes([LEAVE]))
        rc, out, err = end_session(proc, s, session)
        check(rc == 0, "%s: all ticks ran: %r" % (name, err))
        check(ticks_logged(out) == session.expected_log(ticks), "%s: the log shows both players' inputs" % name)
        expected = "Netplay guest / Player 2 (delay 2)" if host_side else "Netplay host: peer left the session"
        check(status(out) == expected, "%s: status %r (got %r)" % (name, expected, status(out)))


def broken_sessions():
    big = 16777216
    cases = [
        # name, bytes sent after tick 3, expected status of netplay-peer (a guest)
        ("leave then junk", bytes([LEAVE, 9, 9, 9]) + input_message(5, 1), "peer left the session", 0x01),
        ("unknown type", bytes([9]), "unknown message from peer", 0x01),
        ("input tick beyond the lockstep", input_message(1000, 1), "invalid message from peer", 0x01),
        ("input bit 21", input_message(5, 1 << 21), "invalid message from peer", 0x01),
        ("hash off the 15-tick grid", struct.pack("<BI4Q", HASH, 7, 1, 2, 3, 4), "invalid message from peer", 0x01),
        ("snapshot nobody waits for", struct.pack("<BI", SNAPSHOT, 4) + b"abcd", "invalid message from peer", 0x01),
        ("snapshot too large", struct.pack("<BI", SNAPSHOT, big + 1), "snapshot image too large", 0x05),
    ]
    for name, data, text, assignment in cases:
        def feed(session, t, data=data, assignment=assignment):
            if t == 0 and assignment & 4:
                session.s.sendall(struct.pack("<BI", SNAPSHOT, 0))
            if t == 3:
                session.s.sendall(data)
                return False
            session.tick(t)

        proc, s, session = run_session(name, 40, feed, True, assignment)
        rc, out, err = end_session(proc, s, session)
        check(rc == 1 and status(out) == "Netplay guest: " + text,
              "%s: %r (got %r %r)" % (name, text, status(out), err))


def snapshots():
    for size in (0, 16777216):
        image = bytes(i & 0xFF for i in range(256)) * (size // 256)

        def feed(session, t, image=image):
            if t == 0:
                session.s.sendall(struct.pack("<BI", SNAPSHOT, len(image)) + image)
            session.tick(t)

        proc, s, session = run_session("snapshot %d" % size, 10, feed, True, 0x05)
        while not session.left:
            session.pump()
        rc, out, err = end_session(proc, s, session)
        check("snapshot %d bytes sum %d" % (size, sum(image)) in out, "a snapshot of %d bytes is taken: %r" % (size, out))
        check(rc == 0 and ticks_logged(out) == session.expected_log(10), "snapshot %d: the session runs on" % size)


def stalled_reader():
    port = free_port()
    proc = start("--host", str(port), "--rejoin", "--snapshot-bytes", "16777216", "--timeout", "20")
    s = connect(port, rcvbuf=4096)
    python_guest(s)
    began = time.monotonic()
    rc, out, err = finish(proc)
    took = time.monotonic() - began
    s.close()
    check(status(out) == "Netplay host: send stalled", "a peer that reads nothing: send stalled (got %r)" % out)
    check(1.5 < took < 10, "the stalled send gives up after about 2 s (took %.2f s)" % took)


def two_processes():
    # Two netplay-peers over 127.0.0.1: the same log on both sides, players swapped by --host-is-player2.
    logs = {}
    for swap in (False, True):
        port = free_port()
        extra = ["--host-is-player2"] if swap else []
        guest = start("--join", "127.0.0.1:%d" % port, "--ticks", "600", "--seed", "9", "--timeout", "20")
        time.sleep(0.3)  # the guest knocks until the host listens
        host = start("--host", str(port), "--ticks", "600", "--seed", "9", "--timeout", "20", *extra)
        host_rc, host_out, host_err = finish(host)
        guest_rc, guest_out, guest_err = finish(guest)
        check(host_rc == 0 and guest_rc == 0, "600 ticks on both sides: %r %r" % (host_err, guest_err))
        body = [line for line in host_out.splitlines() if line.startswith(("tick ", "hash "))]
        check(len(ticks_logged(host_out)) == 600 and len(body) == 600 + 39, "600 ticks and 39 hashes logged")
        check(body == [line for line in guest_out.splitlines() if line.startswith(("tick ", "hash "))],
              "host and guest log the same ticks and hashes")
        check(status(host_out) == "Netplay host: peer left the session", "a clean end: %r" % status(host_out))
        guest_player = "Player 1" if swap else "Player 2"
        check(status(guest_out) == "Netplay guest / %s (delay 2)" % guest_player, "guest status %r" % status(guest_out))
        logs[swap] = ticks_logged(host_out)
    swapped = [line.split() for line in logs[True]]
    check([f"{a[0]} {a[1]} p1 {a[5]} p2 {a[3]}" for a in swapped][DELAY:] == logs[False][DELAY:],
          "--host-is-player2 swaps the players' columns")

    # Different seeds give different toy hashes: both sides report the desync at tick 15.
    port = free_port()
    host = start("--host", str(port), "--ticks", "60", "--seed", "1", "--timeout", "20")
    guest = start("--join", "127.0.0.1:%d" % port, "--ticks", "60", "--seed", "2", "--timeout", "20")
    host_rc, host_out, _ = finish(host)
    guest_rc, guest_out, _ = finish(guest)
    check(status(guest_out) == "Netplay guest / Player 2 (delay 2) DESYNC at tick 15 (player 1/room, player 2)",
          "desync in the guest's status: %r" % status(guest_out))

    # A guest killed in the middle: the host reports the closed connection.
    port = free_port()
    host = start("--host", str(port), "--ticks", "100000", "--tick-ms", "2", "--timeout", "20")
    guest = start("--join", "127.0.0.1:%d" % port, "--ticks", "100000", "--tick-ms", "2", "--timeout", "20")
    time.sleep(1.0)
    guest.kill()
    guest.communicate()
    host_rc, host_out, _ = finish(host)
    check(host_rc == 1 and status(host_out) == "Netplay host: peer closed the connection",
          "SIGKILL of the guest: %r" % status(host_out))


def main():
    for part in (host_refusals, long_description, guest_assignments, whole_sessions, broken_sessions, snapshots,
                 stalled_reader, two_processes):
        began = time.monotonic()
        part()
        print("%s: %.1f s" % (part.__name__, time.monotonic() - began), flush=True)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
