#!/usr/bin/python3
"""Judge of the map screen, written from the map files' and the screen's
tables, independent of the C++ code.

  map_check.py judge <cases.json>   checks what the C++ side computed:
      floor-table searches (a bisection), floor code runs (an interpreter
      of the opcode table), room-point links (numpy atan2 sectors), the
      palette over frame counters and the drawn items of the background,
      frame, legend, crosshair and rulers. Prints "<n> cases, <d> differ".
  map_check.py write <dir>          writes a character map file and a floor
      file with struct from the layouts, and what parsing them must find
      (expect.txt: name value lines).
"""
import json
import math
import struct
import sys

import numpy as np

F32 = np.float32
UNIT = 0.03125


def differs(a, b, tol=1e-3):
    if isinstance(a, (list, tuple)):
        return len(a) != len(b) or any(differs(x, y, tol) for x, y in zip(a, b))
    if isinstance(a, float) or isinstance(b, float):
        return abs(float(a) - float(b)) > tol * (1.0 + abs(float(a)))
    return a != b


# ---------------------------------------------------------------- floor table

def floor_lookup(table, room_key, height):
    """(map << 16) | floor of the entry, or 0xFFFFFFFF; an error text."""
    if len(table) < 8:
        return "map floor table outside the loaded file"
    entries, count = struct.unpack_from("<Hh", table, 4)
    if count < 2:
        return 0xFFFFFFFF
    base = F32(room_key * 100)
    target = F32(base + F32(height))

    def entry(i):
        at = entries + 8 * i
        if at + 8 > len(table):
            raise ValueError("map floor entry outside the loaded file")
        return F32(struct.unpack_from("<f", table, at)[0]), struct.unpack_from("<HH", table, at + 4)

    try:
        lo, hi = 0, count - 1
        while True:
            mid = (lo + hi) // 2
            if entry(mid)[0] >= target:
                hi = mid
            else:
                lo = mid
            if hi <= lo:
                return 0xFFFFFFFF  # no key below the target: no entry
            if hi - lo == 1:
                break
        key, (m, f) = entry(hi)
        if key < base:
            return 0xFFFFFFFF
        return m << 16 | f
    except ValueError as e:
        return str(e)


# ------------------------------------------------------------------- matrices

def identity():
    return np.identity(4)


def translated(m, x, y, z):
    t = identity()
    t[3, :3] = (x, y, z)
    return t @ m


def scaled(m, x, y, z):
    return np.diag([x, y, z, 1.0]) @ m


# The console's sine table: entry i = sin(i units) for i < 16384, read
# mirrored (16383 - q) in the second and fourth quarters.
ANGLE_UNIT = float(F32(9.58738019e-5))


def cs(a):
    a = int(a) & 0xFFFF
    q = a & 0x3FFF
    s = math.sin(((16383 - q) if a & 0x4000 else q) * ANGLE_UNIT)
    c = math.sin((q if a & 0x4000 else 16383 - q) * ANGLE_UNIT)
    if a & 0x8000:
        s = -s
    if ((a >> 14) ^ (a >> 15)) & 1:
        c = -c
    return c, s


def rot_x(m, a):
    c, s = cs(a)
    return np.array([[1, 0, 0, 0], [0, c, s, 0], [0, -s, c, 0], [0, 0, 0, 1.0]]) @ m


def rot_y(m, a):
    c, s = cs(a)
    return np.array([[c, 0, -s, 0], [0, 1, 0, 0], [s, 0, c, 0], [0, 0, 0, 1.0]]) @ m


def rot_z(m, a):
    c, s = cs(a)
    return np.array([[c, s, 0, 0], [-s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1.0]]) @ m


def rot_zxy(m, ax, ay, az):
    return rot_y(rot_x(rot_z(m, az), ax), ay)


def flat(m):
    return [float(v) for v in m.reshape(16)]


# ----------------------------------------------------------------- floor code

MARKERS = {0: (0, (3, 1, 3), 24, 16), 1: (1, (3, 1, 3), 20, 28), 2: (1, (3, 1, 3), 16, 13),
           3: (1, (3, 1, 3), 12, 14), 4: (3, (1, 1, 1), 12, 30), 5: (2, (2, 1, 2), 8, 31)}


def c_remainder(a, b):
    return int(math.fmod(a, b))


