#!/usr/bin/python3
"""An independent model of the computer terminal's script machine and of the
screen it describes each tick: the step with its initialisation and phase
machine, the byte-code interpreter, the soft keyboard, and the draw list in
push order with its constants (backgrounds, windows, text cells, cursor,
bottom bar, decorations, fade, flashes, clock, level meters). Floats are
float32 as the machine keeps them, the sine comes from the quarter-wave table of
tests/fixtures/console_math.py and the meters from a console random generator of its own.

Run as a test with the path of screens-probe: for several scripts and
answers the probe plays the machine with the test driver and prints every
tick's input and output; the model replays the same inputs and every tick's
draw list, sounds, flags, character view and message must equal the probe's
field by field.
"""
import json
import pathlib
import subprocess
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "fixtures"))
from console_math import sin16  # noqa: E402  (the shared sine table)

F = np.float32


def trunc_int(x):
    return int(np.trunc(np.float64(x)))


def i16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


class Rand:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return self.state & 0x7FFFFFFF

    def unit(self):
        return self.next() / 2147483648.0


OPERANDS = {238: 4, 227: 3, 234: 3, 229: 2, 237: 2, 239: 2, 240: 2, 241: 2,
            224: 1, 225: 1, 228: 1, 235: 1, 236: 1}
ROWS, COLUMNS = 11, 29
SOUND_TYPE, SOUND_WINDOW, SOUND_MOVE = 0x8000026E, 0x8000026A, 0x8000026F
SOUND_KEY, SOUND_BACK, SOUND_ENTER = 0x8000026B, 0x8000026C, 0x8000026D

SCRIPT2_TAIL = [(96, 32, 256, 184, 352, 156, 512, 308), (24, 216, 96, 296, 0, 192, 72, 272),
                (64, 352, 132, 412, 372, 60, 440, 120), (144, 352, 212, 412, 444, 60, 512, 120),
                (552, 392, 600, 424, 460, 120, 508, 152), (352, 272, 520, 424, 192, 0, 360, 152)]
SKIP = (0,) * 8
DECORATIONS = {
    0: [],
    1: [SKIP, (448, 64, 608, 216, 352, 156, 512, 308), (32, 256, 104, 336, 0, 192, 72, 272),
        (560, 40, 628, 100, 372, 60, 440, 120), (560, 120, 628, 180, 444, 60, 512, 120),
        (552, 392, 600, 424, 460, 120, 508, 152), (352, 272, 520, 424, 192, 0, 360, 152)],
    2: [(424, 120, 584, 280, 352, 312, 512, 472), (416, 104, 600, 296, 0, 0, 184, 192)] + SCRIPT2_TAIL,
    3: [SKIP] + SCRIPT2_TAIL,
    7: [SKIP, (448, 30, 616, 166, 0, 276, 168, 412), (32, 64, 104, 144, 0, 192, 72, 272),
        (64, 284, 132, 344, 372, 0, 440, 60), (64, 352, 132, 412, 444, 0, 512, 60),
        (552, 392, 600, 424, 460, 120, 508, 152), (352, 272, 520, 424, 192, 0, 360, 152)],
}
for n in (4, 5, 6):
    DECORATIONS[n] = [(424, 120, 584, 280, 192, 312, 352, 472), (416, 104, 600, 296, 0, 0, 184, 192)] + SCRIPT2_TAIL


