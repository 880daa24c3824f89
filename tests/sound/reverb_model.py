#!/usr/bin/python3
"""A model of the sound processor's reverb typed from its register table and
half-band filter, to judge the runtime's reverb unit bit for bit.

Usage: reverb_model.py CASES
CASES holds cases one after another: u8 mode, i16 depth, u32 frame count,
the inputs (i16 left, i16 right per frame) and the unit's outputs (i32 left,
i32 right per frame). Prints "<n> cases, <m> differ".
"""
import struct
import sys

PRESETS = {
    'apf1_offset': [0, 125, 51, 177, 227, 421, 829, 3, 3, 23],
    'apf2_offset': [0, 91, 37, 127, 169, 313, 561, 3, 3, 19],
    'reflection_volume': [0, 28032, 28912, 28912, 28512, 24576, 32256, 32767, 32767, 28912],
    'comb1_volume': [0, 21688, 20392, 20392, 20392, 20480, 20480, 32767, 32767, 20392],
    'comb2_volume': [0, -16688, -17184, -17184, -17184, 19456, -19456, 0, 0, -17184],
    'comb3_volume': [0, 0, 17424, 17680, 17680, -18432, -20480, 0, 0, 17680],
    'comb4_volume': [0, 0, -16144, -16656, -16656, -17408, 19456, 0, 0, -16656],
    'wall_volume': [0, -17792, -25600, -19264, -22912, -16384, -20480, -32512, 0, -31488],
    'apf1_volume': [0, 22528, 21120, 21120, 22144, 24576, 24576, 0, 0, 24448],
    'apf2_volume': [0, 21248, 20160, 20160, 21184, 23552, 21504, 0, 0, 21696],
    'same_left_dst': [1, 1238, 996, 2308, 3579, 5562, 7894, 8189, 8189, 881],
    'same_right_dst': [1, 819, 795, 1899, 2904, 4539, 6705, 4093, 4093, 687],
    'comb1_left': [0, 1008, 932, 2084, 3337, 5314, 7444, 4105, 4105, 741],
    'comb1_right': [0, 551, 687, 1631, 2620, 4285, 6203, 9, 9, 479],
    'comb2_left': [0, 884, 882, 1954, 3033, 4540, 7106, 0, 0, 688],
    'comb2_right': [0, 495, 614, 1558, 2419, 3521, 5810, 0, 0, 471],
    'same_left_src': [0, 822, 796, 1900, 2905, 4544, 6706, 4105, 4105, 856],
    'same_right_src': [0, 439, 605, 1517, 2266, 3523, 5615, 9, 9, 618],
    'diff_left_dst': [1, 821, 604, 1516, 2265, 3520, 5614, 8191, 8191, 470],
    'diff_right_dst': [1, 438, 398, 1070, 1513, 2497, 4181, 8191, 8191, 286],
    'comb3_left': [0, 820, 559, 1295, 2028, 3012, 4916, 8190, 8190, 301],
    'comb3_right': [0, 437, 309, 773, 1200, 1985, 3885, 8190, 8190, 177],
    'comb4_left': [0, 820, 466, 1122, 1775, 2560, 4598, 8190, 8190, 287],
    'comb4_right': [0, 437, 183, 695, 978, 1741, 3165, 8190, 8190, 89],
    'diff_left_src': [0, 820, 399, 1071, 1514, 2498, 4182, 8190, 8190, 416],
    'diff_right_src': [0, 437, 181, 613, 797, 1473, 2785, 8190, 8190, 227],
    'apf1_left': [0, 436, 180, 612, 796, 1472, 2784, 4104, 4104, 88],
    'apf1_right': [0, 310, 128, 434, 568, 1050, 1954, 4100, 4100, 64],
    'apf2_left': [0, 184, 76, 256, 340, 628, 1124, 8, 8, 40],
    'apf2_right': [0, 92, 38, 128, 170, 314, 562, 4, 4, 20],
    'input_volume_left': [0, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768],
    'input_volume_right': [0, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768],
}
WORK_UNITS = [2, 1240, 1000, 2312, 3580, 5564, 7896, 12296, 12296, 1920]

H = [0] * 39
for i, v in enumerate([-1, 2, -10, 35, -103, 266, -616, 1332, -2960, 10246]):
    H[2 * i] = v
    H[38 - 2 * i] = v
