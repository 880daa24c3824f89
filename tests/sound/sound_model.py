"""A reference model of the sound engine's sound-effect path, written from
the format and engine tables alone: the bank reader, SPU-ADPCM, the ADSR
envelope, key pitch, pan and volume laws, the SE slots and their per-bank
voices, the 800-frame request flush, the sound-effect ports, the synthesiser
with voice allocation and stealing, and the 200-frame driver clock. It mixes
frame by frame (the engine under test mixes voice by voice between steps)."""
import math
import struct

FILTERS = [(0, 0), (60, 0), (115, -52), (98, -55), (122, -60)]
SEMI = [math.floor(32768 * 2 ** (i / 12)) for i in range(12)]
FINE = [math.floor(32768 * 2 ** (j / 1536)) for j in range(128)]
SLOT_VOICES = [18, 19, 20, 21, 22, 23, 6, 7, 30, 31, 10, 5, 4, 15, 14, 17, 16, 2, 3, 32]


def tdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def s16(x):
    x &= 0xFFFF
    return x - 65536 if x >= 32768 else x


def s8(x):
    x &= 0xFF
    return x - 256 if x >= 128 else x


def u8(b, o):
    return b[o]


def u16(b, o):
    return struct.unpack_from("<H", b, o)[0]


def u32(b, o):
    return struct.unpack_from("<I", b, o)[0]