class Machine:
    def __init__(self, scripts, number, seed):
        self.scripts = scripts
        self.com_num = number & 7
        self.flg, self.md0, self.md1 = 1, 0, 0
        self.rand = Rand(seed)
        self.clear()

    def clear(self):
        self.fade_color = 0
        self.fade_level = self.fade_target = self.fade_step = self.fade_frames = F(0)
        self.timer = 0
        self.flashes = [None] * 128  # slots: [x, y, w, h, alpha] or None
        self.main = self.input = self.char_alpha = 0
        self.character = self.param_a = self.param_b = 0
        self.pos = (F(0), F(0), F(0))
        self.rot = [0, 0, 0]
        self.rot_step = [0, 0, 0]
        self.grid = [0] * (ROWS * COLUMNS)
        self.txflg = self.wait = self.string = self.position = 0
        self.cx = self.cy = 0
        self.color = 0
        self.scroll = 0
        self.blink = 0
        self.lcflg = 0
        self.kx = self.ky = self.last_dir = self.repeat = self.typed = 0
        self.max_length = self.buffer = 0
        self.fx = self.fy = 0
        self.words = [b"", b""]
        self.pc = 0
        self.labels = [0] * 32
        self.message = self.message_line = 0
        self.frame = 0
        self.meters = [[F(0), F(0), F(0)] for _ in range(3)]
        self.counters = [0, 0, 0]

    # ---- output ----
    def sprite(self, tex, blend, x0, y0, x1, y1, u0, v0, u1, v1, layer, color):
        self.push((0, blend, tex, F(x0), F(y0), F(x1), F(y1), F(u0) / F(512), F(v0) / F(512), F(u1) / F(512),
                   F(v1) / F(512), F(layer), color & 0xFFFFFFFF))

    def fill(self, x0, y0, x1, y1, layer, color):
        self.push((1, 1, -1, F(x0), F(y0), F(x1), F(y1), F(0), F(0), F(0), F(0), F(layer), color & 0xFFFFFFFF))

    def push(self, item):
        if len(self.items) >= 800:
            self.overflow += 1
        else:
            self.items.append(item)

    def sound(self, word):
        if len(self.sounds) < 16:
            self.sounds.append(word)

    def put(self, column, row, value):
        if 0 <= column < COLUMNS and 0 <= row < ROWS:
            self.grid[row * COLUMNS + column] = value & 0xFFFFFFFF

    # ---- the step ----
    def step(self, dir_bits, buttons):
        self.items, self.sounds, self.flags, self.overflow = [], [], [], 0
        self.view = [0, 0, 0, 0, 0, 0, 0]
        self.shown_message = [0, 0, 0]
        if self.md0 < 2:
            if self.md0 == 0:
                self.init()
            else:
                self.frame_step(dir_bits, buttons)
            return 1
        self.md0 = 3
        return 0

    def script(self):
        return self.scripts[self.com_num]

    def next_byte(self):
        code = self.script()["code"]
        if self.pc >= len(code):
            return 255
        b = code[self.pc]
        self.pc += 1
        return b

    def text(self, n):
        strings = self.script()["strings"]
        return strings[n].encode() if n < len(strings) else b""

    def init(self):
        self.flg &= 1
        self.clear()
        self.md0, self.md1 = 1, 0
        self.color = 0xFFFF00
        code = self.script()["code"]
        i = 0
        while i < len(code):
            op = code[i]
            if op == 255:
                break
            if op == 235:
                self.labels[(code[i + 1] & 31) if i + 1 < len(code) else 31] = i + 2
            i += 1 + OPERANDS.get(op, 0)
        self.fade_color = 0xFF000000
        self.flg |= 2
        self.fade_level, self.fade_target, self.fade_step, self.fade_frames = F(1), F(0), F(-0.1), F(10)
        for k, (rng, base) in enumerate(((30, 48), (60, 42), (90, 36))):
            r = self.rand.unit()
            self.meters[k][0] = self.meters[k][1] = F(r * rng + base)
            self.counters[k] = int(self.rand.unit() * 30)
        if self.com_num == 1:
            self.flg |= 4

    def flash(self, x, y, w, h):
        for k, slot in enumerate(self.flashes):
            if slot is None:
                self.flashes[k] = [F(x), F(y), F(w), F(h), 240]
                return

    def grows(self, x, y, w, h):
        s = sin16(2048 * self.timer)
        self.flash(x, y, F(w) * s, F(h) * s)
        self.timer += 1
        return self.timer > 8

    def fades_in(self):
        self.timer += 2048
        alpha = trunc_int(sin16(self.timer) * F(255))
        return (255, True) if self.timer >= 16384 else (alpha, False)

    def closes(self, x, y, w, h):
        self.timer -= 2048
        s = sin16(self.timer)
        self.flash(x, y, F(w) * s, F(h) * s)
        return (0, True) if self.timer <= 0 else (trunc_int(s * F(255)), False)

    def phase(self, dir_bits, buttons):
        md1 = self.md1
        if md1 == 0:
            if not self.flg & 2:
                return True
            self.md1 = 1
            self.sound(SOUND_WINDOW)
            self.timer = 0
            md1 = 1
        if md1 == 1:
            if self.grows(32, 32, 512, 256):
                self.flg |= 8
                self.md1, self.timer = 2, 0
        elif md1 == 2:
            self.main, done = self.fades_in()
            if done:
                self.md1 = 10
        elif md1 == 3:
            if self.grows(96, 272, 512, 192):
                self.md1, self.timer = 4, 0
        elif md1 == 4:
            self.input, done = self.fades_in()
            if done:
                self.md1 = 10
        elif md1 == 5:
            if self.grows(448, 256, 160, 160):
                self.flg |= 0x20
                self.md1, self.timer = 6, 0
        elif md1 == 6:
            self.char_alpha, done = self.fades_in()
            if done:
                self.md1 = 10
        elif md1 == 10:
            self.run_script(buttons)
            if self.flg & 0x10 and self.txflg & 8:
                self.keyboard(dir_bits, buttons)
            if buttons & 0x1000 and not self.flg & 0x200:
                self.md1, self.timer = 20, 0
        elif md1 in (18, 23):
            self.char_alpha, done = self.closes(448, 256, 160, 160)
            if done:
                self.md1 = 10 if md1 == 18 else 24
                if md1 == 23:
                    self.timer = 16384
                    self.sound(SOUND_WINDOW)
        elif md1 in (19, 21):
            self.input, done = self.closes(96, 272, 512, 192)
            if done:
                self.md1 = 10 if md1 == 19 else 22
                if md1 == 21:
                    self.timer = 16384
        elif md1 == 20:
            self.flg &= ~0x80
            self.timer = 16384
            self.sound(SOUND_WINDOW)
            self.md1 = 21 if self.flg & 0x10 else 22
        elif md1 == 22:
            self.timer = 16384
            self.sound(SOUND_WINDOW)
            if self.flg & 0x20:
                self.flg &= ~0x40
                self.md1 = 23
            else:
                self.md1 = 24
        elif md1 == 24:
            if self.flg & 8:
                self.flg &= ~8
                self.grid = [0] * (ROWS * COLUMNS)
            self.main, done = self.closes(32, 32, 512, 256)
            if done:
                self.flg |= 2
                self.fade_target, self.fade_frames = F(1), F(5)
                self.fade_step = (F(1) - self.fade_level) / F(5)
                self.timer = 0
                self.md1 = 30
        elif md1 == 30:
            if not self.flg & 2:
                self.md0 = 2
                return False
        return True

    def run_script(self, buttons):
        if self.txflg & 2 or (self.flg & 0x10 and self.txflg & 8):
            return
        if self.txflg & 4:
            if buttons & 0x800:
                self.txflg &= ~4
            return
        if self.txflg & 1:
            s = self.text(self.string)
            if self.position < len(s):
                self.put(self.cx, self.cy, ((s[self.position] - 32) & 0xFF) | self.color)
                self.blink = 16384
                self.position += 1
                self.sound(SOUND_TYPE)
                self.cx += 1
                if self.position < len(s):
                    return
            self.txflg &= ~1
        if self.wait:
            self.wait -= 1
            return
        op = self.next_byte()
        b = self.next_byte
        if op == 224:
            self.txflg |= 1
            self.string, self.position = b(), 0
        elif op == 225:
            self.wait = b()
        elif op == 226:
            self.txflg |= 4
        elif op == 227:
            r, g, bl = b(), b(), b()
            self.color = ((r & 0xF8) << 16) | ((g & 0xFC) << 11) | ((bl & 0xF8) << 5)
        elif op == 228:
            self.put(self.cx, self.cy, ((b() - 32) & 0xFF) | self.color)
            self.sound(SOUND_TYPE)
            self.cx += 1
        elif op == 229:
            self.max_length, mode = b(), b()
            self.kx, self.ky, self.last_dir, self.repeat = 1, 1, -1, 0
            self.fx, self.fy = self.cx, self.cy
            self.flg = (self.flg | 0x400) if mode else (self.flg & ~0x400)
            self.flg |= 0x10
            self.txflg = (self.txflg & 7) | 8
            self.typed = self.buffer = self.timer = 0
            self.sound(SOUND_WINDOW)
            self.md1 = 3
        elif op == 230:
            self.flg &= ~0x10
            self.timer = 16384
            self.sound(SOUND_WINDOW)
            self.md1 = 19
        elif op == 231:
            self.timer = 0
            self.sound(SOUND_WINDOW)
            self.md1 = 5
        elif op == 232:
            self.flg &= ~0x60
            self.timer = 16384
            self.sound(SOUND_WINDOW)
            self.md1 = 18
        elif op == 233:
            self.txflg |= 8
        elif op == 234:
            w, s, bit = b() & 1, self.text(b()), b() & 31
            if self.words[w] == s:
                self.lcflg |= 1 << bit
            else:
                self.lcflg &= ~(1 << bit)
        elif op == 235:
            b()
        elif op == 236:
            self.pc = self.labels[b() & 31]
        elif op == 237:
            bit, label = b() & 31, b() & 31
            if self.lcflg & (1 << bit):
                self.pc = self.labels[label]
        elif op == 238:
            self.flg |= 0x40
            self.character = b()
            self.rot_step = [(((v - 256) if v > 127 else v) * 256) & 0xFFFF for v in (b(), b(), b())]
            self.rot = [16384, 0, 0]
            self.pos = (F(0), F(0.1), F(-1.4))
        elif op == 239:
            self.param_a, self.param_b = b(), b()
        elif op == 240:
            lo, hi = b(), b()
            if len(self.flags) < 16:
                self.flags.append(hi << 8 | lo)
        elif op == 241:
            self.message, self.message_line = b(), b()
            self.flg |= 0x80
        elif op == 242:
            self.flg &= ~0x80
        elif op == 243:
            self.lcflg = 0
        elif op == 244:
            self.flg &= ~0x200
        elif op == 245:
            self.flg |= 0x200
        elif op == 254:
            self.sound(SOUND_TYPE)
            self.cx = 0
            self.cy += 1
            if self.cy >= ROWS:
                self.cy = ROWS - 1
                self.txflg |= 2
                self.scroll = 0
        elif op == 255:
            self.timer = 0
            self.md1 = 20
        else:
            self.unknown = getattr(self, "unknown", 0) + 1

    def keyboard(self, dir_bits, buttons):
        if dir_bits not in (1, 2, 4, 8, 9, 10, 6, 5):
            self.last_dir, self.repeat = -1, 0
        elif dir_bits != self.last_dir:
            self.last_dir, self.repeat = dir_bits, 0
            self.move(dir_bits)
        elif self.repeat < 8:
            self.repeat += 1
        else:
            self.move(dir_bits)
        if buttons & 0x800:
            self.strike()
        if self.flg & 0x400:
            for k in range(self.max_length):
                c = self.fx + k
                if 0 <= c < COLUMNS and 0 <= self.fy < ROWS and not self.grid[self.fy * COLUMNS + c] & 0xFF:
                    self.put(c, self.fy, self.color | 60)

    def move(self, d):
        if d & 1:
            self.ky = 1 if (self.kx == 9 and self.ky == 3) else self.ky - 1
            self.sound(SOUND_MOVE)
        if d & 2:
            self.ky = 4 if (self.kx == 9 and self.ky == 2) else self.ky + 1
            self.sound(SOUND_MOVE)
        if d & 4:
            self.kx -= 1
            self.sound(SOUND_MOVE)
        if d & 8:
            self.kx += 1
            self.sound(SOUND_MOVE)
        self.kx = 9 if self.kx < 0 else 0 if self.kx > 9 else self.kx
        self.ky = 3 if self.ky < 0 else 0 if self.ky > 3 else self.ky

    def strike(self):
        self.txflg |= 0x10
        key = self.ky * 10 + self.kx
        if key == 10:
            self.timer, self.md1 = 0, 20
        elif key == 19:
            if self.typed > 0:
                self.sound(SOUND_BACK)
                self.typed -= 1
                if self.buffer <= 1 and self.typed < 16:
                    self.words[self.buffer] = self.words[self.buffer][:self.typed]
                self.cx -= 1
                if 0 <= self.cx < COLUMNS:
                    self.grid[self.cy * COLUMNS + self.cx] &= 0x00FFFF00
        elif key in (29, 39):
            self.sound(SOUND_ENTER)
            self.buffer += 1
            self.txflg &= ~8
            self.typed = 0
        else:
            self.sound(SOUND_KEY)
            if self.typed < self.max_length:
                glyph = ((key + 1) % 10 + 16 if key <= 9 else key + 22 if key <= 18 else
                         key + 21 if key <= 28 else key + 20)
                self.put(self.cx, self.cy, glyph | self.color)
                if self.buffer <= 1 and self.typed < 15:
                    self.words[self.buffer] = self.words[self.buffer][:self.typed] + bytes([glyph + 32])
                self.cx += 1
                self.typed += 1

    def frame_step(self, dir_bits, buttons):
        if not self.phase(dir_bits, buttons):
            return
        self.screen()
        if self.flg & 2:
            self.fade_frames = F(self.fade_frames - F(1))
            self.fade_level = F(self.fade_level + self.fade_step)
            if self.fade_frames <= 0:
                self.fade_level = self.fade_target
                self.flg &= ~2
        self.fade_color = min(max(trunc_int(self.fade_level * F(255)), 0), 255) << 24
        if self.fade_color:
            self.fill(0, 0, 640, 480, -0.8, self.fade_color)
        for k, f in enumerate(self.flashes):
            if f is None:
                continue
            self.fill(f[0], f[1], F(f[0] + f[2]), F(f[1] + f[3]), -0.85, f[4] * 0x01010101)
            f[4] -= 30
            if f[4] < 1:
                self.flashes[k] = None
        if self.flg & 0x40:
            self.view = [1, self.character, self.param_a, self.param_b] + list(self.rot)
            self.rot = [(r + s) & 0xFFFF for r, s in zip(self.rot, self.rot_step)]
        timed = self.flg & 0x100
        h, m, s = (0, 0, 0) if timed else (21, 35, 12)
        for n, x in ((h // 10, 364), (h % 10, 380), (m // 10, 400), (m % 10, 416), (11, 432), (s // 10, 440),
                     (s % 10, 456)):
            u, v = (n % 8) * 16 + 204, (n // 8) * 24 + 208
            self.sprite(2, 1, x, 304, x + 16, 324, u, v, u + 16, v + 24, 0.15, 0xFFC0C0C0)
        for k, (rng, base) in enumerate(((30, 42), (60, 36), (90, 30))):
            meter = self.meters[k]
            if self.counters[k] & 1:
                meter[1] = F(self.rand.unit() * rng + base)
            self.counters[k] = (self.counters[k] + 1) & 63
            meter[0] = F(meter[0] + F(F(meter[1] - meter[0]) * F(0.5)))
            if self.counters[k] == 0 or meter[0] > meter[2]:
                meter[2] = meter[0]
        for k, level, peak in ((0, 0, 2), (1, 1, 3), (2, 3, 0)):
            value, _, top = self.meters[k]
            y = 344 + 20 * k
            self.sprite(2, 1, 364, y, F(F(364) + top), y + 12, 205, 156 + 12 * peak, 348, 168 + 12 * peak, 0.15,
                        0xFFC0C0C0)
            self.sprite(2, 1, 364, y, F(F(364) + value), y + 12, 205, 156 + 12 * level, 348, 168 + 12 * level,
                        0.151, 0xFFC0C0C0)
        if self.flg & 0x80:
            self.shown_message = [1, self.message, self.message_line]

    def screen(self):
        a, bb, c = self.main, self.input, self.char_alpha
        v = 240 if self.flg & 4 else 0
        self.sprite(0, 0, 0, 0, 640, 480, 0, v, 320, v + 240, 0.1, 0xFF808080)
        self.sprite(1, 1, 32, 32, 544, 288, 0, 64, 512, 320, 0.25, (a << 24) | 0xFFFFFF)
        self.sprite(1, 1, 46, 46, 530, 274, 0, 0, 3, 3, 0.2, trunc_int(F(a) * F(0.75)) << 24)
        if self.flg & 0x10:
            self.sprite(1, 1, 96, 272, 608, 464, 0, 320, 512, 512, 0.3, (bb << 24) | 0xFFFFFF)
            p = 2 if self.txflg & 0x10 else 0
            self.txflg &= ~0x10
            g = trunc_int(abs(sin16(2 * self.blink)) * F(128)) + 64
            color = (bb << 24) | (g * 0x010101)
            if self.kx == 9 and self.ky in (2, 3):
                self.sprite(1, 1, 527 + p, 367 + p, 571, 447, 431, 415, 475, 495, 0.31, color)
            else:
                kx, ky = self.kx, self.ky
                self.sprite(1, 1, 131 + 44 * kx + p, 287 + 40 * ky + p, 175 + 44 * kx, 327 + 40 * ky, 35 + 44 * kx,
                            335 + 40 * ky, 79 + 44 * kx, 375 + 40 * ky, 0.31, color)
        if self.flg & 0x20:
            self.sprite(1, 1, 448, 256, 608, 416, 0, 0, 3, 3, 0.26, (c // 2) << 24)
            self.sprite(2, 1, 440, 240, 624, 432, 0, 0, 184, 192, 0.27, (c << 24) | 0xFFFFFF)
        shift = 0
        if self.txflg & 2:
            self.scroll += 5
            if self.scroll < 20:
                shift = -self.scroll
            else:
                self.txflg &= ~2
                self.grid = self.grid[COLUMNS:] + [0] * COLUMNS
        for i in range(ROWS):
            for j in range(COLUMNS):
                cell = self.grid[i * COLUMNS + j]
                g = cell & 0xFF
                if not g:
                    continue
                x, y = 56 + 16 * j, 50 + 20 * i + shift
                color = (cell & 0xFF000000) | (cell & 0xF80000) | ((cell >> 3) & 0xFC00) | ((cell >> 5) & 0xF8)
                self.sprite(1, 1, x, y, x + 16, y + 20, (g % 32) * 16, (g // 32) * 20, (g % 32) * 16 + 16,
                            (g // 32) * 20 + 20, 0.21, color)
                self.grid[i * COLUMNS + j] = (cell & 0xFFFFFF) | (min((cell >> 24) + 64, 255) << 24)
        x, y = 56 + 16 * self.cx, 50 + 20 * self.cy + shift
        color = 0
        if self.flg & 8 and not self.txflg & 2:
            color = (trunc_int(abs(sin16(self.blink)) * F(254)) << 24) | 0xFFFFFF
        self.sprite(1, 1, x, y, x + 16, y + 20, 480, 20, 496, 40, 0.22, color)
        self.blink = (self.blink + 2048) & 0xFFFF
        self.sprite(2, 1, 0, 440, 128, 480, 0, 432, 128, 472, 0.11, 0xFFFFFFFF)
        self.sprite(2, 1, 128, 440, 640, 480, 0, 472, 512, 512, 0.111, 0xFFFFFFFF)
        n = 2
        for i, d in enumerate(DECORATIONS[self.com_num]):
            if d[0] == 0:
                continue
            color = 0xFFA0A0A0 if (i == 0 and not self.frame & 1) else 0xFFC0C0C0
            self.sprite(2, 1, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], F(0.11 + 0.001 * n), color)
            n += 1
        self.frame += 1


def as_item(raw):
    kind, blend, tex = raw[0], raw[1], raw[2]
    return (kind, blend, tex) + tuple(F(float(v)) for v in raw[3:12]) + (raw[12],)


def play(probe, scripts, number, answer):
    lines = subprocess.run([probe, "terminal", str(number), answer], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    model = Machine(scripts, number, 1)
    requested = []
    for line in lines:
        tick = json.loads(line)
        ret = model.step(tick["dir"], tick["buttons"])
        where = f"script {number} answer {answer!r} tick {tick['tick']}"
        assert ret == tick["ret"], f"{where}: return {ret} != {tick['ret']}"
        got = [as_item(r) for r in tick["items"]]
        assert len(got) == len(model.items), f"{where}: {len(got)} items, model {len(model.items)}"
        for k, (a, b) in enumerate(zip(got, model.items)):
            assert a == b, f"{where}: item {k}\n  probe {a}\n  model {b}"
        assert tick["overflow"] == model.overflow, where
        assert tick["sounds"] == model.sounds, f"{where}: sounds {tick['sounds']} != {model.sounds}"
        assert tick["flags"] == model.flags, f"{where}: flags"
        requested += model.flags
        assert tick["view"] == model.view, f"{where}: view {tick['view']} != {model.view}"
        assert tick["message"] == model.shown_message, f"{where}: message"
    assert lines and json.loads(lines[-1])["ret"] == 0, f"script {number}: the probe's run did not end"
    return len(lines), requested


def main():
    probe = sys.argv[1]
    scripts = json.loads(subprocess.run([probe, "scripts"], check=True, capture_output=True, text=True).stdout)
    # (script, answers separated by commas, the flags the run requests)
    cases = [(7, "6258", [61]), (7, "1234", [62]), (0, "QAVU,KUVEL", []), (1, "LANTERNS", [5]),
             (2, "KPW7152", [4]), (3, "", []), (4, "", []), (5, "", []), (6, "", [])]
    for number, answer, flags in cases:
        ticks, requested = play(probe, scripts, number, answer)
        assert requested == flags, f"script {number}: flags {requested} != {flags}"
        print(f"script {number} {answer!r}: {ticks} ticks equal")
    return 0


if __name__ == "__main__":
    sys.exit(main())