def run_floor_code(words, env):
    """The events of one run, in order, and the registers after it."""
    s16 = lambda v: v - 65536 if v >= 32768 else v
    base = scaled(identity(), 1.0, env["vertical_scale"], 1.0)
    model = identity()
    node, cond, room_code = -1, 0, 0
    camera_set, linked = False, False
    points = 0
    nodes = env["nodes"]
    view = identity()
    events = []

    def word(p):
        if p >= len(words):
            raise ValueError("map code outside the loaded file")
        return words[p]

    def op(p, k):
        return s16(word(p + k))

    def coord(p, k):
        return op(p, k) * UNIT

    def test(w, result):
        nonlocal cond
        mode = w & 0xF000
        if mode == 0x0000:
            cond = int(result)
        elif mode == 0x4000:
            cond = int(bool(cond) and result)
        elif mode == 0x8000:
            cond = int(bool(cond) or result)

    def flag(bank, bit):
        return [bank, bit] in env["flags"]

    def marker(kind, x, y, z, palette):
        if kind == 6:
            events.append(["sprite", 17, x, y, z - 1.0])
            return
        if kind not in MARKERS:
            return
        number, scale, lift, default = MARKERS[kind]
        m = model @ view
        if kind == 0:
            if not env["on_player_floor"]:
                return
            px, py, pz = env["player"]
            m = translated(m, px, py + lift, pz)
            m = rot_zxy(m, 0, env["angle_y"], 0)
        else:
            m = translated(m, x, y + lift, z)
        m = scaled(m, *scale)
        events.append(["marker", number, default if palette == -1 else palette, flat(m)])

    p, count = 0, 0
    try:
        while True:
            w = word(p)
            if w == 2:
                break
            count += 1
            if count > 0x20000:
                raise ValueError("map opcode stream does not terminate")
            o = w & 0x0FFF
            if o == 3:
                node = op(p, 1)
                model = base.copy()
                if 0 <= node < len(nodes):
                    n = nodes[node]
                    model = rot_zxy(translated(model, n[0], n[1], n[2]), n[3], n[4], n[5])
                p += 2
            elif o == 4:
                c = op(p, 1)
                if 0 <= node < len(nodes) and nodes[node][6]:
                    if env["room_mode"] and room_code == env["selected_room"]:
                        c = 3 if c in (1, 2, 24) else 9 if c in (7, 8, 25) else c
                    events.append(["node", node, c, flat(model @ view)])
                p += 2
            elif o == 5:
                marker(op(p, 1), coord(p, 2), coord(p, 3), coord(p, 4), -1)
                p += 5
            elif o == 6:
                model = translated(model, coord(p, 1), coord(p, 2), coord(p, 3))
                p += 4
            elif o == 7:
                model = rot_zxy(model, op(p, 1), op(p, 2), op(p, 3))
                p += 4
            elif o == 8:
                p = word(p + 1) if cond else p + 2
            elif o == 9:
                p = p + 2 if cond else word(p + 1)
            elif o == 10:
                p = word(p + 1)
            elif o == 11:
                u = op(p, 1)
                test(w, env["on_player_floor"] and env["room_key"] == u)
                room_code = u
                p += 2
            elif o == 12:
                test(w, flag(op(p, 1), op(p, 2)))
                p += 3
            elif o == 13:
                lo = [coord(p, k) for k in (1, 2, 3)]
                hi = [coord(p, k) for k in (4, 5, 6)]
                test(w, all(lo[k] <= env["player"][k] <= hi[k] for k in range(3)))
                p += 7
            elif o == 14:
                bank, bit = op(p, 1), op(p, 2)
                test(w, flag(bank, bit))
                events.append(["apply", bank, bit])
                p += 3
            elif o == 15:
                if not camera_set:
                    camera_set = True
                    d = op(p, 4) * 10.0 / 32.0
                    events.append(["camera", op(p, 1) * 10.0 / 32.0, op(p, 2) * 10.0 / 32.0, op(p, 3) * 10.0 / 32.0, d,
                                   d * 0.3333, d * 1.5])
                p += 5
            elif o == 16:
                if not linked and points < 64:
                    points += 1
                    at = np.array([coord(p, 2), coord(p, 3), coord(p, 4), 1.0]) @ model
                    events.append(["point", op(p, 1), float(at[0]), float(at[1]), float(at[2])])
                p += 5
            elif o == 17:
                marker(op(p, 1), coord(p, 3), coord(p, 4), coord(p, 5), op(p, 2))
                p += 6
            elif o == 18:
                k, period, phase = op(p, 1), op(p, 2), op(p, 3)
                if k == 0 and period != 0 and c_remainder(phase + env["frame"], period) == 0:
                    events.append(["sound", 0x80000247 - (1 << 32)])
                p += 4
            else:
                p += 1
    except ValueError as e:
        return {"error": str(e)}
    return {"events": events, "condition": cond, "node": node, "room_code": room_code}


