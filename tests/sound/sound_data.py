"""Sound data written from the formats' tables for the Python cross-checks:
SPU-ADPCM frames, Sony sound banks (also read as TSNDDRV sound-effect
tables), sound pack members and pack indexes. Independent of the C++
fixtures and of the decoders under test."""
import math
import struct

FILTERS = [(0, 0), (60, 0), (115, -52), (98, -55), (122, -60)]


def clamp16(v):
    return max(-32768, min(32767, v))


def adpcm_encode(samples, loop=False):
    """Frames of 28 samples, each with the predictor and shift that
    reproduce it best; loop start on the first frame and end with repeat on
    the last when looping, else end on the last."""
    samples = list(samples) + [0] * (-len(samples) % 28)
    out = bytearray()
    h1 = h2 = 0
    frames = len(samples) // 28
    for f in range(frames):
        x = samples[28 * f:28 * f + 28]
        best = None
        for p, (k0, k1) in enumerate(FILTERS):
            for shift in range(13):
                unit = 1 << (12 - shift)
                a, b, err, nib = h1, h2, 0, []
                for v in x:
                    pred = (a * k0 + b * k1) // 64
                    n = max(-8, min(7, round((v - pred) / unit)))
                    o = clamp16(n * unit + pred)
                    err += (o - v) ** 2
                    nib.append(n)
                    a, b = o, a
                if best is None or err < best[0]:
                    best = (err, p, shift, nib, a, b)
        _, p, shift, nib, h1, h2 = best
        flags = 0
        if loop and f == 0:
            flags |= 4
        if f == frames - 1:
            flags |= 3 if loop else 1
        out += bytes([p << 4 | shift, flags])
        for i in range(0, 28, 2):
            out.append((nib[i] & 0xF) | (nib[i + 1] & 0xF) << 4)
    return bytes(out)


def tone(hz, rate, count, amplitude, decay=0.0):
    out = []
    for i in range(count):
        t = i / rate
        env = math.exp(-t / decay) if decay else 1.0
        out.append(int(round(amplitude * env * math.sin(2 * math.pi * hz * t))))
    return out


def _table(tag, records):
    """A table chunk: the tag, its size, the highest index, the entry
    offsets (None: absent) and the records."""
    head = 16 + 4 * max(1, len(records))
    body = bytearray()
    offsets = []
    for r in records:
        while (head + len(body)) % 4:
            body.append(0)
        if r is None:
            offsets.append(0xFFFFFFFF)
        else:
            offsets.append(head + len(body))
            body += r
    while (head + len(body)) % 4:
        body.append(0)
    chunk = bytearray(tag.encode())
    chunk += struct.pack("<II", head + len(body), max(0, len(records) - 1))
    chunk += struct.pack("<%dI" % max(1, len(offsets)), *(offsets or [0]))
    return bytes(chunk + body)


def bank(programs, sample_sets, samples, waveforms):
    """A bank record. programs: dicts with splits (lists of dicts); samples
    and waveforms likewise; keys missing take the neutral value."""
    prog_records = []
    for p in programs:
        if p is None:
            prog_records.append(None)
            continue
        splits = p["splits"]
        r = bytearray(struct.pack("<IBBBbbbbBB", 40, len(splits), 20, p.get("volume", 127), p.get("pan", 64),
                                  p.get("transpose", 0), p.get("detune", 0), 0, 0, 0))
        r += bytes(40 - len(r))
        for s in splits:
            r += struct.pack("<HBBBBHHIbBBbbb", s["set"], s.get("low", 0), 0, s.get("high", 127), 0,
                             s.get("bend_down", 0), s.get("bend_up", 0), 0, 0, 0, s.get("volume", 127),
                             s.get("pan", 64), s.get("transpose", 0), s.get("detune", 0))
        prog_records.append(bytes(r))
    set_records = [struct.pack("<BBBB", 0, 0, 127, len(s)) + struct.pack("<%dH" % len(s), *s) for s in sample_sets]
    sample_records = []
    for s in samples:
        r = bytearray(42)
        struct.pack_into("<HBBB", r, 0, s["wave"], 0, 0, 127)
        r[11] = s.get("base", 60)
        struct.pack_into("<bbBBB", r, 12, s.get("detune", 0), s.get("pan", 64), 0, s.get("priority", 0),
                         s.get("volume", 127))
        struct.pack_into("<HH", r, 18, s.get("adsr1", 0x00FF), s.get("adsr2", 0x1FC0))
        r[41] = s.get("attribute", 3)
        sample_records.append(bytes(r))
    body = bytearray()
    starts = []
    for w in waveforms:
        while len(body) % 16:
            body.append(0)
        starts.append(len(body))
        body += w["adpcm"]
    wave_records = [struct.pack("<IHBB", starts[i], w["rate"], w.get("loop", 0), 0) for i, w in enumerate(waveforms)]
    tables = [_table("IECSgorP", prog_records), _table("IECStesS", set_records),
              _table("IECSlpmS", sample_records), _table("IECSigaV", wave_records)]
    hd = bytearray(b"IECSsreV" + struct.pack("<II", 16, 0))
    head_at = len(hd)
    hd += b"IECSdaeH" + struct.pack("<III", 64, 0, len(body)) + bytes(64 - 20)
    offsets = []
    for t in tables:
        offsets.append(len(hd))
        hd += t
    struct.pack_into("<IIII", hd, head_at + 20, *offsets)
    while len(hd) % 16:
        hd.append(0)
    record = struct.pack("<IIII", 32, len(hd), 32 + len(hd), len(body)) + bytes(16)
    return bytes(record + hd + body)


def pack_member(records):
    """records: (kind, id, data) up to sixteen."""
    n = min(16, len(records) + 1)
    out = bytearray(16 * n)
    for i, (kind, rid, data) in enumerate(records):
        while len(out) % 16:
            out.append(0)
        struct.pack_into("<IIII", out, 16 * i, len(out), len(data), kind, rid)
        out += data
    return bytes(out)


def pack_index(keys):
    return struct.pack("<%dH" % (len(keys) + 1), *keys, 0xFFFF)
