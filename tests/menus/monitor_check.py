#!/usr/bin/python3
"""Judge of the condition monitor's quads, written from the widget's rules:
reads the rows the test wrote (tick, quad count, then per corner x, y, u, v,
colour, offset, depth), replays the same run (level 3, a heal at level 4 on
tick 120, a cure at level 1 on tick 150, offset (12, 100)) and counts ticks
whose quads differ."""
import struct
import sys

LEVELS = [  # right offset, targets, inner left offset, picture u, v
    (0xFF80FF80, (34, 89, 144, 216), 0xFF00FF00, 0, 296),
    (0x00ADAD00, (34, 89, 144, 216), 0, 0, 368),
    (0x00D64200, (23, 82, 141, 216), 0, 0, 440),
    (0x00AD0000, (34, 74, 118, 216), 0, 216, 368),
    (0x00BD008C, (23, 113, 183, 216), 0, 216, 440),
]


class Monitor:
    def __init__(self):
        self.started = False
        self.level = 0
        self.band = False

    def look(self):
        return LEVELS[self.level if 0 <= self.level <= 4 else 0]

    def restart(self):
        right_off, targets, inner, _, _ = self.look()
        self.seg = []
        for i in range(5):
            self.seg.append({
                'start': 0.0, 'end': 0.0, 'target': float(targets[i]) if i < 4 else 0.0,
                'tl': 0, 'tr': 0, 'lc': 0xFFFFFFFF, 'rc': 0xFFFFFFFF,
                'lo': inner if 1 <= i <= 3 else 0, 'ro': right_off})
        self.growing = 0
        self.done = {0}
        self.faded = False
        self.effect = 0
        self.second = False
        self.edges = [0.0, 0.0]

    def set_level(self, level):
        self.level, self.band, self.started = level, False, True
        self.restart()

    def flash(self, level, effect):
        self.started = True
        self.level = level
        self.restart()
        self.effect = effect & 0xC0
        self.band = True

    def step(self, x, y):
        if not self.started:
            return []
        if self.band:
            if self.effect & 0x40:
                quad, ended = self.band_quad(x + 176, y + 134, 216, 54, True)
            else:
                quad, ended = self.band_quad(x + 176, y + 206, 72, 32, False)
            if ended:
                self.band = False
                self.restart()
            return [quad]
        if self.growing < 4:
            s = self.seg[self.growing]
            if s['end'] < s['target']:
                s['end'] += 4
                s['tr'] += 4
            if s['end'] > s['target'] - 1:
                s['end'] = s['target']
                s['tr'] = int(s['target'])
                n = self.seg[self.growing + 1]
                n['start'] = n['end'] = s['target']
                n['tl'] = n['tr'] = int(s['target'])
                self.done.add(self.growing + 1)
                self.growing += 1
        fade = lambda c: (max(0, (c >> 24) - 8) << 24) | (c & 0xFFFFFF)
        if 0 in self.done:
            self.seg[0]['lc'] = fade(self.seg[0]['lc'])
        for k in range(4):
            if k + 1 in self.done:
                self.seg[k]['rc'] = fade(self.seg[k]['rc'])
                self.seg[k + 1]['lc'] = fade(self.seg[k + 1]['lc'])
        if self.seg[3]['rc'] >> 24 == 0:
            self.restart()
        _, _, _, u, v = self.look()
        x, y = x + 176, y + 134
        quads = []
        for s in self.seg:
            ul, ur = (u + s['tl']) / 512, (u + s['tr']) / 512
            v0, v1 = v / 512, (v + 72) / 512
            quads.append([
                (x + s['start'], y, ul, v0, s['lc'], s['lo'], 0.1),
                (x + s['end'], y, ur, v0, s['rc'], s['ro'], 0.1),
                (x + s['start'], y + 72, ul, v1, s['lc'], s['lo'], 0.1),
                (x + s['end'], y + 72, ur, v1, s['rc'], s['ro'], 0.1)])
        return quads

    def band_quad(self, x, y, span, start_at, heal):
        e = self.edges
        if e[0] < span:
            e[0] += 16
            if e[0] > start_at:
                self.second = True
        ended = False
        if self.second:
            if e[1] < span:
                e[1] += 16
            else:
                ended = True
        if heal:
            g = 0xFF00FF00
            quad = [(x + e[1], y, 0.84375, 0.8125, 0, 0, 0.2), (x + e[0], y, 0.845703, 0.8125, g, g, 0.2),
                    (x + e[1], y + 72, 0.84375, 0.814453, 0, 0, 0.2),
                    (x + e[0], y + 72, 0.845703, 0.814453, g, g, 0.2)]
        else:
            top, bottom = y - e[0], y - e[1]
            quad = [(x, top, 0.564453, 0.3125, 0xFF0000FF, 0xFF, 0.2),
                    (x + 216, top, 0.574219, 0.3125, 0xFF0000FF, 0xFF, 0.2),
                    (x, bottom, 0.564453, 0.316406, 0x800000FF, 0, 0.2),
                    (x + 216, bottom, 0.574219, 0.316406, 0x800000FF, 0, 0.2)]
        if ended:
            self.second = False
        return quad, ended


def main():
    data = open(sys.argv[1], 'rb').read()
    pos = 0
    monitor = Monitor()
    monitor.set_level(3)
    ticks = differ = 0
    while pos < len(data):
        tick, count = struct.unpack_from('<II', data, pos)
        pos += 8
        got = []
        for _ in range(count):
            corners = []
            for _ in range(4):
                corners.append(struct.unpack_from('<ffffIIf', data, pos))
                pos += 28
            got.append(corners)
        if tick == 120:
            monitor.flash(4, 64)
        if tick == 150:
            monitor.flash(1, 128)
        want = monitor.step(12, 100)
        same = len(got) == len(want) and all(
            abs(g[0] - w[0]) < 1e-4 and abs(g[1] - w[1]) < 1e-4 and abs(g[2] - w[2]) < 1e-6 and
            abs(g[3] - w[3]) < 1e-6 and g[4] == w[4] and g[5] == w[5] and abs(g[6] - w[6]) < 1e-6
            for gq, wq in zip(got, want) for g, w in zip(gq, wq))
        if not same:
            if differ < 3:
                print('tick', tick, 'got', got, 'want', want)
            differ += 1
        ticks += 1
    print(f'{ticks} ticks, {differ} differ')
    return 0 if differ == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