def compare_code(case):
    want = run_floor_code(case["words"], case["env"])
    got = case["got"]
    if "error" in want or "error" in got:
        return [] if want.get("error") == got.get("error") else [("error", want.get("error"), got.get("error"))]
    out = []
    for key in ("condition", "node", "room_code"):
        if want[key] != got[key]:
            out.append((key, want[key], got[key]))
    # Draw items, room points, the camera, sounds and flag operations each
    # keep their order; the C++ side collects them apart.
    for kind in ("node", "marker", "sprite", "point", "camera", "sound", "apply"):
        we = [e for e in want["events"] if e[0] == kind]
        ge = [e for e in got["events"] if e[0] == kind]
        if len(we) != len(ge):
            out.append((kind, len(we), len(ge), we[:4], ge[:4]))
            continue
        for a, b in zip(we, ge):
            if differs(a[1:], b[1:]):
                out.append((kind, a, b))
                break
    return out


# ----------------------------------------------------------------- room links

def room_links(points, room_key):
    n = len(points)
    links = []
    for i in range(n):
        best = [F32(999999.0)] * 4
        nb = [-1] * 4
        for j in range(n):
            if j == i:
                continue
            dx = F32(points[j][1]) - F32(points[i][1])
            dz = F32(points[j][3]) - F32(points[i][3])
            a = int(F32(np.arctan2(dz, dx)) * F32(10430.380859375))
            q = math.floor((a + 0x2000) / 0x4000) % 4
            d2 = F32(dx * dx + dz * dz)
            if d2 < best[q]:
                best[q] = d2
                nb[q] = j
        links.append(nb)
    player = -1
    for i, p in enumerate(points):
        if p[0] == room_key:
            player = i
    if player == -1 and n:
        mx = sum(F32(p[1]) for p in points) / n
        mz = sum(F32(p[3]) for p in points) / n
        d = [(F32(p[1]) - mx) ** 2 + (F32(p[3]) - mz) ** 2 for p in points]
        player = int(np.argmin(d))
    return links, player


# ------------------------------------------------------------------- palette

FIXED = [(1, .7, .7, .7), (1, .1, .2, .4), (1, .4, .1, .2), (.5, 1, .5, 0), (1, .6, .1, .5), (.3, .2, .2, .8),
         (1, 1, 1, 0), (1, 0, .4, .8), (1, .8, 0, .4), (.8, 1, .5, 0), (1, 1, 0, 0), (1, 1, 0, 1), (1, .8, .8, 0),
         (1, .8, 0, .8), (1, 0, .8, .8), (1, .8, .8, 0)]


def palette(frame):
    def P(k, phi):
        return (np.cos(((frame * k + phi) & 0xFFFF) * 2 * np.pi / 65536) + 2) * 0.3333
    out = [list(e) for e in FIXED]
    p = P(0x400, 0x4000); out.append([1, 0, .8 * p, 0])
    p = P(0x400, 0x3000); out.append([1, p, p, p])
    p = P(0x400, 0x2000); out.append([1, p, p, p])
    p = P(0x400, 0x1000); out.append([.8, .6 * p, .4 * p, 0])
    p = P(0x800, 0x8000); out.append([1, .8 * p, 0, 0])
    p = P(0x800, 0x6000); out.append([1, 0, .8 * p, 0])
    p = P(0x800, 0x4000); out.append([1, 0, 0, .8 * p])
    p = P(0x800, 0x2000); out.append([1, 0, p, p])
    p = P(0x1000, 0x10000); out.append([1, .5 * p, .1 * p, .1 * p])
    p = P(0x1000, 0xC000); out.append([1, .5 * p, .3 * p, .3 * p])
    p = P(0x1000, 0x8000); out.append([1, p, p, p])
    p = P(0x1000, 0x4000); out.append([1, p, p, p])
    p = P(0x1000, 0)
    out += [[p, .8 * p, .8 * p, 0], [p, .8 * p, 0, .8 * p], [p, 0, .8 * p, .8 * p], [p, .8 * p, .8 * p, 0]]
    return out


