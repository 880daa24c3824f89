#!/usr/bin/python3
"""Reference interpreter of room event programs, cross-checked against event-run.

Writes seeded room files of its own (a room header with only an event section,
which comes last in the file), well-formed scripts and broken ones (IF and
ELSE sizes off, loops that never yield, unassigned opcodes, instructions cut
off by the end of the file, stray bytes). Each room runs through event-run and
through the interpretation below of the flow, condition, flag, value and random
opcodes and the scheduler; world instructions are recorded as (code, offset)
with lengths from this file's own table, and everything that needs the world
fails with its unbound-hook text. The JSON lines must be equal tick by tick,
and so must the reports of unassigned opcodes on the error stream.

Usage: evref.py <event-run> [--rooms N] [--ticks T] [--seed S] [--write-seeds DIR]
"""
import argparse
import json
import os
import random
import struct
import subprocess
import sys
import tempfile

import numpy as np

M32 = 0xFFFFFFFF
M64 = 0xFFFFFFFFFFFFFFFF
BUDGET = 10000

# ---- Instruction lengths, from the instruction table ----

WORLD = {
    2: "16 18 1A 29 2B 2D 41 45 50 5B 5F 6B 70 71 7A 87 90 92 93 96 9C 9E 9F B6 BD C5 CA CD CE",
    4: "0A 15 1D 20 24 2C 2F 30 35 39 3C 3D 3E 3F 42 43 4B 5A 5E 65 75 76 7D 7E 80 82 8E 8F 91 94 "
       "95 9A 9D A2 A4 A5 A6 A7 AD B5 C3 CC D0 D4",
    6: "1C 36 3B 44 48 4C 4F 56 68 77 79 7F AB",
    8: "17 19 40 4A 6C 84 97 C4 C8",
    10: "49 7B 88 A8 AA B9 D1 D2",
    12: "32 34 51 52 53 54 59 6F 8B 98 A3",
    14: "4E 58 78",
    16: "86 BA",
    22: "6D 6E 73 B0",
    28: "C0",
}
WORLD_YIELD = {2: "55 A9 BB", 4: "74 85"}
INTERPRETER = {
    1: "00 F3 F4 F9 FD FE",
    2: "01 02 03 0F BC FB FC FF 10 11 26 81 8A 12 27 28 2E 31 37 3A 57 5C 61 63 6A 83 89 8D A1 AE B7 B8 C1 "
       "CB CF D3 C6",
    4: "14 F8 FA 06 4D 08 09 0B 0D 1F 22 99 AF B2 B4 BF C7 C9 0C 13 2A",
    6: "04 07 1B 1E 21 38 5D 60 62 9B AC B1 BE 05 0E 23 8C A0 C2",
    8: "33 46 B3",
    10: "25 47 7C",
    14: "72",
}
CONTROLL = (0x64, 0x67, 0x69)
UNASSIGNED = set(range(0xD5, 0xF3)) | {0xF5, 0xF6, 0xF7}

LENGTH = {}
KIND = {}
for table, kind in ((WORLD, "world"), (WORLD_YIELD, "yield"), (INTERPRETER, "interp")):
    for length, ops in table.items():
        for op in ops.split():
            LENGTH[int(op, 16)] = length
            KIND[int(op, 16)] = kind
for op in CONTROLL:
    KIND[op] = "controll"
KIND[0x66] = "interp"
for op in UNASSIGNED:
    KIND[op] = "unassigned"
assert len(KIND) == 256, "every opcode needs its row"


def controll_length(op, b1, b2, b3):
    if op == 0x64:
        table = {2: (0, 52, 128, 130, 139, 142), 4: (131, 137, 150), 6: (12, 13), 8: (7,), 12: (129,)}
    elif op == 0x67:
        table = {2: (0, 128, 139, 144), 4: (148, 149), 6: (143,), 8: (146, 147)}
    else:
        if b1 in (10, 22):
            return 6 if b2 <= 2 else 2
        if b1 == 24:
            return 8 if b3 <= 3 else 3
        if b1 == 25:
            return 8 if b3 <= 1 else 3
        if b1 == 34:
            return 10 if b3 <= 3 else 3
        if b1 == 35:
            return 8 if b3 == 0 else 9 if b3 == 1 else 3
        table = {2: (0, 36, 47), 3: (2, 3, 4, 17, 18, 19, 28, 29, 30, 31, 32, 33),
                 4: (14, 21, 23, 40, 41, 42, 46, 48, 49, 50, 52, 53), 5: (43, 44, 45),
                 6: (5, 6, 9, 11, 12, 13, 15, 16, 51, 132, 141), 10: (26, 38), 8: (7, 8, 27, 140)}
    for length, subs in table.items():
        if b1 in subs:
            return length
    return 0


CONTROLL_SUBS = {op: [s for s in range(256) if controll_length(op, s, 0, 0)] for op in CONTROLL}

# ---- Room files ----

HEADER = 0x40
HEADER_BYTES = 1004


def room_file(program):
    """A room whose only section is the event program, at the end of the file."""
    start, main, events, table_bytes = program
    table = 8 + 4 * len(events)
    section = bytearray(table)
    struct.pack_into("<I", section, 0, table if table_bytes is None else table_bytes)
    section += start
    struct.pack_into("<I", section, 4, len(section))
    section += main
    for n, event in enumerate(events):
        struct.pack_into("<I", section, 8 + 4 * n, len(section))
        section += event
    room = bytearray(HEADER + HEADER_BYTES)
    struct.pack_into("<f", room, 0, 1.72)
    struct.pack_into("<I", room, 16, HEADER)
    base = len(room)
    struct.pack_into("<I", room, 28, base)
    return bytes(room + section), base


# ---- Errors ----

class EventError(Exception):
    pass


def field_outside(offset, length, size):
    return EventError("binary field outside asset: offset %d, bytes %d, asset size %d" % (offset, length, size))


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def s32(v):
    v &= M32
    return v - (1 << 32) if v & 0x80000000 else v


def standard(code, value, constant):
    return [value == constant, value > constant, value >= constant, value < constant, value <= constant,
            value != constant][code]


class Task:
    def __init__(self, level):
        self.state = 0
        self.blocked = 0
        self.event = 0
        self.level = level
        self.delay = 0
        self.loop_left = 0
        self.loop_total = 0
        self.result = 0
        self.pc = 0
        self.loop_sp = -1
        self.loop_start = [0] * 6
        self.loop_cond = [0] * 6
        self.counters = [0] * 4


def loop_entry(array, index, name):
    if index < 0 or index >= len(array):
        raise EventError("event loop index %d outside %s[%d]" % (index, name, len(array)))
    return array[index]


class Rand:
    def __init__(self, seed):
        self.state = seed & M32

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & M32
        return self.state & 0x7FFFFFFF