def decode_adpcm(data, rate):
    out = []
    h1 = h2 = 0
    loop_start = loop_end = 0
    for f in range(len(data) // 16):
        fr = data[16 * f:16 * f + 16]
        pred, shift, flags = fr[0] >> 4, fr[0] & 15, fr[1]
        k0, k1 = FILTERS[pred]
        if flags & 4:
            loop_start = len(out)
        for i in range(28):
            b = fr[2 + i // 2]
            n = (b >> 4) if i % 2 else (b & 15)
            n = n - 16 if n >= 8 else n
            o = 0 if flags == 7 else max(-32768, min(32767, (n << (12 - shift)) + (h1 * k0 + h2 * k1) // 64))
            out.append(o)
            h2, h1 = h1, o
        if flags & 1:
            if flags & 2:
                loop_end = len(out)
            break
    if loop_end == 0:
        loop_start = 0
    return out, loop_start, loop_end


class Clip:
    pass


def _table(bank, at):
    size, highest = u32(bank, at + 8), u32(bank, at + 12)
    return at, size, highest


def _entry(bank, table, i):
    return table[0] + u32(bank, table[0] + 16 + 4 * i)


def note_clips(bank, program, key, velocity):
    hd, bd, bd_size = u32(bank, 0), u32(bank, 8), u32(bank, 12)
    head = hd + u32(bank, hd + 8)
    progs, sets, samples, waves = (_table(bank, hd + u32(bank, head + o)) for o in (20, 24, 28, 32))
    if program > progs[2] or u32(bank, progs[0] + 16 + 4 * program) == 0xFFFFFFFF:
        return []
    rec = _entry(bank, progs, program)
    clips = []
    count, size = bank[rec + 4], bank[rec + 5]
    splits = rec + u32(bank, rec)
    for n in range(count):
        sp = splits + n * size
        if not (bank[sp + 2] & 127) <= key <= (bank[sp + 4] & 127):
            continue
        st = _entry(bank, sets, u16(bank, sp))
        if not bank[st + 1] <= velocity <= bank[st + 2]:
            continue
        for k in range(bank[st + 3]):
            sm = _entry(bank, samples, u16(bank, st + 4 + 2 * k))
            if not (bank[sm + 2] & 127) <= velocity <= (bank[sm + 4] & 127):
                continue
            wv = _entry(bank, waves, u16(bank, sm))
            start = u32(bank, wv)
            others = [u32(bank, _entry(bank, waves, i)) for i in range(waves[2] + 1)]
            greater = [o for o in others if o != 0xFFFFFFFF and o > start]
            end = min(greater) if greater else bd_size
            pcm, ls, le = decode_adpcm(bank[bd + start:bd + end], u16(bank, wv + 4))
            c = Clip()
            c.samples, c.rate = pcm, u16(bank, wv + 4)
            c.loop_start, c.loop_end = (ls, le) if bank[wv + 6] == 1 else (0, 0)
            c.base = bank[sm + 11]
            c.note = key + s8(bank[rec + 8]) + s8(bank[sp + 18])
            c.detune = s8(bank[sm + 12]) + s8(bank[rec + 9]) + s8(bank[sp + 19])
            c.bend_down, c.bend_up = u16(bank, sp + 6), u16(bank, sp + 8)
            c.adsr1, c.adsr2 = u16(bank, sm + 18), u16(bank, sm + 20)
            c.attribute, c.priority = bank[sm + 41], bank[sm + 15]
            c.level = bank[rec + 6] * bank[sp + 16] * bank[sm + 16]
            kf = tdiv(s8(bank[sp + 14]) * (key - bank[sp + 15]) + s8(bank[rec + 10]) * (key - bank[rec + 11]), 12)
            c.pan = max(0, min(127, abs(s8(bank[rec + 7])) + abs(s8(bank[sp + 17])) + abs(s8(bank[sm + 13])) + kf - 128))
            clips.append(c)
    return clips


def tq_table(t):
    h = u32(t, 0)
    body = u32(t, h + 0x20)
    P, S, V = h + u32(t, h + 0x24), h + u32(t, h + 0x2C), h + u32(t, h + 0x30)
    W = u32(t, V + 12)
    starts = [u32(t, V + u32(t, V + 16 + 4 * i)) for i in range(W + 1)] + [body]
    tq = []
    for j in range(u32(t, P + 12) + 1):
        o = u32(t, P + 16 + 4 * j)
        e = dict(key=0, duration=0, looping=0)
        if o != 0xFFFFFFFF:
            R = P + o
            m = u16(t, R + u32(t, R))
            if m <= W:
                Vm = V + u32(t, V + 16 + 4 * m)
                rate = u16(t, Vm + 4)
                e = dict(key=t[S + u32(t, S + 16 + 4 * m) + 11], looping=t[Vm + 6],
                         duration=((starts[m + 1] - starts[m]) & 0xFFFFFFFF) * 420 // rate)
        tq.append(e)
    return tq


# ---- the voice laws

def note_pitch(rate, base, note, fine):
    if fine < 0:
        k = tdiv(127 - fine, 128)
        fine += 128 * k
        note -= k
    f16 = s16(fine)
    s = s16(note) - base + tdiv(f16, 128)
    r = f16 - tdiv(f16, 128) * 128
    q = tdiv(s, 12)
    m = s - 12 * q
    if m < 0 or (m == 0 and r < 0):
        m += 12
        octave = q - 3
    else:
        octave = q - 2
    t = (FINE[r] * SEMI[m]) >> 16
    if octave < 0:
        n = -octave
        t = (t + (1 << ((n - 1) & 31))) >> (n & 31)
    base_step = rate * 65536 // 48000
    return min(((base_step * (t & 0xFFFF)) & 0xFFFFFFFF) >> 16, 0x3FFF)


def pan_law(p):
    if p >= 127:
        return 0, 128
    if p >= 65:
        return (16256 - 128 * p) // 63, 128
    if p == 64:
        return 128, 128
    if p >= 2:
        return 128, (128 * p - 128) // 63
    return 128, 0


def voice_volumes(level, velocity, volume, expression, clip_pan, voice_pan):
    p1 = ((min(velocity, 127) * level) >> 14) & 0xFFFF
    p2 = ((p1 * volume * expression) >> 14) & 0xFFFF
    gl, gr = pan_law(max(0, min(127, max(-63, min(63, voice_pan)) + clip_pan)))
    return min((gl * p2) >> 7, 0x3FFF), min((gr * p2) >> 7, 0x3FFF)


class Envelope:
    def __init__(self):
        self.adsr1 = self.adsr2 = 0
        self.phase, self.level, self.counter = 4, 0, 0

    def key_on(self, a1, a2):
        self.adsr1, self.adsr2, self.level, self.counter, self.phase = a1, a2, 0, 0, 0

    def key_off(self):
        if self.phase != 4:
            self.phase, self.counter = 3, 0

    def step(self):
        if self.phase == 4:
            return False
        a1, a2 = self.adsr1, self.adsr2
        if self.phase == 0:
            exp, dec, shift, sb = a1 >> 15 & 1, 0, a1 >> 10 & 31, a1 >> 8 & 3
            step = 7 - sb
        elif self.phase == 1:
            exp, dec, shift, sb, step = 1, 1, a1 >> 4 & 15, 0, -8
        elif self.phase == 2:
            exp, dec, shift, sb = a2 >> 15 & 1, a2 >> 14 & 1, a2 >> 8 & 31, a2 >> 6 & 3
            step = -8 + sb if dec else 7 - sb
        else:
            exp, dec, shift, sb, step = a2 >> 5 & 1, 1, a2 & 31, 0, -8
        if shift * 4 + sb != 127:
            step *= 1 << max(11 - shift, 0)
            inc = 0x8000 >> max(shift - 11, 0)
            if exp:
                if dec:
                    step = (step * self.level) >> 15
                elif self.level > 0x6000:
                    if shift < 10:
                        step >>= 2
                    elif shift == 10:
                        step >>= 1
                        inc >>= 1
                    else:
                        inc >>= 2
            self.counter += max(inc, 1)
            if self.counter & 0x8000:
                self.level += step
                self.counter = 0
                self.level = max(self.level, 0) if dec else min(self.level, 0x7FFF)
        if self.phase == 0 and self.level >= 0x7FFF:
            self.phase = 1
        elif self.phase == 1 and self.level <= ((a1 & 15) << 11) + 0x800:
            self.phase = 2
        elif self.phase == 3 and self.level <= 0:
            self.phase, self.level = 4, 0
            return False
        return True


class Voice:
    """A hardware voice: its render state and its allocation record."""

    def __init__(self, n):
        self.n, self.core, self.index = n, n // 24, n % 24
        self.clip, self.position, self.step = None, 0.0, 1.0
        self.env = Envelope()
        self.ended = self.stopped = False
        self.vl = self.vr = 0
        self.flags, self.envx, self.priority, self.free_mark, self.countdown = 0, 0, 0, 255, 0
        self.unit = self.channel = -1
        self.tag, self.pan, self.bend, self.key, self.velocity = 255, 0, 0, 0, 0
        self.list_state, self.queue, self.alloc_clip = 0, None, None


class Channel:
    def __init__(self):
        self.volume = self.expression = 128
        self.pan = self.bend = 0
        self.program = -1
        self.sounding, self.released = [], []


class Engine:
    def __init__(self, table):
        self.table = table
        self.tq = tq_table(table)
        self.cache = {}
        self.voices = [Voice(n) for n in range(48)]
        self.free = [list(range(24)), list(range(24, 48))]
        self.pending, self.playing = [[], []], [[], []]
        self.key_off = [0, 0]
        self.rescan = False
        self.channels = [Channel() for _ in range(16)]  # unit 12 (port 2)
        self.commands = []
        self.port_slots = [dict(flags=0, remaining=0, pitch=8192, key=0, tq=0, number=0, level=127, pan=64)
                           for _ in range(16)]
        self.active = 0
        self.status_snapshot = 0
        self.incoming = []
        # Game side, bank 2 only.
        self.se = [dict(volume=127, pan=64, state=255, pitch=8192, bank=0, program=0, voice=-1) for _ in range(20)]
        self.alloc = self.claims = self.status = 0
        self.ramps = [dict(level=0.0, pan=0.0, pitch=0) for _ in range(33)]
        self.host_counter = self.driver_counter = 0
        self.played = self.steals = 0

    # --- the request layer
    def slot_of(self, voice):
        return SLOT_VOICES.index(voice)

    def play_se(self, program, voice):
        if program >= len(self.tq):
            return False
        s = self.se[self.slot_of(voice)]
        if self.claims & (1 << (s["voice"] & 7)):
            return True
        same = False
        if s["voice"] >= 0:
            sounding = self.status >> (s["voice"] & 15) & 1
            if sounding:
                self.incoming.append((2, s["voice"]))
            if s["bank"] == 2:
                s["program"] = program
                if sounding:
                    s["voice"] ^= 8
                same = True
            else:
                self.alloc &= ~(1 << (s["voice"] & 7))
                s["voice"] = -1
        if not same:
            free = [v for v in range(8) if not self.alloc >> v & 1]
            if not free:
                return True
            self.alloc |= 1 << free[0]
            s.update(bank=2, program=program, voice=free[0])
        self.claims = 1 << (s["voice"] & 7)
        s["state"] = 1
        self.status |= 1 << (s["voice"] & 15)
        self.played += 1
        return True

    def set_level(self, voice, level):
        self.ramps[voice]["level"] = level
        self.se[self.slot_of(voice)]["volume"] = (int(level) + 128) & 0xFF

    def set_pan(self, voice, pan):
        self.ramps[voice]["pan"] = pan
        self.se[self.slot_of(voice)]["pan"] = (tdiv(s8(int(pan)), 2) + 64) & 0xFF

    def set_pitch(self, voice, p):
        self.se[self.slot_of(voice)]["pitch"] = max(512, min(16383, 3 * p + 8192))

    def stop_voice(self, voice):
        s = self.se[self.slot_of(voice)]
        if s["voice"] >= 0:
            self.incoming.append((2, s["voice"]))

    def flush(self):
        self.status = self.status_snapshot
        for s in self.se:
            v = s["voice"]
            bit = 0 if v < 0 else 1 << (v & 15)
            vol = s["volume"] if s["volume"] <= 127 else -1
            pan = s["pan"] if s["pan"] <= 127 else -1
            if s["state"] == 1:
                self.incoming.append((0, v, s["program"], vol, pan, s["pitch"]))
                self.status |= bit
                s["state"] = 254
            elif bit and self.status & bit:
                self.incoming.append((1, v, s["program"], vol, pan, s["pitch"]))
                s["state"] = 255
            elif s["state"] == 254:
                self.status |= bit
                s["state"] = 255
        self.incoming.append((8,))
        for r in self.incoming:
            self.request(r)
        self.incoming = []
        self.claims = 0

    # --- the driver
    def request(self, r):
        if r[0] == 8:
            self.status_snapshot = self.active
            return
        slot = r[1]
        if slot & 0x70:
            return
        slot &= 0x7F
        ps = self.port_slots[slot]
        if r[0] == 0:
            if r[2] >= len(self.tq):
                return
            e = self.tq[r[2]]
            ps.update(key=e["key"], remaining=0xFFFF if e["looping"] else ((e["duration"] + 7) * 16) & 0xFFFF,
                      tq=r[2], number=r[1] & 0x7F, level=127 if r[3] < 0 else r[3], pan=64 if r[4] < 0 else r[4],
                      pitch=8192 if r[5] < 0 else r[5])
            self.active |= 1 << slot
            ps["flags"] = (ps["flags"] | 0xE5) & ~2
        elif r[0] == 1:
            if self.active >> slot & 1 and ps["tq"] == r[2] & 127 and ps["number"] == r[1] & 127:
                if r[3] >= 0:
                    ps["level"] = r[3]
                    ps["flags"] |= 0x20
                if r[4] >= 0:
                    ps["pan"] = r[4]
                    ps["flags"] = ps["flags"] & ~0x40 if r[4] == 64 else ps["flags"] | 0x40
                if r[5] >= 0:
                    ps["pitch"] = r[5]
                    ps["flags"] = ps["flags"] & ~0x80 if r[5] == 8192 else ps["flags"] | 0x80
        elif r[0] == 2:
            if self.active >> slot & 1:
                ps["flags"] |= 2

    def slot_pass(self):
        for s in range(16):
            if not self.active >> s & 1:
                continue
            ps = self.port_slots[s]
            q = lambda *c: self.commands.append((s,) + c)
            if ps["flags"] & 2:
                q("cc", 120, 0)
                ps["flags"] &= ~2
                if not ps["flags"] & 4:
                    ps["flags"] &= ~1
                    self.active &= ~(1 << s)
                    ps["remaining"] = 0
                    continue
            if ps["flags"] & 4:
                q("cc", 7, 127)
                q("program", ps["tq"] & 127)
                q("on", ps["key"] & 127, 127)
                ps["flags"] &= ~4
            if ps["remaining"] != 0xFFFF:
                ps["remaining"] = max(ps["remaining"] - (ps["pitch"] >> 9), 0)
            if ps["remaining"]:
                if ps["flags"] & 0x20:
                    q("cc", 7, min(127 * ps["level"] // 127, 127))
                    ps["flags"] &= ~0x20
                if ps["flags"] & 0x40:
                    q("cc", 10, max(0, min(127, ps["pan"])))
                    ps["flags"] &= ~0x40
                if ps["flags"] & 0x80:
                    b = max(0, min(16383, ps["pitch"]))
                    q("bend", b & 127, b >> 7)
                    ps["flags"] &= ~0x80
            else:
                q("cc", 120, 0)
                ps["flags"] &= ~1
                self.active &= ~(1 << s)

    def detach(self, v):
        vo = self.voices[v]
        if vo.queue is not None:
            vo.queue.remove(v)
            vo.queue = None
        for lst, state in ((self.pending, 1), (self.playing, 2), (self.free, 0)):
            if vo.list_state == state:
                lst[vo.core].remove(v)
        vo.list_state = -1

    def clear_owner(self, vo):
        vo.flags, vo.tag, vo.free_mark, vo.unit, vo.channel = 0, 255, 255, -1, -1

    def free_voice(self, v):
        self.detach(v)
        vo = self.voices[v]
        self.clear_owner(vo)
        self.free[vo.core].insert(0, v)
        vo.list_state = 0

    def alloc_voice(self, pref):
        core = 0 if pref == 1 else 1 if pref == 2 else (1 if len(self.free[0]) < len(self.free[1]) else 0)
        if not self.free[core]:
            return -1
        v = self.free[core].pop()
        self.voices[v].list_state = -1
        return v

    def cores(self, pref):
        return [c for c in (1, 0) if (pref != 1 if c == 1 else pref != 2)]

    def steal_playing(self, priority, pref):
        best = (0x300, priority, 0xFFFF)
        win = -1
        for c in self.cores(pref):
            for v in reversed(self.playing[c]):
                vo = self.voices[v]
                if vo.free_mark:
                    continue
                cl = vo.flags & 0x300
                if cl < best[0]:
                    take = vo.priority <= priority
                elif cl == best[0]:
                    take = vo.priority < best[1] or (vo.priority == best[1] and vo.envx < best[2])
                else:
                    take = False
                if take:
                    best, win = (cl, vo.priority, vo.envx), v
        if win < 0:
            return -1
        self.steals += 1
        vo = self.voices[win]
        self.key_off[vo.core] |= 1 << vo.index
        self.detach(win)
        self.clear_owner(vo)
        return win

    def steal_pending(self, priority, pref):
        win, low = -1, priority
        for c in self.cores(pref):
            for v in reversed(self.pending[c]):
                vo = self.voices[v]
                if vo.free_mark:
                    continue
                if vo.priority < low or (win < 0 and vo.priority <= low):
                    win, low = v, vo.priority
        if win < 0:
            return -1
        self.steals += 1
        self.detach(win)
        self.clear_owner(self.voices[win])
        return win

    def reclaim(self, note_start=False):
        for c in (0, 1):
            for v in list(reversed(self.playing[c])):
                vo = self.voices[v]
                lvl = max(0, min(0x7FFF, vo.env.level))
                down = bool(vo.flags & 0x300)
                counting = down and vo.countdown > 0
                if note_start:
                    vo.envx = 0x7FFF if counting else lvl
                held = False
                if counting:
                    held = True
                    vo.countdown = vo.countdown - 1 if vo.ended else 0
                elif down:
                    held = not vo.ended
                if held or lvl:
                    continue
                self.detach(v)
                self.clear_owner(vo)
                self.free[c].insert(0, v)
                vo.list_state = 0

    def note_on(self, ch, key, velocity, clips):
        for clip in clips:
            pref = clip.attribute >> 4 & 3
            v = self.alloc_voice(pref)
            if v < 0 and self.rescan:
                self.rescan = False
                self.reclaim(True)
                v = self.alloc_voice(pref)
            if v < 0:
                v = self.steal_playing(clip.priority, pref)
            if v < 0:
                v = self.steal_pending(clip.priority, pref)
            if v < 0:
                continue
            vo = self.voices[v]
            c = self.channels[ch]
            vo.key, vo.velocity, vo.tag, vo.flags, vo.unit, vo.channel = key, velocity, 1, 0x208, 12, ch
            vo.priority, vo.free_mark, vo.countdown, vo.alloc_clip = clip.priority, 0, 0, clip
            vo.pan, vo.bend = c.pan, c.bend
            c.sounding.insert(0, v)
            vo.queue = c.sounding
            self.pending[vo.core].insert(0, v)
            vo.list_state = 1

    def clips_for(self, program, key, velocity):
        k = (program, key, velocity)
        if k not in self.cache:
            self.cache[k] = note_clips(self.table, program, key, velocity)
        return self.cache[k]

    def execute(self):
        commands, self.commands = self.commands, []
        for cmd in commands:
            ch = self.channels[cmd[0]]
            kind = cmd[1]
            if kind == "on":
                clips = [] if ch.program < 0 else self.clips_for(ch.program, cmd[2], cmd[3])
                self.note_on(cmd[0], cmd[2], cmd[3], clips)
            elif kind == "program":
                ch.program = cmd[2]
            elif kind == "bend":
                b = (cmd[3] << 7 | cmd[2]) - 8192
                if b != ch.bend:
                    ch.bend = b
                    for v in ch.sounding + ch.released:
                        self.voices[v].bend = b
            elif cmd[2] == 7:
                ch.volume = min(cmd[3], 127) * 128 // 127
            elif cmd[2] == 10:
                p = max(cmd[3] - 64, -63)
                if p != ch.pan:
                    ch.pan = p
                    for v in ch.sounding + ch.released:
                        self.voices[v].pan = p
            elif cmd[2] == 120:
                for q in (ch.sounding, ch.released):
                    while q:
                        v = q[-1]
                        vo = self.voices[v]
                        self.key_off[vo.core] |= 1 << vo.index
                        vo.env.adsr2 = 0xC021
                        self.free_voice(v)

    def apply_keys(self):
        for c in (0, 1):
            for i in range(24):
                if self.key_off[c] >> i & 1:
                    self.voices[24 * c + i].env.key_off()
            self.key_off[c] = 0
        for c in (0, 1):
            for v in list(reversed(self.pending[c])):
                vo = self.voices[v]
                if vo.env.level >= 1000:
                    continue
                vo.clip, vo.position, vo.ended, vo.stopped = vo.alloc_clip, 0.0, False, False
                vo.env.key_on(vo.clip.adsr1, vo.clip.adsr2)
                ch = self.channels[vo.channel]
                vo.pan, vo.bend = ch.pan, ch.bend
                vo.flags &= ~8
                vo.countdown = 3
                self.update_params(vo)
                self.pending[c].remove(v)
                self.playing[c].insert(0, v)
                vo.list_state = 2

    def update_params(self, vo):
        clip = vo.alloc_clip
        if clip is None:
            return
        ch = self.channels[vo.channel] if vo.channel >= 0 else Channel()
        vo.vl, vo.vr = voice_volumes(clip.level, vo.velocity, ch.volume, ch.expression, clip.pan, vo.pan)
        d = tdiv(vo.bend * (clip.bend_down if vo.bend < 0 else clip.bend_up), 8192) + clip.detune
        vo.step = note_pitch(clip.rate, clip.base & 0xFFFF, clip.note, d) / 4096.0

    def driver_update(self):
        self.slot_pass()
        self.execute()
        self.apply_keys()
        if self.rescan:
            self.reclaim()
        for c in (0, 1):
            for v in self.playing[c]:
                self.update_params(self.voices[v])
        self.rescan = True

    def frame(self):
        left = right = 0.0
        for vo in self.voices:
            if vo.clip is None or vo.stopped:
                continue
            g = vo.env.level / 32768 if vo.env.step() else 0.0
            clip = vo.clip
            frames = len(clip.samples)
            looping = clip.loop_end > clip.loop_start
            end = clip.loop_end if looping else frames
            if vo.position >= end:
                vo.ended = True
                if not looping:
                    vo.stopped = True
                    vo.env.phase, vo.env.level = 4, 0
                    continue
                vo.position = clip.loop_start + math.fmod(vo.position - end, end - clip.loop_start)
            if g:
                i = int(vo.position)
                frac = vo.position - i
                j = clip.loop_start if looping and i + 1 >= end else min(i + 1, frames - 1)
                s = clip.samples[i] + (clip.samples[j] - clip.samples[i]) * frac
                if clip.attribute & 1:
                    left += s * g * vo.vl / 16384
                if clip.attribute & 2:
                    right += s * g * vo.vr / 16384
            vo.position += vo.step
        self.host_counter += 1
        if self.host_counter == 800:
            self.host_counter = 0
            self.flush()
        self.driver_counter += 1
        if self.driver_counter == 200:
            self.driver_counter = 0
            self.driver_update()
        return left, right


def render(table, ticks, calls):
    """calls: {tick: [(name, args)]}; names play_se (program, voice),
    set_voice_level, set_voice_pan, set_voice_pitch (voice, value), stop (voice).
    Returns int16 frames [[left, right]] as Python lists."""
    e = Engine(table)
    out = []
    for t in range(ticks):
        for name, args in calls.get(t, []):
            if name == "play_se":
                e.play_se(*args)
            elif name == "set_voice_level":
                e.set_level(*args)
            elif name == "set_voice_pan":
                e.set_pan(*args)
            elif name == "set_voice_pitch":
                e.set_pitch(*args)
            elif name == "stop":
                e.stop_voice(*args)
        for _ in range(1600):
            l, r = e.frame()
            out.append((int(max(-32768.0, min(32767.0, l))), int(max(-32768.0, min(32767.0, r)))))
    return out, e