def word_of(entry):
    b = [min(255, max(0, int(F32(v) * F32(255)))) for v in entry]
    return b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]


# ------------------------------------------------------------- drawn items

def centred(*v):
    return [math.floor(x) + 0.5 for x in v]


def background_items():
    items = [["quad", [0, 0, 640, 0, 640, 480, 0, 480], -1600, 0xFF000800, 0x60]]
    for y in range(0, 481, 32):
        items.append(["line", centred(-16, y, 640, y), -1580, 0xFF003000, 0])
    for x in range(-16, 625, 32):
        items.append(["line", centred(x, 0, x, 480), -1580, 0xFF003000, 0])
    return items


def frame_items():
    shade, ink = 0x80000000, 0xFF006000
    quad = lambda *c: ["quad", list(c), -8, shade, 0x60]
    line = lambda *c: ["line", list(c), -7, ink, 0x40]
    out = [quad(0, 0, 553, 0, 553, 64, 0, 64), line(56, 64, 553, 64)]

    def arc(h):
        c, s = cs(h)
        return 585 + 32 * s, 64 + 32 * c
    for h in range(0x4000, 0x12001, 0x2000):
        (x0, y0), (x1, y1) = arc(h), arc(h + 0x2000)
        out.append(line(x0, y0, x1, y1))
        if h >= 0x8000:
            edge = 0 if h % 0x10000 >= 0x8000 else 480
            out.append(quad(x0, y0, x1, y1, x1, edge, x0, edge))
    out += [line(617, 64, 585, 417), quad(617, 0, 640, 0, 640, 480, 617, 480), quad(56, 417, 585, 417, 585, 480, 56, 480),
            line(585, 417, 56, 417), quad(0, 64, 56, 64, 56, 480, 0, 480), line(56, 64, 56, 417)]
    for c in ((0, 240, 56, 240), (585, 240, 640, 240), (320, 0, 320, 64), (320, 417, 320, 480)):
        out.append(["line", centred(*c), -7, ink, 0])
    return out


def legend_items(pal):
    sprite = lambda x, y, colour, n: ["sprite", [x, y], -7, colour, n]
    white = 0xFFFFFFFF
    return [["quad", [441, 353, 585, 353, 585, 417, 441, 417], -8, 0x80000000, 0x60],
            sprite(457, 369, word_of(pal[28]), 13), sprite(473, 369, white, 10),
            sprite(457, 385, word_of(pal[13]), 13), sprite(473, 385, white, 12),
            sprite(457, 401, word_of(pal[14]), 13), sprite(473, 401, white, 10), sprite(505, 401, white, 11)]


def crosshair_lines(ticks, leave_at, pal_of_tick):
    """Lines drawn by a crosshair on each of `ticks` runs; the state leaves 8
    before run `leave_at`."""
    c = [56.0, 64, 585, 64, 56, 64, 56, 417]
    sweep_in, sweep_out = [56, 240, 585, 240, 320, 64, 320, 417], [56, 417, 585, 417, 585, 64, 585, 417]
    target, timer, phase = sweep_in, 0, 1
    drawn = []
    for t in range(ticks):
        if phase == 1:
            if timer > 0:
                timer -= 1
            if t >= leave_at:
                target, timer, phase = sweep_out, 5, 2
        else:
            if timer < 0:
                drawn.append(None)
                continue
            timer -= 1
        colour = word_of(pal_of_tick(t)[19])
        drawn.append([["line", centred(*c[0:4]), -7, colour, 0], ["line", centred(*c[4:8]), -7, colour, 0]])
        c = [v + math.ceil((g - v) * 0.5) for v, g in zip(c, target)]
    return drawn