class Vm:
    def __init__(self, data, base, hooks, seed):
        self.data = data
        self.size = len(data)
        self.base = base
        self.hooks = hooks
        self.rand = Rand(seed)
        self.flags = [0] * (17 * 32)
        self.values = [0] * 256
        self.pending = []
        self.blocked = []
        self.if_depth = 0
        self.g_sp = 0
        self.dispatches = []
        self.status_request = 0
        self.task_run_count = 0
        self.tick_count = 0
        self.bank13_copy = 0
        self.retry_state = 0
        self.deadline = [0, 0, 0, 0, 0]  # mode, ticks, warn, beep wait, beep count
        self.deadline_expired = 0
        self.change_player = 0
        self.host_reset_request = 0
        self.area_attr = self.area_value = self.area_extra = 0
        self.area_latch = self.area_latched = 0
        self.window_flags = 0
        self.current_slot = 0
        self.item_used = self.close_message = self.latched = self.message_flag = 0
        self.script_item = self.pickup_item = self.pickup_state = self.pickup_message = 0
        self.door_pending = 0
        self.tasks = [Task(i) for i in range(16)]
        self.reported = set()
        self.commands = []
        self.calls = []
        self.unassigned_lines = []
        self.in_condition = False
        # The game record, as far as the scripts reach it here.
        self.itm = [0] * 384
        self.hp = 0
        self.play_time = 0
        self.game_time = 0
        self.weapon = 0
        self.side_pack = 0
        self.player_status0 = 0

        table = self.u32(base)
        if table < 8 or table % 4 or table > 4096:
            raise EventError("invalid event table")
        self.check(base, table)
        self.start_pc = base + table
        self.main_pc = base + self.u32(base + 4)
        self.entries = [self.relative(base, self.u32(base + k), 1) for k in range(8, table, 4)]
        self.values[23] = 0
        self.values[24] = 0
        self.set0(6, M32)
        self.set0(13, 1)
        self.set0(14, 0x40000000)

    # -- bounded reads --
    def check(self, offset, length):
        if offset > self.size or self.size - offset < length:
            raise field_outside(offset, length, self.size)

    def relative(self, base, rel, length):
        self.check(base, 0)
        if rel > self.size - base:
            raise EventError("binary relative offset outside asset: base %d, offset %d, asset size %d"
                             % (base, rel, self.size))
        self.check(base + rel, length)
        return base + rel

    def u8(self, at):
        self.check(at, 1)
        return self.data[at]

    def u32(self, at):
        self.check(at, 4)
        return struct.unpack_from("<I", self.data, at)[0]

    # -- flags --
    def w0(self, bank):
        return self.flags[bank * 32]

    def set0(self, bank, value):
        self.flags[bank * 32] = value & M32

    def test_flag(self, bank, n):
        if bank < 1 or bank > 16:
            raise EventError("event flag outside matrix")
        return (self.flags[bank * 32 + ((n >> 5) & 31)] >> (31 - (n & 31))) & 1

    def apply_flag(self, bank, n, op):
        if bank < 1 or bank > 16 or op > 5:
            raise EventError("invalid event flag operation")
        mask = (0x80000000 >> (n & 31)) if op < 3 else (M32 >> (n & 31))
        i = bank * 32 + ((n >> 5) & 31)
        if op % 3 == 0:
            self.flags[i] |= mask
        elif op % 3 == 1:
            self.flags[i] &= ~mask & M32
        else:
            self.flags[i] ^= mask
        if bank == 11:
            self.side_pack = 1 if self.w0(11) & 0x08000000 else 0

    def hook(self, name):
        if self.hooks:
            self.calls.append(name)

    # -- dispatch --
    def rel(self, pc):
        """A position relative to the event section, as an unsigned 64-bit offset."""
        return (pc - self.base) & M64

    def dispatch(self, task, pc, code, length):
        self.check(pc, length)
        if self.hooks:
            self.commands.append([code, self.rel(pc)])
        elif (code, pc) not in self.reported:
            self.reported.add((code, pc))
            self.pending.append([code, task.level, task.event, self.rel(pc), task.loop_left, task.loop_total,
                                 self.w0(6), self.data[pc:pc + length].hex()])
        return pc + length

    def start_task(self, slot, event):
        if event < len(self.entries):
            entry = self.entries[event]
        else:
            entry = self.relative(self.base, self.u32(self.base + 8 + 4 * event), 1)
        if slot > 15:
            slot = 15
            for i in range(15):
                if self.tasks[i].state == 0:
                    slot = i
                    break
        self.hook("on_task_started %d" % slot)
        t = self.tasks[slot]
        t.state, t.blocked, t.event, t.pc, t.loop_sp, t.delay = 1, 0, event, entry, -1, 0
        self.dispatches.append(event)

    # -- one instruction: returns (result, new pc); may raise with the pc to report --
    def step(self, task, pc):
        code = self.u8(pc)
        kind = KIND[code]
        if kind == "unassigned":
            if (code, pc) not in self.reported:
                self.reported.add((code, pc))
                self.unassigned_lines.append(
                    "EVENT dm0: Ereignis %d, Ebene %d, Offset 0x%x, Opcode 0x%02x: unbelegter Tabellenplatz "
                    "(event:437), die Aufgabe steht hier dauerhaft" % (task.event, task.level, self.rel(pc), code))
            return False, pc
        length = LENGTH.get(code, 0)
        if length:
            self.check(pc, length)
        if kind == "world":
            return True, self.dispatch(task, pc, code, length)
        if kind == "yield":
            return False, self.dispatch(task, pc, code, length)
        if kind == "controll":
            b1 = self.u8(pc + 1)
            b2 = self.u8(pc + 2) if code == 0x69 and b1 in (10, 22) else 0
            b3 = self.u8(pc + 3) if code == 0x69 and b1 in (24, 25, 34, 35) else 0
            n = controll_length(code, b1, b2, b3)
            if n == 0:
                name = {0x64: "Player_controll", 0x67: "Sub_controll", 0x69: "Common_controll"}[code]
                raise EventError("unimplemented %s command %d" % (name, b1))
            return True, self.dispatch(task, pc, code, n)
        b = self.data[pc:pc + max(length, 1)]
        b = b + bytes(16)
        u16 = lambda i: b[i] | b[i + 1] << 8
        nxt = pc + length
        # Word 0 of banks 5, 6, 10, 11 and 12, read straight from the matrix:
        # every instruction needs them.
        flags = self.flags
        st, sp, cb, gm, ts = flags[5 * 32], flags[6 * 32], flags[10 * 32], flags[11 * 32], flags[12 * 32]

        if code == 0x00:
            self.if_depth = 0
            return False, pc
        if code == 0x01:
            self.g_sp = pc + 2 + b[1] + 4
            self.if_depth += 1
            return True, nxt
        if code == 0x02:
            self.g_sp -= 4
            self.if_depth -= 1
            self.check(pc + b[1], 1)
            return True, pc + b[1]
        if code == 0x03:
            self.g_sp -= 4
            self.if_depth -= 1
            return True, nxt
        if code == 0x14:
            self.start_task(b[2], b[3])
            return True, nxt
        if code == 0xBC:
            if b[1] > 15:
                raise EventError("event kill outside task table")
            self.tasks[b[1]].state = 0
            return True, nxt
        if code in (0xF3, 0xFD):
            if self.in_condition:
                raise EventError("event loop test inside a loop condition")
            task.pc = pc
            cond = loop_entry(task.loop_cond, task.loop_sp, "loop_cond")
            self.in_condition = True
            try:
                again, _ = self.step(task, cond)
            finally:
                self.in_condition = False
            if again:
                return True, loop_entry(task.loop_start, task.loop_sp, "loop_start")
            task.loop_sp -= 1
            return code == 0xF3, pc + 1
        if code == 0xF4:
            return True, nxt
        if code in (0xF8, 0xF9):
            if code == 0xF8:
                if task.loop_sp + 1 >= 4:
                    raise EventError("event SLEEP counter outside original table")
                task.loop_sp += 1
                task.counters[task.loop_sp] = u16(2)
                pc += 1
            loop_entry(task.counters, task.loop_sp, "counters")
            c = s32(task.counters[task.loop_sp] - 1)
            task.counters[task.loop_sp] = c
            task.delay = c & M32
            if c == 0:
                pc += 3
                task.loop_sp -= 1
            return False, pc
        if code == 0xFA:
            if task.loop_sp + 1 >= 4:
                raise EventError("event FOR counter outside original table")
            task.loop_sp += 1
            n = s16(u16(2))
            task.counters[task.loop_sp] = task.loop_left = task.loop_total = n
            task.loop_start[task.loop_sp] = nxt
            return True, nxt
        if code == 0xFB:
            loop_entry(task.counters, task.loop_sp, "counters")
            c = s32(task.counters[task.loop_sp] - 1)
            task.counters[task.loop_sp] = c
            if c == 0:
                task.loop_sp -= 1
                return True, nxt
            task.loop_left = c
            return True, loop_entry(task.loop_start, task.loop_sp, "loop_start")
        if code == 0xFC:
            if task.loop_sp + 1 >= 6:
                raise EventError("event WHILE outside original stack")
            task.loop_sp += 1
            task.loop_cond[task.loop_sp] = pc + 2
            task.loop_start[task.loop_sp] = pc + b[1]
            return True, pc + b[1]
        if code == 0xFE:
            return False, nxt
        if code == 0xFF:
            task.state = 0
            return False, nxt
        if code == 0x0F:
            self.set0(10, cb & ~0x400)
            return False, nxt

        # Conditions.
        if code == 0x04:
            bit = u16(2) & 0x3FF
            if b[1] == 10 and ((bit == 22 and b[4] != self.values[16]) or (bit == 23 and b[4] != self.values[20])):
                return False, nxt
            return (self.test_flag(b[1], bit) ^ b[5]) != 0, nxt
        if code == 0x06:
            value = self.tasks[0].result if b[1] == 17 else self.values[b[1]]
            if b[2] > 5:
                raise EventError("unsupported event byte comparison")
            return standard(b[2], value, b[3]), nxt
        if code == 0x07:
            field = b[2]
            if field == 5:
                value = self.hp
            elif field == 7:
                value = s32(self.values[7])
            elif field == 9:
                value = s32(self.play_time)
            elif field == 10:
                raise EventError("word HP comparison requires native enemy binding")
            else:
                raise EventError("unsupported event word field %d" % field)
            if b[3] > 5:
                raise EventError("unsupported event word comparison")
            return standard(b[3], value, u16(4)), nxt
        if code == 0x10:
            return bool(cb & 0x400) and self.values[8] == b[1], nxt
        if code == 0x11:
            for cell in range(1, 12):
                word = self.itm[cell]
                if (word >> 16) & 0xFF == b[1]:
                    if b[1] == 72 and (word >> 16) != 72:
                        self.set0(4, self.w0(4) | 0x10000)
                    return True, nxt
            return False, nxt
        if code == 0x1B:
            raise EventError("audio condition requires native mixer binding")
        if code == 0x1E:
            raise EventError("ADX time condition requires native mixer binding")
        if code == 0x21:
            first = u16(2)
            count = 0
            for k in range(first, first + b[1]):
                if (self.flags[3 * 32 + (k >> 5) % 16] >> (31 - (k & 31))) & 1:
                    count += 1
            if b[4] > 5:
                return False, nxt
            return standard(b[4], count, b[5]), nxt
        if code == 0x26:
            return self.weapon == b[1], nxt
        if code == 0x38:
            raise EventError("frame condition requires native actor binding")
        if code == 0x4D:
            last = 11 if self.side_pack else 9
            empty = special = 0
            for cell in range(2, last + 1):
                item = (self.itm[cell] >> 16) & 0xFF
                empty += item == 0
                special += item in (1, 2, 3, 33, 34, 142)
            if b[1] > 5:
                return True, nxt
            return standard(b[1], (empty - special) & M32, b[2]), nxt
        if code == 0x5D:
            if ts & 0x80:
                return True, nxt
            raise EventError("pad condition requires native input binding")
        if code == 0x60:
            return self.task_run_count < u16(4), nxt
        if code == 0x62:
            if not (sp & 0x40) or not (st & 1):
                return True, nxt
            raise EventError("camera check requires native world binding")
        if code == 0x72:
            if b[2] > 3:
                raise EventError("object area check kind outside original table")
            raise EventError("object area check requires native world binding")
        if code == 0x81:
            return b[1] == 1, nxt
        if code == 0x8A:
            return b[1] != 0, nxt
        if code == 0x9B:
            raise EventError("movie condition requires native player binding")
        if code == 0xAC:
            raise EventError("movie time condition requires native player binding")
        if code == 0xB1:
            raise EventError("object yaw check requires native world binding" if b[5] == 0
                             else "enemy node angle check requires native world binding")
        if code == 0xBE:
            raise EventError("player yaw check requires native player binding")

        # Interpreter state and items.
        if code == 0x05:
            self.apply_flag(b[1], u16(2) & 0x3FF, b[5])
        elif code == 0x08:
            if b[1] == 16:
                raise EventError("gkSv 16 requires player floor owner")
            self.values[b[1]] = b[2]
            if b[1] == 18:
                self.weapon = b[2]
            elif b[1] == 22:
                if b[2] >= 12:
                    raise EventError("equipped inventory index outside slots")
                self.itm[0] = b[2]
        elif code == 0x09:
            if b[1] == 5:
                self.hp = u16(2)
            elif b[1] == 9:
                self.play_time = u16(2)
            elif 11 <= b[1] <= 15:
                raise EventError("word HP assignment requires native enemy binding")
        elif code in (0x0B, 0x25):
            raise EventError("script interaction outside room")
        elif code == 0x0D:
            pass
        elif code == 0x0E:
            if self.values[20] != b[4]:
                return True, nxt
            raise PositionedError("pickup interaction %d outside room table of 0" % b[4], nxt)
        elif code == 0x12:
            mode = b[1]
            if mode in (0, 5):
                self.set0(10, (cb & ~0x40) | 4)
                self.set0(5, st | 4)
            elif mode in (1, 2, 4):
                mask = 0x44 if mode == 4 else 4
                self.set0(10, cb & ~mask)
                self.set0(5, st & ~4)
                if mode != 2:
                    self.set0(6, M32)
            elif mode == 3:
                self.set0(10, cb | 0x44)
                self.set0(5, st | 4)
            else:
                raise EventError("invalid CineSet mode")
        elif code == 0x1F:
            if b[1] != 0:
                self.set0(6, sp | 7)
            else:
                raise EventError("message index outside table")
        elif code == 0x22:
            if self.test_flag(3, u16(2) & 0x1FF):
                raise EventError("enemy set check requires native world binding")
        elif code == 0x23:
            if self.test_flag(7, u16(2) & 0x1FF):
                raise EventError("pickup model outside room")
        elif code == 0x27:
            self.values[18] = b[1]
            self.weapon = b[1]
        elif code == 0x28:
            self.status_request = 1
            self.set0(12, ts | 0x200)
        elif code == 0x2E:
            if b[1] == 1:
                self.set0(6, sp | 1)
            elif b[1] == 0:
                self.set0(6, sp & ~1)
        elif code in (0x31, 0xB2, 0xBF, 0xC1, 0xC2):
            self.values[22] = self.itm[0]
        elif code == 0xCF:
            if self.change_player == 0:
                self.values[22] = self.itm[0]
        elif code == 0x33:
            raise EventError("DoorCall destination unavailable")
        elif code == 0x37:
            self.values[21] = b[1]
        elif code == 0x3A:
            self.set0(13, (self.w0(13) | 4) if b[1] else (self.w0(13) & ~4))
            self.bank13_copy = self.w0(13)
        elif code == 0x47:
            if b[1] >= 2:
                return True, self.dispatch(task, pc, code, 10)
        elif code == 0x57:
            self.set0(11, (gm & ~0x20000) if b[1] else (gm | 0x20000))
        elif code == 0x5C:
            self.set0(5, st & ~0x200)
        elif code == 0x61:
            self.task_run_count = 0
        elif code == 0x63:
            if b[1] == 0:
                raise EventError("gkRandamSet modulus zero")
            unit = np.float32(self.rand.next()) * np.float32(2.0 ** -31)
            self.tasks[0].result = int(unit * np.float32(100.0)) % b[1]
        elif code == 0x6A:
            self.set0(11, (gm & ~0x40000000) if b[1] else (gm | 0x40000000))
        elif code == 0x89:
            self.change_player = b[1]
            self.set0(10, cb | 0x80)
        elif code == 0x8C:
            if b[1] == 0:
                self.rand.state = (u16(2) << 16) | u16(4)
            self.tasks[0].result = self.rand.next()
        elif code == 0x8D:
            self.set0(10, cb | 0x400000)
        elif code == 0x99:
            raise EventError("enemy HP increase requires native enemy binding")
        elif code == 0xA0:
            self.set0(10, cb | 0x10000)
        elif code == 0xA1:
            self.set0(14, (self.w0(14) & ~0x1000) if b[1] else (self.w0(14) | 0x1000))
        elif code == 0xAE:
            self.player_status0 &= ~0x200000
        elif code == 0xAF:
            after = self.dispatch(task, pc, code, 4)
            if b[3] == 0:
                if self.weapon == 1:
                    self.retry_state = 1
                    self.weapon = 0
            elif self.retry_state == 1:
                self.retry_state = 0
                self.weapon = 1
            return True, after
        elif code == 0xB3:
            raise EventError("gkEtcAtariEnePosSet operand outside room tables")
        elif code == 0xB4:
            raise EventError("gkEtcAtariEvtPosSet operand outside room tables")
        elif code == 0xB7:
            if b[1] >= 4:
                raise EventError("security deposit player outside original inventory")
            for w in range(192, 256):
                self.itm[w] = 0
            for w in range(2, 16):
                self.itm[192 + w - 2] = self.itm[b[1] * 16 + w]
                self.itm[b[1] * 16 + w] = 0
        elif code == 0xB8:
            itm = list(self.itm)
            box = 64
            for s in range(192, 208):
                if itm[s] == 0:
                    break
                while box < 192 and itm[box] != 0:
                    box += 1
                if box == 192:
                    raise EventError("original security transfer exceeds item-box capacity")
                itm[box], itm[s] = itm[s], 0
            self.itm = itm
        elif code == 0xCB:
            self.deadline[0] = b[1] + 1
            if b[1] <= 2:
                self.apply_flag(1, (69, 67, 70)[b[1]], 0)
                self.deadline[1] = 2700 if b[1] == 0 else 18000
                self.deadline[2] = 900 if b[1] == 0 else 3600
            if b[1] == 2:
                self.deadline[3] = 900
                self.deadline[4] = 0
        elif code == 0xD3:
            self.set0(12, 0)
            self.host_reset_request = 1
        elif code in (0x0C, 0x7C):
            raise EventError("script floor outside room")
        elif code == 0x13:
            if b[1] == 1:
                self.set0(5, st & ~1)
            return True, self.dispatch(task, pc, code, 4)
        elif code == 0x2A:
            if b[1] == 0:
                self.set0(5, st | 1)
                self.area_value = b[2]
                after = self.dispatch(task, pc, code, 4)
                self.set0(11, self.w0(11) & ~0x1000)
            elif b[1] == 1:
                after = self.dispatch(task, pc, code, 4)
                self.set0(5, self.w0(5) & ~1)
                self.set0(11, self.w0(11) & ~0x1000)
            else:
                after = self.dispatch(task, pc, code, 4)
            return True, after
        elif code == 0xC6:
            self.set0(12, ts & ~0x4000)
            return True, self.dispatch(task, pc, code, 2)
        elif code == 0x66:
            b1 = self.u8(pc + 1)
            if b1 == 1:
                return True, self.dispatch(task, pc, code, 2)
            if b1 == 20:
                return True, self.dispatch(task, pc, code, 4)
            return True, pc + 1
        elif code in (0x0D, 0x46, 0x83, 0xA0, 0xC7, 0xC9):
            pass
        return True, nxt

    # -- the runner --
    def run_task(self, task, main, start):
        pc = start
        if not main:
            if task.blocked:
                return
            pc = task.pc
        try:
            count = 0
            while True:
                if count >= BUDGET:
                    raise EventError("event instruction budget exceeded")
                count += 1
                try:
                    ok, pc = self.step(task, pc)
                except PositionedError as e:
                    pc = e.pc
                    raise EventError(str(e))
                if ok:
                    continue
                if self.if_depth < 1:
                    break
                self.g_sp -= 4
                self.if_depth -= 1
                if self.g_sp < 0:
                    raise EventError("event G_Sp outside script")
                pc = self.g_sp
            if not main:
                task.pc = pc
        except EventError as e:
            self.if_depth = 0
            if not main:
                task.blocked = 1
                task.pc = pc
            where = " (opcode 0x%x)" % self.data[pc] if pc < self.size else " (outside room)"
            text = "event %d, task %d, offset 0x%x%s: %s" % (task.event, task.level, self.rel(pc), where, e)
            if text not in self.blocked:
                self.blocked.append(text)

    def run_slots(self):
        counted = False
        for i in range(16):
            self.current_slot = i
            if self.tasks[i].state == 0:
                continue
            if not counted:
                self.task_run_count += 1
                counted = True
            self.run_task(self.tasks[i], False, 0)

    def room_start(self):
        gm = self.w0(11)
        gm = (gm | 0x08000000) if self.test_flag(1, 6) else (gm & ~0x08000000)
        self.set0(11, gm)
        self.side_pack = 1 if gm & 0x08000000 else 0
        for t in self.tasks:
            t.state = t.blocked = t.result = 0
        self.hook("on_room_started")
        self.current_slot = 0
        self.if_depth = 0
        self.task_run_count = 0
        self.run_task(self.tasks[0], True, self.start_pc)
        self.set0(6, self.w0(6) | 0x10)
        self.run_slots()
        self.set0(6, self.w0(6) & ~0x10)

    def finish_message(self):
        st, cb = self.w0(5), self.w0(10)
        if not (st & 0x400000) or (cb & 1):
            return
        if cb & 0x20000000:
            cb = (cb & ~0x20000000) | 0x1000
            self.set0(10, cb)
        if cb & 0x200000:
            self.set0(5, st & ~0x200)
            return
        from_area = st & 0x2000
        st &= ~0x400200
        if from_area:
            self.set0(6, M32)
            st &= ~0x2000
            if not (cb & 4):
                st &= ~4
            self.area_latch = 1
        if st & 0x80:
            st &= ~0x80
            self.hook("update_pt_flags 0 3")
            if not (self.w0(11) & 0x20000):
                st &= ~1
                self.set0(11, self.w0(11) | 0x800)
        self.set0(5, st)
        self.close_message = 0
        self.hook("fade_sound 1")
        if self.script_item:
            self.set0(10, self.w0(10) & ~0x10)
        self.script_item = self.pickup_state = self.pickup_item = self.pickup_message = 0
        if self.message_flag:
            self.status_request = 1
        self.message_flag = 0

    def check_message_page(self):
        st, cb = self.w0(5), self.w0(10)
        if (st & 0x5200) != 0x5200:
            return
        if not (self.close_message or ((cb & 0x1000) and not (cb & 1))):
            return
        self.window_flags |= 0x180C
        self.set0(5, st | 0x400000)
        self.set0(10, (cb & ~0x3000) | 0x2000)
        self.close_message = 0

    def latch(self):
        self.area_latch = self.area_latched
        self.area_latched = 0
        self.window_flags = 0
        st, sp, cb, gm = self.w0(5), self.w0(6), self.w0(10), self.w0(11)
        if (st & 0x200000) and not (cb & 1):
            st &= ~0x200080
            if cb & 0x20000000:
                cb = (cb & ~0x20000000) | 0x1000
            if not (cb & 4):
                st &= ~4
            sp = M32
            self.hook("update_pt_flags 0 3")
            if not (gm & 0x20000):
                st &= ~1
                gm |= 0x800
        self.set0(5, st), self.set0(6, sp), self.set0(10, cb), self.set0(11, gm)
        self.finish_message()
        st, sp, cb, gm = self.w0(5), self.w0(6), self.w0(10), self.w0(11)
        if cb & 8:
            cb &= ~8
            sp = 56 if self.area_attr & 0x20 else 184
            if self.area_attr & 2:
                self.hook("update_pt_flags 1 0")
                self.hook("release_light")
            if self.area_attr & 4:
                self.hook("update_pt_flags 2 0")
            if self.area_attr & 0x10:
                sp |= 2
        active = st & 0x80
        if active:
            if (gm & 0x30000) == 0x30000:
                sp |= 0x40
        if cb & 0x20:
            cb &= ~0x20
            sp = 48 if not active else (56 if self.area_attr & 0x20 else 184)
            if self.area_attr & 0x10:
                sp |= 2
        self.set0(5, st), self.set0(6, sp), self.set0(10, cb), self.set0(11, gm)
        self.check_message_page()
        st, sp, gm = self.w0(5), self.w0(6), self.w0(11)
        if gm & 0x1000:
            gm &= ~0x1000
            st |= 1
            if gm & 0x10000:
                self.hook("set_event_camera %d %d" % (self.area_value, self.area_extra))
            else:
                self.hook("change_back_color %d" % self.area_value)
        if (gm & 0x800) and (sp & 0x40) and not (st & 1):
            if not (gm & 0x40):
                gm &= ~0x800
            self.hook("end_camera_override")
        self.set0(5, st), self.set0(11, gm)
        self.latched = 1

    def tick(self):
        if not self.latched:
            self.area_latch = self.area_latched
            self.area_latched = 0
            self.window_flags = 0
            self.finish_message()
            self.check_message_page()
        self.tick_count += 1
        self.latched = 0
        scene = self.w0(10) & 4
        # The message window stays closed in these rooms: no message table.
        st = self.w0(5) & ~0x8DC00
        st &= ~8
        st = (st | 0x200) if (self.close_message or (st & 0x400000)) else (st & ~0x200)
        self.set0(5, st)
        self.if_depth = 0
        self.run_task(self.tasks[self.current_slot], True, self.main_pc)
        if self.w0(6) & 0x10:
            self.run_slots()
        self.item_used = 0
        self.set0(5, self.w0(5) & ~8)
        self.door_pending = 0
        if scene and not (self.w0(10) & 4):
            self.set0(13, self.w0(13) & ~0x10000)
            self.set0(10, self.w0(10) & ~0x10000000)
            self.set0(14, self.w0(14) & ~0x18000)
            self.bank13_copy = self.w0(13)
            self.hook("on_event_ended")

    def tick_clocks(self, n):
        sp, gm, ts, cb = self.w0(6), self.w0(11), self.w0(12), self.w0(10)
        if self.w0(1) & 0x10000000:
            self.play_time += min(n, 216000000 - min(self.play_time, 216000000))
        if gm & 0x80000000:
            self.game_time += min(n, 216000000 - min(self.game_time, 216000000))
        d = self.deadline
        if (sp & 0x200) and d[1] != 0:
            d[1] -= min(n, d[1])
            if 1 <= d[0] <= 3 and not self.test_flag(1, (0, 69, 67, 70)[d[0]]):
                d[0] = d[1] = 0
        if d[1] != 0 and d[0] == 3 and (sp & 0x200) and d[3] >= d[1]:
            d[3] = 600 if d[4] == 0 else (d[3] - 60) & M32
            if not (ts & 0x80) and not (cb & 1):
                self.hook("play_stream %d" % d[4])
            d[4] += 1
        if (d[0] == 0 or d[1] != 0 or not (sp & 0x200) or not (gm & 0x20000000) or (ts & 0x80)
                or (ts & 0x15E00) != 0x15E00 or (cb & 1)):
            return

        def expire():
            self.set0(6, 0x20)
            self.set0(12, (self.w0(12) & ~0x4000) | 0x100)
            self.set0(5, self.w0(5) & ~0x200)
            self.set0(11, self.w0(11) | 0x400)
            self.bank13_copy |= 0x10002
            self.deadline_expired = 1

        if self.test_flag(1, 69):
            if self.w0(5) & 0x200:
                self.set0(5, self.w0(5) | 0x400000)
                self.set0(10, (self.w0(10) | 0x2000) & ~0x1000)
            self.hook("start_effect 26")
            self.hp = -1
            self.apply_flag(1, 69, 1)
        if self.test_flag(1, 67):
            expire()
            self.apply_flag(1, 67, 1)
        if self.test_flag(1, 70):
            self.hook("play_stream 11")
            expire()
            self.apply_flag(1, 70, 1)

    def state(self, tick):
        out = {
            "tick": tick,
            "banks": [[i // 32, i % 32, w] for i, w in enumerate(self.flags) if w],
            "values": [[i, v] for i, v in enumerate(self.values) if v],
            "tasks": [[t.event, t.level, t.delay, self.rel(t.pc), t.blocked, t.result]
                      for t in self.tasks if t.state],
            "if_depth": self.if_depth,
            "g_sp": self.g_sp,
            "run_count": self.task_run_count,
            "pending": self.pending,
            "blocked": self.blocked,
            "dispatches": self.dispatches,
        }
        if self.hooks:
            out["commands"] = self.commands
            out["calls"] = self.calls
        return json.loads(json.dumps(out))


class PositionedError(EventError):
    """An error thrown after the instruction already moved the position."""

    def __init__(self, text, pc):
        super().__init__(text)
        self.pc = pc


def reference_run(data, base, ticks, hooks, seed):
    try:
        vm = Vm(data, base, hooks, seed)
    except EventError as e:
        return [{"error": str(e)}], []
    lines = []
    vm.room_start()
    lines.append(vm.state(0))
    for tick in range(1, ticks + 1):
        vm.commands, vm.calls = [], []
        vm.tick_clocks(2)
        vm.latch()
        vm.tick()
        lines.append(vm.state(tick))
    return lines, vm.unassigned_lines


# ---- Seeded scripts ----

# Masks of word 0 of the named flag words with a role in the latch, the tick,
# the message checks and the clocks.
NAMED_BITS = {
    1: (0x10000000, 0x02000000, 0x01000000),
    5: (1, 4, 8, 0x80, 0x200, 0x1000, 0x2000, 0x4000, 0x200000, 0x400000),
    6: (1, 0x10, 0x40, 0x200),
    10: (1, 2, 4, 8, 0x10, 0x20, 0x40, 0x400, 0x800, 0x1000, 0x2000, 0x200000, 0x10000000, 0x20000000),
    11: (0x40, 0x800, 0x1000, 0x10000, 0x20000, 0x08000000, 0x20000000, 0x80000000),
    12: (0x80, 0x200, 0x400, 0x800, 0x1000, 0x4000, 0x10000),
    13: (2, 4, 0x10000),
    14: (0x1000, 0x8000, 0x10000),
}


class Gen:
    def __init__(self, rng, events):
        self.rng = rng
        self.events = events
        self.waits = True  # SLEEPs in loops (not in the main script, which restarts every tick)
        self.depth = 3

    def bit(self):
        r = self.rng.random()
        if r < 0.5:
            return self.rng.randrange(32)  # word 0: the named flag words
        return self.rng.randrange(1024)

    def bank(self):
        r = self.rng.random()
        if r < 0.03:
            return self.rng.choice((0, 17, 200))
        if r < 0.25:
            return self.rng.choice((5, 6, 10, 11, 12, 13, 14))
        return self.rng.choice((1, 2, 3, 4, 7, 8, 9, 15, 16))

    def condition(self):
        r = self.rng
        kind = r.randrange(12)
        bit = self.bit()
        if kind < 5:
            return bytes([0x04, self.bank(), bit & 0xFF, bit >> 8, r.randrange(3), r.choice((0, 0, 1, 2))])
        if kind < 7:
            return bytes([0x06, r.choice((3, 4, 8, 17, 21, 22, 100)), r.randrange(7), r.randrange(256)])
        if kind == 7:
            first = self.bit()
            return bytes([0x21, r.randrange(70), first & 0xFF, first >> 8, r.randrange(7), r.randrange(5)])
        if kind == 8:
            return bytes([0x60, 0, 0, 0, r.randrange(6), 0])
        if kind == 9:
            return bytes([r.choice((0x10, 0x11, 0x26, 0x81, 0x8A)), r.randrange(4)])
        if kind == 10:
            return bytes([0x4D, r.randrange(7), r.randrange(12), 0])
        return bytes([0x07, 0, r.choice((5, 7, 9, 9, 10, 3)), r.randrange(7), r.randrange(3), 0])

    def world(self):
        r = self.rng
        kind = r.randrange(10)
        if kind < 7:
            length = r.choice(list(WORLD))
            op = int(r.choice(WORLD[length].split()), 16)
            return bytes([op] + [r.randrange(256) for _ in range(length - 1)])
        if kind < 8:
            length = r.choice(list(WORLD_YIELD))
            op = int(r.choice(WORLD_YIELD[length].split()), 16)
            return bytes([op] + [r.randrange(256) for _ in range(length - 1)])
        op = r.choice(CONTROLL)
        sub = r.choice(CONTROLL_SUBS[op])
        b2, b3 = r.randrange(5), r.randrange(5)
        n = controll_length(op, sub, b2, b3)
        ins = bytes([op, sub, b2, b3] + [r.randrange(256) for _ in range(max(0, n - 4))])
        return ins[:n]

    def simple(self):
        r = self.rng
        if r.random() < 0.04:
            return self.hazard()
        kind = r.randrange(30)
        bit = self.bit()
        if kind < 8:
            if r.random() < 0.35:
                # A bit of a named flag word that the latch, the tick or the clocks look at.
                bank = r.choice(list(NAMED_BITS))
                bit = 31 - r.choice(NAMED_BITS[bank]).bit_length() + 1
                return bytes([0x05, bank, bit, 0, 0, r.choice((0, 0, 1, 2))])
            bank = r.choice((5, 6, 10, 11, 12, 13, 14)) if r.random() < 0.25 else r.choice((1, 2, 3, 4, 7, 8, 9, 15, 16))
            return bytes([0x05, bank, bit & 0xFF, bit >> 8, 0, r.randrange(6)])
        if kind < 11:
            index = r.choice((3, 4, 7, 8, 18, 20, 21, 22, 100, 255))
            value = r.randrange(12) if index == 22 else r.randrange(256)
            return bytes([0x08, index, value, 0])
        if kind < 14:
            return self.world()
        if kind < 16:
            event = r.randrange(self.events + 2) if r.random() < 0.1 else r.randrange(max(1, self.events))
            return bytes([0x14, 0, r.randrange(22), event])
        if kind == 16:
            return bytes([0x63, r.randrange(1, 256)])
        if kind == 17:
            return bytes([0x8C, r.randrange(2), r.randrange(256), r.randrange(256), r.randrange(256), r.randrange(256)])
        if kind == 18:
            return bytes([0x12, r.randrange(6)])
        if kind == 19:
            return bytes([r.choice((0x2E, 0x57, 0x6A, 0xA1, 0x3A, 0x37, 0x89, 0x8D, 0x27, 0x28, 0x61, 0x83)),
                          r.randrange(3)])
        if kind == 20:
            return bytes([r.choice((0xAE, 0xD3, 0xB8, 0x5C, 0x0F)), 0])
        if kind == 21:
            return bytes([0xB7, r.randrange(4)])
        if kind == 22:
            return bytes([0xCB, r.randrange(4)])
        if kind == 23:
            return bytes([0x09, r.choice((5, 9, 3)), r.randrange(256), r.randrange(256)])
        if kind == 24:
            return bytes([0x47, r.randrange(4)] + [r.randrange(256) for _ in range(8)])
        if kind == 25:
            return bytes([0x66, r.choice((1, 20, 0xF4))] + ([0, 0] if r.random() < 0.5 else []))
        if kind == 26:
            op = r.choice((0x13, 0x2A, 0xAF, 0xC6))
            return bytes([0xC6, 0]) if op == 0xC6 else bytes([op, r.randrange(3), r.randrange(256), r.randrange(2)])
        if kind == 27:
            return bytes([r.choice((0x31, 0xC1, 0xCF)), r.randrange(5)])
        if kind == 28:
            return bytes([r.choice((0xB2, 0xBF, 0xC7, 0xC9)), r.randrange(5), r.randrange(5), r.randrange(5)])
        return self.condition() if r.random() < 0.5 else bytes([r.choice((0xFE, 0xF4))])

    def hazard(self):
        """Instructions that fail in these rooms: unbound hooks, empty tables, bad operands."""
        r = self.rng
        bit = self.bit()
        kind = r.randrange(9)
        if kind == 0:
            return bytes([0x05, r.choice((0, 17, 200, 3)), bit & 0xFF, bit >> 8, 0, r.randrange(8)])
        if kind == 1:
            return bytes([0x08, r.choice((16, 22)), r.randrange(12, 256), 0])
        if kind == 2:
            return bytes([r.choice((0xBC, 0x63, 0x12)), r.choice((0, 6, 7, 16, 200))])
        if kind == 3:
            return bytes([0x1F, r.choice((0, 1)), r.randrange(3), r.randrange(2)])
        if kind == 4:
            return bytes([0x0E, 0, bit & 0xFF, bit >> 8, r.randrange(3), r.randrange(2)])
        if kind == 5:
            return bytes([0x23, r.randrange(3), bit & 0xFF, bit >> 8, r.randrange(3), 0])
        if kind == 6:
            return bytes([r.choice((0x0B, 0x0C, 0x25, 0x7C, 0x33, 0xB3, 0xB4, 0x99, 0x22, 0x0D, 0x09))]) + bytes(
                [r.randrange(16) for _ in range(9)])
        if kind == 7:
            return bytes([r.choice((0x1B, 0x1E, 0x38, 0x5D, 0x62, 0x72, 0x9B, 0xAC, 0xB1, 0xBE, 0x07)),
                          r.randrange(4), r.randrange(12), r.randrange(7), r.randrange(3), r.randrange(2)])
        return bytes([0xB7, r.randrange(4, 256)])

    def block(self, depth):
        r = self.rng
        out = bytearray()
        for _ in range(r.randrange(1, 6)):
            kind = r.random()
            if depth < self.depth and kind < 0.15:
                # IF cond body [ELSE body]
                cond = self.condition()
                body = self.block(depth + 1)
                other = self.block(depth + 1) if r.random() < 0.4 else None
                n = len(cond) + len(body) + 2
                if n > 255 or (other is not None and 2 + len(other) > 255):
                    out += body  # a distance no byte holds
                elif other is not None:
                    out += bytes([0x01, n]) + cond + body + bytes([0x02, 2 + len(other)]) + other
                else:
                    out += bytes([0x01, n]) + cond + body + bytes([0x03, 0])
            elif depth < self.depth and kind < 0.25:
                # WHILE: the body toggles or sets the flag it tests, and mostly waits.
                bank = r.choice((2, 8, 16))
                bit = r.randrange(1024)
                cond = bytes([0x04, bank, bit & 0xFF, bit >> 8, 0, r.choice((0, 1))])
                body = self.block(depth + 1)
                if self.waits and r.random() < 0.8:
                    body += bytes([0xF8, 0xF9, 1, 0])
                body += bytes([0x05, bank, bit & 0xFF, bit >> 8, 0, r.choice((0, 1, 2))])
                out += bytes([0xFC, 2 + len(cond)]) + cond + body + bytes([r.choice((0xF3, 0xFD))])
            elif depth < self.depth and kind < 0.32:
                count = r.choice((1, 2, 3, 1, 2, 0, -1))
                body = self.block(depth + 1)
                c = count & 0xFFFF
                out += bytes([0xFA, 0, c & 0xFF, c >> 8]) + body + bytes([0xFB, 0])
            else:
                out += self.simple()
        return bytes(out)

    def script(self, end):
        body = self.block(0)
        return body + (bytes([0xFF, 0]) if end else bytes([0xFE]))

    def task(self):
        """An event: mostly a heartbeat, a loop around a body that waits each pass."""
        r = self.rng
        if r.random() < 0.3:
            return self.script(True)
        self.depth = 2
        body = self.block(0)
        self.depth = 3
        bank, bit = r.choice((2, 8, 16)), r.randrange(1024)
        cond = bytes([0x04, bank, bit & 0xFF, bit >> 8, 0, 1])  # runs while the flag is clear
        wait = bytes([0xF8, 0xF9, r.randrange(1, 4), 0])
        stop = bytes([0x05, bank, bit & 0xFF, bit >> 8, 0, 0]) if r.random() < 0.2 else b""
        loop = bytes([0xFC, 2 + len(cond)]) + cond + body + wait + stop + bytes([0xF3])
        return loop + self.script(True)

    def main_script(self):
        self.waits, self.depth = False, 1
        script = self.script(False)
        self.waits, self.depth = True, 3
        return script


def break_script(rng, script):
    """One of the ways a script goes wrong."""
    s = bytearray(script)
    kind = rng.randrange(5)
    if kind == 0:  # an IF or ELSE distance off
        spots = [i for i in range(len(s) - 1) if s[i] in (0x01, 0x02)]
        if spots:
            i = rng.choice(spots)
            s[i + 1] = (s[i + 1] + rng.choice((-3, -2, -1, 1, 2, 5, 40))) & 0xFF
    elif kind == 1:  # a loop that never yields
        at = rng.randrange(len(s) + 1)
        loop = rng.choice((bytes([0xFC, 8, 0x04, 2, 0, 0, 0, 2, 0xF4, 0xF3]), bytes([0xFA, 0, 0, 0, 0xF4, 0xFB, 0])))
        s[at:at] = loop
    elif kind == 2:  # an unassigned opcode
        s.insert(rng.randrange(len(s) + 1), rng.choice(sorted(UNASSIGNED)))
    elif kind == 3:  # cut short: the section ends inside an instruction
        del s[rng.randrange(1, max(2, len(s))):]
    else:  # stray bytes
        for _ in range(rng.randrange(1, 4)):
            s.insert(rng.randrange(len(s) + 1), rng.randrange(256))
    return bytes(s)


def make_program(rng):
    events = rng.randrange(0, 5)
    gen = Gen(rng, events)
    start = bytes([0x14, 0, 16, 0]) if events else b""
    start = start + gen.script(False)[: 40] + bytes([0xFE])
    # The main script lets the slots run most ticks.
    main = (bytes([0x05, 6, 27, 0, 0, 0]) if rng.random() < 0.8 else b"") + gen.main_script()
    evs = [gen.task() for _ in range(events)]
    table_bytes = None
    if rng.random() < 0.35:
        which = rng.randrange(2 + len(evs))
        if which == 0:
            main = break_script(rng, main)
        elif which == 1:
            start = break_script(rng, start)
        else:
            evs[which - 2] = break_script(rng, evs[which - 2])
    # The last script of the section is the end of the file: cut it sometimes.
    if rng.random() < 0.08 and evs:
        evs[-1] = evs[-1][: rng.randrange(1, len(evs[-1]) + 1)]
    if rng.random() < 0.02:
        table_bytes = rng.choice((4, 10, 4100, 8 + 4 * len(evs) + 4))
    return start, main, evs, table_bytes


def run_event_run(tool, paths, ticks, hooks, seed):
    args = [tool, "--ticks", str(ticks), "--seed", str(seed)] + (["--hooks"] if hooks else []) + paths
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    rooms = []
    for line in done.stdout.decode().splitlines():
        record = json.loads(line)
        if "room" in record:
            rooms.append([])
        else:
            rooms[-1].append(record)
    unassigned = [l for l in done.stderr.decode().splitlines() if l.startswith("EVENT dm0:")]
    return rooms, unassigned


def compare(index, program, expected, actual):
    for tick, (want, got) in enumerate(zip(expected, actual)):
        if want != got:
            for key in want:
                if want.get(key) != got.get(key):
                    print("room %d, line %d: %s differs\n  reference %s\n  event-run %s"
                          % (index, tick, key, want.get(key), got.get(key)))
            start, main, evs, table = program
            print("  start %s\n  main %s\n  events %s\n  table %s"
                  % (start.hex(), main.hex(), [e.hex() for e in evs], table))
            return False
    if len(expected) != len(actual):
        print("room %d: %d lines from the reference, %d from event-run" % (index, len(expected), len(actual)))
        return False
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("event_run")
    parser.add_argument("--rooms", type=int, default=300)
    parser.add_argument("--ticks", type=int, default=16)
    parser.add_argument("--seed", type=int, default=0xE7E17)
    parser.add_argument("--write-seeds", help="write the rooms as fuzz seeds into this directory")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    programs = [make_program(rng) for _ in range(args.rooms)]
    rooms = [room_file(p) for p in programs]

    if args.write_seeds:
        os.makedirs(args.write_seeds, exist_ok=True)
        for i, (data, _) in enumerate(rooms):
            with open(os.path.join(args.write_seeds, "ref%03d" % i), "wb") as f:
                f.write(bytes([0x06]) + bytes(range(32)) + data)
        return 0

    failures = 0
    compared = {"blocked": 0, "pending": 0, "unassigned": 0}
    with tempfile.TemporaryDirectory() as tmp:
        paths = []
        for i, (data, _) in enumerate(rooms):
            path = os.path.join(tmp, "room%03d.rdt" % i)
            with open(path, "wb") as f:
                f.write(data)
            paths.append(path)
        for hooks in (False, True):
            # Half the rooms with the recording hooks, half without.
            chosen = [i for i in range(len(rooms)) if (i % 2 == 1) == hooks]
            seed = 1 + args.seed % 1000
            actual, unassigned = run_event_run(args.event_run, [paths[i] for i in chosen], args.ticks, hooks, seed)
            expected_unassigned = []
            for slot, i in enumerate(chosen):
                data, base = rooms[i]
                expected, lines = reference_run(data, base, args.ticks, hooks, seed)
                expected_unassigned += lines
                if not compare(i, programs[i], expected, actual[slot]):
                    failures += 1
                last = expected[-1]
                compared["blocked"] += bool(last.get("blocked"))
                compared["pending"] += bool(last.get("pending") or last.get("commands"))
                compared["unassigned"] += bool(lines)
            if unassigned != expected_unassigned:
                print("unassigned-opcode reports differ (hooks %s):\n  reference %s\n  event-run %s"
                      % (hooks, expected_unassigned, unassigned))
                failures += 1
    print("%d rooms, %d ticks each: %d with blocked tasks, %d with world commands, %d with unassigned opcodes"
          % (len(rooms), args.ticks, compared["blocked"], compared["pending"], compared["unassigned"]))
    if failures:
        print("%d differences" % failures)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
