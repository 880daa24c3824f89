#!/usr/bin/python3
"""The status screen's pictures drawn again from status_sprites.json, judged
with numpy and ImageMagick.

    status_check.py <cases.json>

The cases name the sprite data, a data tree (its font pages and message
file), the menu textures as PNG files and, for each picture, the state the
drawing reads: the panels' places, the bar counters, the fade, the tab row,
the player, the condition label, the trace's quads, the bag (each cell's item,
whether it is two cells wide, its count digits and their ink), the cursor,
the item whose name shows, the command menu, the message window, or the
file page and the item box. The pictures are drawn by the rules of the
status screen: the lists in their order with the frame's changes, sorted
stably by depth (larger first), every sprite copied along its tiles with the
rotated blit in 1/256 of its texture, the quads on menu texture 2, then the
cells, cursor frames, equipped item, name, command menu and message window.
The blit, the quad and the text are the references of canvas_check.py and
text_check.py. Each picture is compared with the one the runtime drew
(compare -metric AE: 0 pixels may differ).
"""
import json
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import canvas_check  # noqa: E402
import text_check  # noqa: E402

F = np.float32
WHITE = 0xFFFFFFFF
REST = [(0, 0), (28, 40), (0, 100), (352, 40), (520, 40), (436, 120), (28, 332), (328, 120), (60, 132), (436, 40),
        (28, 40), (452, 120)]


def colour4(c):
    def level(v):
        v = F(v)
        v = v if v > F(0) else F(0)
        v = v if v < F(1) else F(1)
        return int(F(v * F(255)))
    return level(c[0]) << 24 | level(c[1]) << 16 | level(c[2]) << 8 | level(c[3])


class Sprites:
    def __init__(self, path):
        doc = json.load(open(path))
        raw = doc["sheets"]
        self.sheets = [raw[s] if isinstance(s, int) else (s or []) for s in raw]
        self.lists = doc["lists"]

    def records(self, name):
        out = []
        for r in self.lists[name]:
            if r[5] in (-1, 255):
                break
            out.append({"x": r[0], "y": r[1], "depth": r[2], "angle": r[3], "flags": r[4], "sprite": r[5],
                        "panel": r[6], "sheet": r[7], "step": r[8], "counts": r[9], "colour": list(r[10])})
        return out


def blit256(canvas, tex, x, y, w, h, left, top, right, bottom, colour, mirror, angle):
    th, tw = tex.shape
    left, right = int(canvas_check.tdiv(left * tw, 256)), int(canvas_check.tdiv(right * tw, 256))
    top, bottom = int(canvas_check.tdiv(top * th, 256)), int(canvas_check.tdiv(bottom * th, 256))
    if w < 1 or h < 1 or left < 0 or top < 0 or right > tw or bottom > th or right < left or bottom < top:
        return
    if angle != 0:
        p = [v & 0xFFFFFFFF for v in (x, y, w, h, left, top, right, bottom, colour, 1 if mirror else 0, angle)]
        canvas_check.blit_rotated(canvas, tex, p + [0] * 13, tex.size, False)
        return
    # Unturned, every pixel is written once: the same rule over whole arrays.
    i, j = np.mgrid[0:h, 0:w]
    k = (w - 1 - j) if mirror else j
    scol = left + canvas_check.tdiv((right - left) * k, w)
    srow = top + canvas_check.tdiv((bottom - top) * i, h)
    px, py = x + j, y + i
    keep = (px >= 0) & (px < canvas.shape[1]) & (py >= 0) & (py < canvas.shape[0]) & (scol < tw) & (srow < th)
    canvas[py[keep], px[keep]] = canvas_check.blend(canvas[py[keep], px[keep]], tex[srow[keep], scol[keep]], colour)