def ruler_items(v14, distance, aspect, cx, cz):
    """The rulers in the single precision the screen computes them in."""
    a = F32(F32(F32(5.0) / F32(v14)) * F32(distance) / F32(5.0))
    ax = F32(F32(a * F32(aspect)) * F32(1.174))
    colour = 0xC0A0A0A0
    line = lambda x0, y0, x1, y1: ["line", [float(x0), float(y0), float(x1), float(y1)], -6, colour, 0]
    out = []
    u = math.floor(F32(F32(100) * ax) + F32(57)) + 0.5
    out += [line(56.5, 417, 56.5, 423.5), line(56.5, 417, u, 417), line(u, 417, u, 423.5)]

    def ticks(camera):
        first = (float(F32(camera)) - 50) / 5 + 1000
        c = 0.0
        if first != math.floor(first):
            c = (1 - (first - math.floor(first))) * 5
            first = math.ceil(first)
        n = int(first)
        while c <= 100:
            yield F32(c), 9 if n % 10 == 0 else (3 if n % 2 else 5)
            n += 1
            c += 5
    for c, h in ticks(cx):
        x = math.floor(F32(c * ax) + F32(57)) + 0.5
        out.append(line(x, 416 - h, x, 416))
    t = F32(F32(416) - F32(100) * a)
    y0, y1 = math.floor(t) + 0.5, math.floor(F32(F32(100) * a) + t) + 0.5
    out += [line(56, y0, 49.5, y0), line(56, y0, 56, y1), line(56, y1, 49.5, y1)]
    for c, h in ticks(cz):
        y = math.floor(F32(c * a) + t) + 0.5
        out.append(line(57, y, 57 + h, y))
    white = 0xFFFFFFFF
    out += [["sprite", [float(F32(59)), float(t + F32(8))], -6, white, 15], ["sprite", [55, 417], -6, white, 16],
            ["sprite", [float(F32(F32(F32(100) * ax) + F32(57)) - F32(8)), 414], -6, white, 14]]
    return out


def compare_items(want, got, tol=2e-3):
    if len(want) != len(got):
        return [("count", len(want), len(got), want[:3], got[:3])]
    for w, g in zip(want, got):
        if w[0] != g[0] or w[3] != g[3] or w[4] != g[4] or differs(w[1], g[1][:len(w[1])], tol) or differs(w[2], g[2]):
            return [("item", w, g)]
    return []


# --------------------------------------------------------------------- judge

def judge(path):
    cases = json.load(open(path))
    n, bad = 0, []
    for c in cases.get("tables", []):
        n += 1
        want = floor_lookup(bytes.fromhex(c["table"]), c["room_key"], c["height"])
        if want != c["got"]:
            bad.append(("table", c, want))
    for c in cases.get("code", []):
        n += 1
        for d in compare_code(c):
            bad.append(("code", c["name"], d))
    for c in cases.get("links", []):
        n += 1
        links, player = room_links(c["points"], c["room_key"])
        if links != c["got"] or player != c["player"]:
            bad.append(("links", c["points"], links, c["got"], player, c["player"]))
    for c in cases.get("palette", []):
        n += 1
        if differs(palette(c["frame"]), c["got"], 1e-4):
            bad.append(("palette", c["frame"]))
    for c in cases.get("draws", []):
        n += 1
        kind = c["kind"]
        if kind == "background":
            want = background_items()
        elif kind == "frame":
            want = frame_items()
        elif kind == "legend":
            want = legend_items(palette(c["frame"]))
        elif kind == "rulers":
            want = ruler_items(c["v14"], c["distance"], c["aspect"], c["cx"], c["cz"])
        else:
            bad.append(("unknown draw", kind))
            continue
        for d in compare_items(want, c["got"]):
            bad.append((kind, d))
    for c in cases.get("crosshair", []):
        n += 1
        frames = {f["tick"]: f for f in c["frames"]}
        want = crosshair_lines(c["ticks"], c["leave_at"], lambda t: palette(frames[t]["frame"]))
        for t, w in enumerate(want):
            got = frames[t]["got"]
            if w is None:
                if got:
                    bad.append(("crosshair", t, "drawn after its end"))
            else:
                for d in compare_items(w, got):
                    bad.append(("crosshair", t, d))
    for b in bad[:20]:
        print(b)
    print("%d cases, %d differ" % (n, len(bad)))
    return 0 if not bad else 1


# --------------------------------------------------------------------- write