H[19] = 16384


def clamp16(v):
    return max(-32768, min(32767, v))


def u16(v):
    return v & 0xFFFF


class Reverb:
    def __init__(self, mode, depth):
        self.r = {name: values[mode] for name, values in PRESETS.items()}
        self.work = [0] * (4 * WORK_UNITS[mode])
        self.base = 0
        self.phase = 0
        self.pos = 0
        self.depth = depth
        self.rings = {k: [0] * 64 for k in ("inL", "inR", "outL", "outR")}
        self.nonzero = 0

    def W(self, x):
        return x % len(self.work)

    def off(self, name):
        return u16(self.r[name]) * 4

    def put(self, store, i, v):
        # Keeps the count of nonzero samples, so that silence costs nothing to see.
        self.nonzero += (v != 0) - (store[i] != 0)
        store[i] = v

    def frame(self, left, right):
        outl = outr = 0
        if not (self.nonzero == 0 and left == 0 and right == 0):
            s = "left" if self.phase == 0 else "right"
            o = "right" if s == "left" else "left"
            S = "L" if s == "left" else "R"
            p0 = self.pos
            self.put(self.rings["inL"], p0, left)
            self.put(self.rings["inR"], p0, right)
            ring = self.rings["in" + S]
            acc = ring[(p0 + 45) & 63] * H[19]
            for k in range(20):
                acc += ring[(p0 + 26 + 2 * k) & 63] * H[2 * k]
            x = clamp16(acc >> 15)
            inp = (self.r["input_volume_" + s] * x) >> 15
            b = self.base
            w = self.work
            refl, wall = self.r["reflection_volume"], self.r["wall_volume"]
            for dst, src in (("same_%s_dst" % s, "same_%s_src" % s), ("diff_%s_dst" % s, "diff_%s_src" % o)):
                d = b + self.off(dst)
                p = w[self.W(d - 1)]
                q = w[self.W(b + self.off(src))]
                self.put(w, self.W(d), clamp16(p + ((refl * (((wall * q) >> 15) + inp - p)) >> 15)))
            c = 0
            for n in (1, 2, 3, 4):
                c += self.r["comb%d_volume" % n] * w[self.W(b + self.off("comb%d_%s" % (n, s)))]
            y = clamp16(c >> 15)
            for n in (1, 2):
                a = b + self.off("apf%d_%s" % (n, s))
                vol = self.r["apf%d_volume" % n]
                t = w[self.W(a - self.off("apf%d_offset" % n))]
                ww = clamp16(y - ((vol * t) >> 15))
                self.put(w, self.W(a), ww)
                y = clamp16(t + ((ww * vol) >> 15))
            self.put(self.rings["out" + S], p0, y)
            self.put(self.rings["out" + ("R" if S == "L" else "L")], p0, 0)

            def up(ring, filtered):
                if not filtered:
                    return ring[(p0 + 45) & 63]
                acc = 0
                for k in range(20):
                    acc += ring[(p0 + 26 + 2 * k) & 63] * H[2 * k]
                return clamp16(acc >> 14)

            outl = (self.depth * up(self.rings["outL"], S == "L")) >> 15
            outr = (self.depth * up(self.rings["outR"], S == "R")) >> 15
        if self.phase == 1:
            self.base = (self.base + 1) % len(self.work)
        self.phase ^= 1
        self.pos = (self.pos + 1) & 63
        return outl, outr


def main():
    data = open(sys.argv[1], "rb").read()
    at = 0
    cases = differ = 0
    while at < len(data):
        mode, depth, frames = struct.unpack_from("<BhI", data, at)
        at += 7
        inputs = struct.unpack_from("<%dh" % (2 * frames), data, at)
        at += 4 * frames
        outputs = struct.unpack_from("<%di" % (2 * frames), data, at)
        at += 8 * frames
        unit = Reverb(mode, depth)
        cases += 1
        for f in range(frames):
            got = unit.frame(inputs[2 * f], inputs[2 * f + 1])
            if got != (outputs[2 * f], outputs[2 * f + 1]):
                differ += 1
                print("mode %d frame %d: model %s, unit %s" % (mode, f, got, outputs[2 * f:2 * f + 2]))
                break
    print("%d cases, %d differ" % (cases, differ))


if __name__ == "__main__":
    main()
