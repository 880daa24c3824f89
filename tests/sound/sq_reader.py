#!/usr/bin/python3
"""A reader of sequence files and SQ blocks written from the format's tables,
to judge the runtime's parser: it prints one line per stored event
("delta status data1 data2 hexbytes") of sequence N of each file, or
"error <text>", each file under a line "== FILE".

Usage: sq_reader.py N FILE...
"""
import struct
import sys


class Fail(Exception):
    pass


def u16(b, at):
    return struct.unpack_from("<H", b, at)[0]


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def locate(b, n):
    if len(b) < 64 or b[16:24] != b"IECSuqeS":
        raise Fail("no Sequ chunk")
    m = u32(b, 36)
    if m + 16 > len(b) or b[m:m + 8] != b"IECSidiM":
        raise Fail("no Midi chunk")
    h = u32(b, m + 12)
    if n > h:
        raise Fail("sequence outside table")

    def entry(i):
        at = m + 16 + 4 * i
        if at + 4 > len(b):
            raise Fail("SQ truncated")
        return u32(b, at)

    off = entry(n)
    if off == 0xFFFFFFFF:
        raise Fail("empty sequence")
    end = len(b)
    for i in range(h + 1):
        o = entry(i)
        if o != 0xFFFFFFFF and o > off and m + o < len(b):
            end = min(end, m + o)
    return m + off, end


def parse(b, start, end):
    if start > end or end > len(b):
        raise Fail("Sony SQ: invalid block bounds")
    blk = b[start:end]
    if len(blk) < 6:
        raise Fail("Sony SQ: truncated block")
    e = u32(blk, 0)
    if e >= 12 and len(blk) < 10:
        raise Fail("Sony SQ: truncated block")
    if e < 6 or e > len(blk):
        raise Fail("Sony SQ: invalid event offset")
    if u16(blk, 4) == 0:
        raise Fail("Sony SQ: zero PPQN")
    dic = None
    if e >= 12 and u16(blk, 6) == 1 and u16(blk, 8) != 0:
        d = u16(blk, 8)
        size = (d & ~1) + 2
        if 10 + size > len(blk):
            raise Fail("Sony SQ: truncated block")
        if e < (d & ~1) + 12:
            raise Fail("Sony SQ: dictionary overlaps events")
        dic = (blk[10:10 + size], d)

    pos = e

    def byte():
        nonlocal pos
        if pos >= len(blk):
            raise Fail("Sony SQ: truncated block")
        pos += 1
        return blk[pos - 1]

    def vlq():
        v = 0
        for _ in range(4):
            c = byte()
            v = (v << 7) | (c & 0x7F)
            if c < 0x80:
                return v
        raise Fail("Sony SQ: oversized VLQ")

    out = []
    pending = 0
    running = None
    skip = False
    counts = {0x8: 1, 0x9: 2, 0xA: 2, 0xB: 2, 0xC: 1, 0xD: 1, 0xE: 2}
    while pos < len(blk):
        if not skip:
            pending += vlq()
        skip = False
        s = byte()
        if s >= 0x80:
            if s in (0xF0, 0xF7):
                raise Fail("Sony SQ: SysEx unsupported (uninspected semantics)")
            if s == 0xFF:
                t = byte()
                if t & 0x80:
                    raise Fail("Sony SQ: invalid meta type")
                n = vlq()
                if pos + n > len(blk):
                    raise Fail("Sony SQ: truncated block")
                data = blk[pos:pos + n]
                pos += n
                if (t == 0x51 and n != 3) or (t == 0x2F and n != 0):
                    raise Fail("Sony SQ: invalid tempo/end meta length")
                if t == 0x51 and int.from_bytes(data, "big") == 0:
                    raise Fail("Sony SQ: zero tempo")
                out.append((pending, 0xFF, t, 0, bytes(data)))
                pending = 0
                if t == 0x2F:
                    break
                continue
            if s >= 0xF0:
                raise Fail("Sony SQ: unsupported system status")
            running = s
            first = byte()
        else:
            if running is None:
                raise Fail("Sony SQ: missing running status")
            first = s
            s = running
        if dic is not None and s >> 4 == 0xA:
            g = first
            skip = bool(g & 0x80)
            j = ((g & 0xF0) | (s & 0x0F)) * 2
            if j > dic[1]:
                continue
            st = dic[0][j]
            if not 0x80 <= st <= 0xEF:
                raise Fail("Sony SQ: invalid dictionary status")
            out.append((pending, st, dic[0][j + 1] & 0x7F, (g & 0x0F) * 8 + 7, b""))
            pending = 0
            continue
        data = [first]
        if counts[s >> 4] == 2:
            data.append(byte())
        skip = any(x & 0x80 for x in data)
        d2 = data[1] & 0x7F if len(data) > 1 else 0
        out.append((pending, s, data[0] & 0x7F, d2, b""))
        pending = 0
    return out


def read(path, n):
    b = open(path, "rb").read()
    try:
        start, end = locate(b, n)
        events = parse(b, start, end)
        if u16(b, start + 4) == 0:
            raise Fail("PPQN 0 (divu break)")
    except Fail as f:
        print("error", f)
        return
    for d, s, a, c, data in events:
        print(d, s, a, c, data.hex())


if __name__ == "__main__":
    for path in sys.argv[2:]:
        print("==", path)
        read(path, int(sys.argv[1]))