def chunk_chain(chunks, last_to_end=False):
    out = bytearray(b"MPAC" + struct.pack("<I", 12) + bytes(8))  # first length word at 16
    offsets = []
    for k, data in enumerate(chunks):
        length = 0xFFFFFFFF if (last_to_end and k == len(chunks) - 1) else len(data)
        out += struct.pack("<I", length)
        offsets.append(len(out))
        out += data
    return bytes(out), offsets


def write(directory):
    # Character map file: two model chunks (only their "MDL" is looked at),
    # a texture chunk, ten unused chunks, the floor table.
    models = [b"MDL" + bytes(13), b"MDL\x80" + bytes(28)]
    texture = b"TIM2" + bytes(12)
    unused = [bytes([k] * (k + 1)) for k in range(10)]
    table = struct.pack("<IHh", 0, 12, 3) + bytes(4)
    for key, m, f in ((-1e9, 0, 0), (30150.0, 3, 2), (99999.0, 7, 4)):
        table += struct.pack("<fhH", key, m, f)
    data, offsets = chunk_chain(models + [texture] + unused + [table])
    with open(directory + "/0000.bin", "wb") as f:
        f.write(data)
    # A character map file that ends inside the ten chunks.
    with open(directory + "/0001.bin", "wb") as f:
        f.write(data[:offsets[7] + 2])
    # Floor file: floor code, an object tree of three nodes (root, its child,
    # the child's sibling), a texture chunk.
    code = struct.pack("<8H", 3, 1, 4, 5, 10, 7, 0, 2)
    nodes = []

    def node(model, xyz, angles, child, sibling):
        return struct.pack("<II3f3i12xII", 0, model, *xyz, *angles, child, sibling)
    root = 8  # the node array starts 8 bytes after the node base
    nodes = node(0, (10.0, 0.0, 5.0), (0, 0x2000, 0), root + 52, 0xFFFFFFFF)
    nodes += node(0xFFFFFFFF, (1.0, 2.0, 3.0), (0, 0, 0), 0xFFFFFFFF, root + 104)
    nodes += node(1, (-4.0, 0.5, 0.0), (0x1000, 0, 0), 0xFFFFFFFF, 0xFFFFFFFF)
    tree = b"MDL\x00" + struct.pack("<HHII", 0, 3, 0, root) + bytes(8) + nodes
    floor, floor_offsets = chunk_chain([code, tree, b"TIM2" + bytes(28)])
    with open(directory + "/0005.bin", "wb") as f:
        f.write(floor)
    lines = [
        "models %d %d" % (offsets[0], offsets[1]),
        "model_lengths %d %d" % (len(models[0]), len(models[1])),
        "texture %d" % offsets[2],
        "floor_table %d" % offsets[13],
        "stream %d" % floor_offsets[0],
        "tree %d %d" % (floor_offsets[1], len(tree)),
        "floor_textures %d %d" % (floor_offsets[2], len(floor) - floor_offsets[2]),
        # node: x y z rx ry rz has_model index, in pre-order
        "node 10 0 5 0 8192 0 1 0",
        "node 1 2 3 0 0 0 0 1",
        "node -4 0.5 0 4096 0 0 1 2",
    ]
    # Flattened to world space: a matrix stack, a copy pushed for a node
    # with a sibling, popped after a node without a child.
    parsed = [((10.0, 0.0, 5.0), (0, 0x2000, 0), 1, -1), ((1.0, 2.0, 3.0), (0, 0, 0), -1, 2),
              ((-4.0, 0.5, 0.0), (0x1000, 0, 0), -1, -1)]
    stack = [identity()]
    for (pos, ang, child, sibling) in parsed:
        if sibling != -1:
            stack.append(stack[-1].copy())
        stack[-1] = rot_zxy(translated(stack[-1], *pos), *ang)
        m = stack[-1]
        to_angle = lambda r: int(F32(r) * F32(10430.380859375))
        lines.append("flat %r %r %r %d %d %d" % (m[3, 0], m[3, 1], m[3, 2], to_angle(math.atan2(m[1, 2], m[2, 2])),
                                                 to_angle(math.asin(-m[0, 2])), to_angle(math.atan2(m[0, 1], m[0, 0]))))
        if child == -1 and stack:
            stack.pop()
    with open(directory + "/expect.txt", "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "judge":
        sys.exit(judge(sys.argv[2]))
    sys.exit(write(sys.argv[2]))