class Screen:
    def __init__(self, given):
        self.sprites = Sprites(given["sprites"])
        self.text = text_check.Text(given["tree"])
        self.textures = {int(k): text_check.argb(Image.open(v)) for k, v in given["textures"].items()}
        self.system = system_table(given["tree"])

    def sprite(self, canvas, s, points, bar_a, bar_b, shift=0):
        if not (0 <= s["sheet"] < 23 and 0 <= s["panel"] < 12):
            return
        sheet = self.sprites.sheets[s["sheet"]]
        if not 0 <= s["sprite"] < len(sheet):
            return
        w, h, _, _, left, top, right, bottom, tex, _ = sheet[s["sprite"]]
        if tex not in self.textures:
            return
        if s["sheet"] == 8:
            if s["sprite"] == 0:
                h, top = 2 * bar_b, 46 - bar_b
            elif s["sprite"] == 1:
                h, bottom = 2 * bar_b, bar_b + 78
            elif s["sprite"] == 2:
                w, left = 2 * bar_a, 249 - bar_a
            if w < 1 or h < 1:
                return
        px, py = points[s["panel"]]
        x, y = int(s["x"]) + shift + px, int(s["y"]) + py
        xc, yc = (s["counts"] >> 4) & 0xF, s["counts"] & 0xF
        for n in range(max(xc, yc) + 1):
            blit256(canvas, self.textures[tex], x + int(F(min(n, xc)) * F(s["step"])),
                    y + int(F(min(n, yc)) * F(s["step"])), w, h, left, top, right, bottom, colour4(s["colour"]),
                    bool(s["flags"] & 8), s["angle"])

    def draw_list(self, canvas, entries, points, bar_a, bar_b, quads):
        entries = sorted(entries, key=lambda e: -F(e[0]["depth"]))
        for s, quad in entries:
            if quad is None:
                self.sprite(canvas, s, points, bar_a, bar_b)
                continue
            if 2 not in self.textures:
                continue
            words = []
            for vx, vy, u, v, colour, offset, _ in quads[quad]:
                shifted = (F(F(vx) + F(points[2][0])), F(F(vy) + F(points[2][1] - 100)), F(u), F(v))
                words += [int(np.array([f], dtype=F).view(np.uint32)[0]) for f in shifted] + [colour, offset]
            canvas_check.quad(canvas, self.textures[2], words, self.textures[2].size)

    def grid_frame(self, side_pack):
        frame = self.sprites.records("grid_frame")
        if not side_pack:
            for r in (6, 8, 9, 13, 14):
                frame[r]["y"] -= 48
        return frame

    @staticmethod
    def places(case, points):
        """Where the cells' pictures go, and the cursor frame's place in panel 5."""
        bank = case["bank"]
        places, frames = {1: (points[4][0] + 8, points[4][1] + 8)}, {1: (92, -72)}
        unit = 0
        for cell in range(2, 12):
            if unit >= (10 if case["side_pack"] else 8):
                break
            places[cell] = (points[5][0] + 24 + 68 * (unit % 2), points[5][1] + 8 + 48 * (unit // 2))
            frames[cell] = (24 + 68 * (unit % 2), 8 + 48 * (unit // 2))
            unit += 2 if bank[cell]["wide"] else 1
        return places, frames

    def cells(self, canvas, case, points):
        bank = case["bank"]
        places, _ = self.places(case, points)
        for cell, (x, y) in places.items():
            self.cell(canvas, bank[cell], x, y, 48, 68, False)
            if bank[cell]["id"] and bank[0] == cell:
                self.text.message(canvas, text_check.ascii_codes(b"E"), x + 2, y + 2, 0.6, 0xFF50D090, False, -1, 1.0)

    def cell(self, canvas, c, x, y, height, width, low_row):
        text_check.icon(canvas, self.textures, c["id"], x, y, height, width, c["wide"])
        if c["id"] and c.get("digits"):
            ink = c["ink"]
            digits = self.textures[0]
            text_check.count(canvas, np.where((digits >> 24) != 0, ink, digits), c["digits"], x, y, low_row,
                             c.get("percent", False))

    def command_menu(self, canvas, menu, points):
        records = self.sprites.records("command_menu")
        for r in records:
            r["enabled"] = True

        def place(corners, bottom, line, fill_rows, side_rows):
            records[2]["y"] = records[3]["y"] = corners
            records[5]["y"], records[7]["y"] = bottom, line
            records[8]["counts"] = (records[8]["counts"] & ~0xF) | fill_rows
            for r in (9, 10):
                records[r]["counts"] = (records[r]["counts"] & ~0xF) | side_rows
        kind = menu["class"]
        if kind in ("weapon", "item10"):
            records[13]["sprite"] = 7
            if kind == "item10":
                place(148, 184, 180, 3, 4)
                records[17]["sprite"] = 11 + (1 if menu["fire_mode"] else 0)
            else:
                place(116, 152, 148, 2, 3)
                for r in (17, 11, 12):
                    records[r]["enabled"] = False
        else:
            records[13]["sprite"] = 8
            place(84, 120, 116, 1, 2)
            for r in (16, 17, 11, 12):
                records[r]["enabled"] = False
        for k in range(5):
            records[13 + k]["colour"] = [1, 0.125, 0.5, 1] if k == menu["command"] else [1, 1, 1, 1]
        for r in records:
            if r["enabled"]:
                self.sprite(canvas, r, points, 0, 0, menu["slide"] - 96 if r["panel"] == 11 else 0)

    def window(self, canvas, w, open_screen):
        self.text.message(canvas, w["codes"], 44 if open_screen else 68, 342 if open_screen else 374, 1.0, WHITE, True,
                          w["cursor_at"], 1.0)
        if w["page_mark"]:
            self.text.message(canvas, [29, 0xFFFF], 212 if open_screen else 306, 432 if open_screen else 434, 1.0,
                              WHITE, True, -1, 1.0)

    def screen(self, canvas, case):
        points = case["panels"]
        bar_a, bar_b = case["bar_a"], case["bar_b"]
        canvas[:] = 0xFF101010
        entries = []
        top = self.sprites.records("top_bar")
        sel = case["selected_tab"]
        for k in range(4):
            top[k]["sheet"], top[k]["sprite"] = (11 if k == sel else 0), 0
            top[11 + k]["sprite"] = k
            top[11 + k]["sheet"] = case["label_sheet"] if k == sel else 10
        lists = [top] + [self.sprites.records(n) for n in ("panel2_frame", "panel3_frame", "panel4_frame")]
        lists += [self.grid_frame(case["side_pack"]), self.sprites.records("text_area")]
        overlay = self.sprites.records("overlay")
        for r in overlay:
            r["colour"][1:] = [case["fade"]] * 3
        bars = self.sprites.records("bars")
        bars[1]["y"] = 92 - 2 * bar_b + 124
        bars[3]["x"] = 46 - 2 * bar_a + 366
        portrait = self.sprites.records("portrait")
        for k, r in enumerate(portrait):
            if k < 5:
                r["sprite"] = case["player"] + 4 * k
            if k == 10:
                r["sprite"] = case["condition"]
        if not case["condition_shown"]:
            portrait = [r for k, r in enumerate(portrait) if not (k < 5 or k == 10)]
        lists += [overlay, bars, portrait]
        for records in lists:
            entries += [(r, None) for r in records]
        if case["condition_shown"]:
            for k, q in enumerate(case["quads"]):
                d = F(q[0][6])
                entries.append(({"depth": F(65534) if d == 0 else min(F(F(1) / d), F(65534))}, k))
        self.draw_list(canvas, entries, points, bar_a, bar_b, case["quads"])
        self.cells(canvas, case, points)
        cursor = case.get("cursor")
        if cursor:
            kind = cursor.get("kind", 1)
            w, h, _, _, left, top_, right, bottom, tex, _ = self.sprites.sheets[15][kind]
            fx, fy = self.places(case, points)[1][cursor["cell"]]
            x, y = points[5][0] + fx, points[5][1] + fy
            b = cursor["brightness"]
            wide = case["bank"][cursor["cell"]]["wide"]
            blit256(canvas, self.textures[tex], x, y, 136 if wide else 68, h, left, top_, right, bottom,
                    colour4([1, b, b, b]), False, 0)
        equipped = case["bank"][0]
        if 1 <= equipped <= 11 and case["bank"][equipped]["id"]:
            c = case["bank"][equipped]
            self.cell(canvas, c, points[3][0] + (24 if c["wide"] else 58), points[3][1] + 8, 48, 68, False)
        if case.get("name_item"):
            self.text.message(canvas, self.text.names[case["name_item"]], points[6][0] + 16, points[6][1] + 10, 0.95,
                              WHITE, False, -1, 1.0)
        if case.get("menu"):
            self.command_menu(canvas, case["menu"], points)
        if case.get("window"):
            self.window(canvas, case["window"], True)

    def file_page(self, canvas, case):
        canvas[:] = 0xFF000000
        self.text.message(canvas, self.system[case["message"]], case["page_x"], 64, 1.0, WHITE, True, -1, 1.0)

    def panels(self, canvas, case):
        """The item box's picture."""
        points = case["panels"] or REST
        layout = case["panels"] is not None
        canvas[:480, :640] = 0xFF101010
        large = case["box_base"] == 64
        entries = [(r, None) for r in self.grid_frame(case["side_pack"])]
        entries += [(r, None) for r in self.sprites.records("text_area")]
        overlay = self.sprites.records("overlay")
        if layout:
            for r in overlay:
                r["colour"][1:] = [case["fade"]] * 3
        entries += [(r, None) for r in overlay]
        labels = self.sprites.records("panel3_frame")[6:9]
        for r in labels if large else labels[:1]:
            r["panel"] = 9
            if not large:
                r["sprite"] = 6
            entries.append((r, None))
        if case["player_focus"]:
            slot = case["slot"]
            x, y = (88, -76) if slot <= 1 else ((88 if slot & 1 else 20), 48 * (slot // 2) - 44)
            entries.append(({"x": x, "y": y, "depth": 1, "angle": 0, "flags": 0, "sprite": 2, "panel": 5, "sheet": 15,
                             "step": 0, "counts": 0, "colour": [1, 1, 1, 1]}, None))
        for k, r in enumerate(self.sprites.records("box_frame")):
            if large and k >= 31:
                break
            if k == 22:
                if case["exit_state"] == 0:
                    continue
                r["sprite"] += case["exit_state"] - 1
            if k in (18, 19) and not case["box_has_items"]:
                continue
            if k in (20, 21):
                if case["arrow"] == 0:
                    continue
                if case["arrow"] == k - 19:
                    r["colour"] = [1, 1, 1, 1]
            if k in (27, 28):
                r["y"] = 68 + F(case["box_index"]) * F(1.59375 if large else 6.375)
            entries.append((r, None))
        for name in ("box_cells", "box_sides", "box_extras" if large else "panel4_frame"):
            entries += [(r, None) for r in self.sprites.records(name)]
        self.draw_list(canvas, entries, points, 0, 0, [])
        bank = case["bank"]
        if large and 1 <= bank[0] <= 11 and bank[bank[0]]["id"]:
            c = bank[bank[0]]
            self.cell(canvas, c, points[9][0] + (24 if c["wide"] else 58), points[9][1] + 8, 48, 68, False)
        text_x, pic_x = (points[10][0] + 16, points[10][0] + 296) if layout else (44, 324)
        shift = points[10][1] if layout else 0
        for row in case["rows"]:
            y = 38 * row["l"] + 31 + int(F(case["scroll_offset"]))
            if not 31 < y < 259:
                continue
            at = y + shift
            if row["l"] == 3 and case["selecting"]:
                canvas_check.fill(canvas, [text_x - 8, at - 2, 336, 2, 0xFF9F9F80])
                canvas_check.fill(canvas, [text_x - 8, at + 38, 336, 2, 0xFF9F9F80])
            if not row["item"]["id"]:
                continue
            self.text.message(canvas, self.text.names[row["item"]["id"]], text_x, at + 8, 0.95, WHITE, False, -1, 1.0)
            self.cell(canvas, row["item"], pic_x, at, 19 if y > 240 else 38, 42, True)
        if case["player_focus"] and 1 <= case["cursor_cell"] <= 11:
            x, y = self.places(case, points)[0][case["cursor_cell"]]
            w = 136 if bank[case["cursor_cell"]]["wide"] else 68
            canvas_check.fill(canvas, [x, y, w, 48, 0xFF238699])
            canvas_check.fill(canvas, [x + 2, y + 2, w - 4, 44, 0xFF111F22])
        self.cells(canvas, case, points)
        line_x, line_y = (points[6][0] + 16, points[6][1] + 10) if layout else (44, 342)
        if case.get("note"):
            self.text.message(canvas, self.system[case["note"]], line_x, line_y, 1.0, WHITE, True, -1, 1.0)
        elif case.get("name_item"):
            self.text.message(canvas, self.text.names[case["name_item"]], line_x, line_y, 0.95, WHITE, False, -1, 1.0)


def system_table(tree):
    data = open(os.path.join(tree, "files", "SYSMES.ALD"), "rb").read()
    base = int.from_bytes(data[0:4], "little") + 8
    count = int.from_bytes(data[base:base + 4], "little")
    out = []
    for i in range(count):
        at = base + int.from_bytes(data[base + 4 + 4 * i:base + 8 + 4 * i], "little")
        codes = []
        while True:
            code = int.from_bytes(data[at:at + 2], "little")
            at += 2
            codes.append(code)
            if code == 0xFFFF:
                break
        out.append(codes)
    return out


def main():
    given = json.load(open(sys.argv[1]))
    screen = Screen(given)
    failures = []
    for case in given["cases"]:
        canvas = np.full((480, 640), 0xFF123456, dtype=np.int64)
        kept = dict(screen.textures)
        for k in case.get("drop_textures", []):
            screen.textures.pop(k, None)
        if case["kind"] == "world":
            screen.window(canvas, case["window"], False)
        elif case["kind"] == "file":
            screen.file_page(canvas, case)
        elif case["kind"] == "panels":
            screen.panels(canvas, case)
        else:
            screen.screen(canvas, case)
        screen.textures = kept
        failure = text_check.compare_picture(canvas, case, given["compare"])
        if failure:
            failures.append(failure)
    return text_check.report(failures, len(given["cases"]))


if __name__ == "__main__":
    sys.exit(main())
