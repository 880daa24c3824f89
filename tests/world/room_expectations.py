#!/usr/bin/python3
"""Computes with struct what the World of every sample room must hold and
compares it with world-rooms on the sample disc and on the data tree
orvek-assets exports from it.

The rooms are read from the tree (plain room files); the disc's rooms are the
same files, Expand-compressed. Nothing here calls the C++ code: the room
header, the NPC, object, item and effect tables, the model and texture-bundle
tables, the chunk lists of the characters, the motion table and the common
effect file are walked with struct from their byte layouts:

  room header H (u32 at 16): tables at H + 4k with their counts at H + 128 + 4k
  (NPC k = 2, objects 3, items 4, effects 5, walls 6, sound floors 8, spawns
  9), lights at H + 4 / H + 132, event cameras at H + 52 / H + 172, cut
  lights at H + 60 / H + 180, the back colour at H + 260, the view values at
  H + 264..272, the room height at H + 280, the ambient channels at H + 952
  and their colours (planar) at H + 956; the model table at the u32 of file
  offset 20, the motion table at 24, the texture-bundle table at 32.

Every actor takes the next model-table entry (from entry 1); textures are
taken from the texture-bundle table (from entry 2) in build order, one per
new (kind, identity, texture variant, part), and the room effects take theirs
after the actors.

Usage: room_expectations.py <world-rooms> <make-sample-disc> <orvek-assets>
"""
import json
import os
import struct
import subprocess
import sys
import tempfile

END = 0xFFFFFFFF
HP = [60] * 5 + [90] * 5 + [120] * 6
SUBPLAYER = set(range(31, 53)) | set(range(57, 71)) | set(range(72, 100))


def u8(b, at):
    return b[at]


def s8(b, at):
    return struct.unpack_from("<b", b, at)[0]


def u16(b, at):
    return struct.unpack_from("<H", b, at)[0]


def s16(b, at):
    return struct.unpack_from("<h", b, at)[0]


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def f32(b, at):
    return struct.unpack_from("<f", b, at)[0]


def is_model(word):
    return word & 0xFFFFFF == 0x4C444D  # "MDL"


SKIN = struct.unpack("<I", b"SKIN")[0]
MASK = struct.unpack("<I", b"MASK")[0]


def pictures(b, at):
    """Pictures of the stage texture bundle at `at`."""
    count = 0
    while u32(b, at) != END:
        if b[at:at + 4] == b"TIM2":
            count += 1
        at += 32 + u32(b, at + 4)
    return count


def frames_of(clip):
    base = u16(clip, 4)
    header = base + u32(clip, 8)
    return u32(clip, header + 4)


def chunks(b, at, limit):
    """(data offset, length) of the chunks of a chunk list, at most `limit`."""
    out = []
    for _ in range(limit):
        length = u32(b, at)
        if length == END:
            break
        out.append((at + 4, length))
        at += 4 + length
    return out


class Room:
    def __init__(self, name, b, common):
        self.name, self.b = name, b
        self.h = u32(b, 16)
        self.model_table = u32(b, 20)
        self.texture_table = u32(b, 32)
        self.model_counter = 1
        self.texture_counter = 1
        self.texture_cache = {}
        self.common = common

    def hw(self, field):
        return u32(self.b, self.h + field)

    def take_model(self):
        entry = u32(self.b, self.model_table + 4 * self.model_counter)
        self.model_counter += 1
        return entry

    def take_texture(self):
        entry = u32(self.b, self.texture_table + 4 + 4 * self.texture_counter)
        self.texture_counter += 1
        return entry

    def texture_for(self, key):
        if key not in self.texture_cache:
            self.texture_cache[key] = self.take_texture()
        return self.texture_cache[key]

    def entity(self, kind, index, row):
        b = self.b
        e = {
            "index": index, "identity": u16(b, row + 4), "variant": u16(b, row + 6), "flags": u32(b, row),
            "position": [f32(b, row + 12), f32(b, row + 16), f32(b, row + 20)],
            "angle": [u16(b, row + 24), u16(b, row + 28), u16(b, row + 26)], "floor": s8(b, row + 8),
            "no_model": 0,
        }
        if kind == 1:
            e.update({"hp": HP[index & 15] if e["identity"] == 1 else 0, "motion": 0, "rate": 0x10000, "source": 1,
                      "on": 0, "event_pose": 0, "work": 0})
        else:
            e.update({"aspd": s16(b, row + 30), "room_byte": s8(b, row + 11), "draw_class": 0, "draw_order": 0})
        return e

    def npc_actor(self, index, e, row):
        b, model = self.b, self.take_model()
        identity, variant_byte = e["identity"], u8(b, row + 9)
        textures, part = [], 0
        for data, length in chunks(b, model, 64):
            if length and is_model(u32(b, data)) and u32(b, data + 8) != END:
                textures.append(self.texture_for((1, identity, variant_byte, part)))
                part += 1
        first = None
        for data, length in chunks(b, model, 64):
            if length and is_model(u32(b, data)):
                first = data
                break
        if first is None or u32(b, first + 12) == END:
            e["no_model"] = 1
            return None
        kept = chunks(b, model, 64)
        face = any(length and u32(b, data) == MASK for data, length in kept)
        return {"kind": 1, "index": index, "asset": 1, "nodes": u16(b, first + 6), "face": int(face),
                "textures": pictures(b, textures[0]) if textures else 0,
                "texture_offset": textures[0] if textures else 0, "model_offset": 0}

    def object_actor(self, kind, index, e):
        b, model = self.b, self.take_model()
        if model == 0:
            e["no_model"] = 1
            return None
        block, skinned = model, False
        if u32(b, model + 4) == SKIN and is_model(u32(b, model + 8 + u32(b, model))):
            block, skinned = model + 8 + u32(b, model), True
        key = (kind, e["identity"], 0, 0)
        if key in self.texture_cache:
            texture = self.texture_cache[key]
        elif u32(b, block + 8) != END:
            texture = self.texture_for(key)
        else:
            texture = 0
        return {"kind": kind, "index": index, "asset": int(skinned), "nodes": u16(b, block + 6), "face": 0,
                "textures": pictures(b, texture) if texture else 0, "texture_offset": texture,
                "model_offset": 0 if skinned else model}

    def expected(self):
        b, h = self.b, self.h
        stage, room = int(self.name[3]), int(self.name[4:6])
        out = {
            "room": self.name, "back_colour": self.hw(260), "monitor_room": int(stage == 1 and room == 5),
            "cameras": self.hw(128),
            "view": [self.hw(264), f32(b, h + 268), f32(b, h + 272)],
            "ambient_channels": [u8(b, h + 952 + c) for c in range(4)],
            "ambient_colours": [[f32(b, h + 956 + 16 * k + 4 * c) for k in range(3)] for c in range(4)],
            "walls": self.hw(152), "sound_floors": self.hw(160), "room_height": f32(b, h + 280),
            "event_cameras": self.hw(172), "lock_points": self.hw(164), "room_lights": self.hw(132),
            "cut_lights": self.hw(180), "npc_count": self.hw(136),
        }
        diagnostics = set()
        actors, npcs, objects, items = [], [], [], []
        npc_table, npc_rows = self.hw(8), self.hw(136)
        for r in range(npc_rows):
            row = npc_table + 36 * r
            if u32(b, row) & 1:
                e = self.entity(1, r, row)
                npcs.append(e)
                actor = self.npc_actor(r, e, row)
                if actor:
                    actors.append(actor)
        object_table, object_rows = self.hw(12), self.hw(140)
        for r in range(4, object_rows):
            e = self.entity(2, r, object_table + 36 * r)
            objects.append(e)
            actor = self.object_actor(2, r, e)
            if actor:
                actors.append(actor)
        item_table, item_rows = self.hw(16), self.hw(144)
        for r in range(item_rows):
            e = self.entity(3, r, item_table + 36 * r)
            items.append(e)
            actor = self.object_actor(3, r, e)
            if actor:
                actors.append(actor)

        # Room effects.
        table, count = self.hw(20), self.hw(148)
        records = [table + 68 * i for i in range(count)]
        typed = {u16(b, r + 6) for r in records if u16(b, r + 4) == 20}
        texture_keys, seen, effects, links = {}, set(), [], []
        for r in records:
            ident = u16(b, r + 4)
            if (30 <= ident <= 99 or ident >= 400) and ident not in seen:
                seen.add(ident)
                bundle = self.take_texture()
                room_effect = (30 <= ident <= 36 or 38 <= ident <= 44 or 50 <= ident <= 83 or ident == 85 or
                               90 <= ident <= 99 or 400 <= ident <= 431 or ident in (440, 441))
                if ident in (41, 58, 59, 414, 415) or 70 <= ident <= 79 or ident in typed or room_effect:
                    texture_keys[ident] = pictures(b, bundle)
        counts = [self.hw(136), self.hw(140), self.hw(144), count]
        existing = {(1, e["index"]): e for e in npcs}
        existing.update({(2, e["index"]): e for e in objects})
        existing.update({(3, e["index"]): e for e in items})
        with_actor = {(a["kind"], a["index"]): a for a in actors}
        for r in records:
            lkflg, lkno, lkono = u32(b, r + 40), u32(b, r + 44), u32(b, r + 48)
            links.append([lkflg, 0 if lkflg == 1 or (2 <= lkflg <= 5 and lkno >= counts[lkflg - 2]) else lkno])
            fx = {"id": u16(b, r + 4), "type": u16(b, r + 6), "flg": u32(b, r), "lkflg": lkflg, "lkno": lkno,
                  "lkono": 0, "link_kind": -1, "link_index": 0}
            if lkflg == 0:
                fx["flg"] &= ~0x80
                fx["lkono"] = lkono
            elif lkflg >= 5:
                diagnostics.add("gkSetEffectLink: lkflg 5 (eff[efid[lkno]]) has no native owner")
                fx["lkflg"] = 0
            else:
                kind = lkflg - 1
                if kind == 0 or lkno >= counts[kind - 1]:
                    fx["lkno"] = lkno = 0
                owner = existing.get((kind, lkno))
                if kind != 0 and (owner is None or (kind in (2, 3) and not owner["flags"] & 1)):
                    fx["flg"] &= ~0x80
                else:
                    fx["flg"] |= 0x80
                    actor = with_actor.get((kind, lkno))
                    if kind != 0 and actor is not None:
                        # A skinned model counts its object slots, which this
                        # check does not rebuild: the sample links name a
                        # node far beyond any body's slots.
                        if actor["asset"]:
                            assert lkono >= 64, (self.name, lkono)
                            lkono = 0
                        elif lkono >= actor["nodes"]:
                            lkono = 0
                    fx.update({"lkono": lkono, "link_kind": kind, "link_index": lkno})
            effects.append(fx)
        # The permanent linked effect (effect 1, no program, node 1) takes
        # the first slot that is not in use, past the room's effects when all are.
        linked = {"id": 1, "type": 0, "flg": 0x240081, "lkflg": 0, "lkno": 0, "lkono": 1, "link_kind": -1,
                  "link_index": -1}
        free = next((i for i, fx in enumerate(effects) if not fx["flg"] & 3), None)
        if free is None:
            effects.append(linked)
            count += 1
        else:
            effects[free] = linked

        # The common effect file (tree only).
        groups, common_textures, shadows = [0, 0, 0, 0], 0, 0
        if self.common is not None:
            c = self.common
            at, groups = 0, []
            for _ in range(4):
                groups.append(u32(c, at))
                at += 4 + u32(c, at)
            common_textures = pictures(c, (at + 4 + 31) // 32 * 32)
            shadow = 8 + u32(c, 0)
            shadows = u16(c, shadow + 6)
            first = 0
            for g, n in enumerate([9, 0, 2, 4, 4, 4, 2, 0, 1, 2, 3, 5, 0, 0, 0, 0, 0, 2, 1, 1]):
                if n and first + n <= common_textures and g not in texture_keys:
                    texture_keys[g] = n
                first += n
            for ident in (31, 33, 34, 36):
                if ident < common_textures and ident not in texture_keys:
                    texture_keys[ident] = common_textures - ident
            if common_textures >= 8 and 449 not in texture_keys:
                texture_keys[449] = common_textures - 7

        # The motion table.
        room_motions, masks, blocks, libraries = [], [], [], {}
        m = u32(b, 24)
        if m:
            lists = m + 4 * npc_rows
            if u32(b, lists):
                room_motions = [frames_of(b[d:d + n]) if n else 0 for d, n in chunks(b, u32(b, lists), 256)]
            if u32(b, lists + 4):
                for d, n in chunks(b, u32(b, lists + 4), 1024):
                    assert n >= 8 and u32(b, d + 4) * 164 + 8 <= n
                    masks.append([u8(b, d), u32(b, d + 4)])
            if u32(b, lists + 8):
                blocks = [n for _, n in chunks(b, u32(b, lists + 8), 1024)]
            for r in range(npc_rows):
                if u32(b, m + 4 * r):
                    identity = u16(b, npc_table + 36 * r + 4)
                    if not libraries.get(identity):
                        libraries[identity] = len(chunks(b, u32(b, m + 4 * r), 1024))

        # The room's enemy set-up registers the present rows in order, 128 at
        # most (each further one reports once that the table is full); a row
        # whose id has a routine (families 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 53, 54, 55, 56 and 71 and the sub-players)
        # takes its work's pose, motion source and hit points: angles (0,
        # signed y, 0), source 0, hit points 0 (a family-1 work gets its own
        # on its first frame, so the row-number hit points last only for a
        # row that finds no slot). A row with a model is posed at
        # registration, which mirrors its work into it as well.
        registered = 0
        for e in npcs:
            if registered == 128:
                diagnostics.add("eneset:170 ene[128] voll")
                continue
            registered += 1
            posed = not e["no_model"]
            if e["identity"] in (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 53, 54, 55, 56, 71) or e["identity"] in SUBPLAYER or posed:
                row = npc_table + 36 * e["index"]
                e["angle"], e["source"], e["hp"] = [0, s16(b, row + 28), 0], 0, 0
            # Registration takes the floor from the height: the highest floor
            # level at or below it (level 0 whatever its height, a level of
            # height 0 above it never).
            heights = [f32(b, self.h + 288 + 4 * j) for j in range(31)]
            level = 2
            for j, height in enumerate(heights):
                if e["position"][1] >= height and (height != 0.0 or j == 2):
                    level = j
            e["floor"] = level - 2

        # Initial motions of identity-1 characters, by status.
        if npc_rows and 1 in libraries:
            for e in npcs:
                if e["identity"] != 1:
                    continue
                v = e["variant"]
                e["motion"] = 13 if v == 15 else 2 if v >= 10 else 3 if v in (2, 3, 6, 7, 9) else 2
                e["rate"] = 0 if v == 15 else 0x10000
                e["source"], e["on"] = 0, 1
        # The room tables give every identity-1 character its native block and
        # seat the block's motion (0 after the header reset) from the library.
        for e in npcs:
            if e["identity"] == 1:
                e["motion"], e["source"], e["on"], e["work"] = 0, 0, 1, 1
        # Identity-0 characters (the room's characters that are no enemy, and
        # the explosive objects) get a zeroed en01 block, reset at their place.
        for e in npcs:
            if e["identity"] == 0:
                e["work"] = 1
        # Identity-4 characters start motion 47 (variant 0) or 49 with a native
        # block; their hit points are the first word of the block's state view,
        # its valid word.
        if 4 in libraries:
            for e in npcs:
                if e["identity"] == 4:
                    e.update({"motion": 47 if e["variant"] == 0 else 49, "rate": 0x10000, "source": 0, "on": 1,
                              "work": 1, "hp": 1})
        for e in npcs:
            e["event_pose"] = int(e["identity"] in SUBPLAYER)

        # Draw classes after the fade pass (every bit of ts_flg set).
        order = 0
        for e in objects:
            if not e["flags"] & 1 or e["no_model"]:
                continue
            if e["identity"] < 1000:
                if e["variant"] & 0xFF == 5 and e["aspd"] != 0:
                    e["draw_class"], e["draw_order"] = 3, order
                    order += 1
                else:
                    e["draw_class"] = 1
            else:
                e["draw_class"] = 2

        out.update({"npcs": npcs, "objects": objects, "items": items, "effect_entities": count, "actors": actors,
                    "effects": effects, "links": links,
                    "texture_keys": [[k, texture_keys[k]] for k in sorted(texture_keys)],
                    "common_groups": groups, "common_textures": common_textures, "common_shadows": shadows,
                    "room_motions": room_motions, "masks": masks, "blocks": blocks,
                    "libraries": [[k, libraries[k]] for k in sorted(libraries)],
                    "diagnostics": sorted(diagnostics)})
        return out


IGNORED = {"triangles", "scene", "scene_triangles"}


def same(a, b, path, problems):
    if isinstance(a, dict) and isinstance(b, dict):
        for k in sorted(set(a) | set(b)):
            if k in IGNORED:
                continue
            if k not in a or k not in b:
                problems.append("%s.%s: %s" % (path, k, "missing in world-rooms" if k not in a else "unexpected"))
            else:
                same(a[k], b[k], path + "." + k, problems)
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            problems.append("%s: %d entries, expected %d" % (path, len(a), len(b)))
        for i, (x, y) in enumerate(zip(a, b)):
            same(x, y, "%s[%d]" % (path, i), problems)
    elif isinstance(b, float):
        if struct.pack("<f", a) != struct.pack("<f", b):
            problems.append("%s: %r, expected %r" % (path, a, b))
    elif a != b:
        problems.append("%s: %r, expected %r" % (path, a, b))


def check(world_rooms, root, rooms, common):
    run = subprocess.run([world_rooms, root, "--all"], capture_output=True, text=True)
    lines = run.stdout.splitlines()
    problems = []
    if run.returncode != 0 or run.stderr:
        problems.append("world-rooms %s: status %d, %s" % (root, run.returncode, run.stderr.strip()[:2000]))
    if not lines or lines[-1] != "Built 205/205 worlds":
        problems.append("world-rooms %s: last line %r" % (root, lines[-1] if lines else None))
    got = {}
    for line in lines[:-1]:
        doc = json.loads(line)
        # Reports of routines other parts of the runtime have not built yet
        # say nothing about the room; the room's own diagnostics are compared.
        doc["diagnostics"] = sorted(d for d in doc["diagnostics"] if not d.endswith(": not built yet"))
        got[doc["room"]] = doc
    for name, b in rooms:
        if name not in got:
            problems.append("%s: no line" % name)
            continue
        same(got[name], Room(name, b, common).expected(), name, problems)
    return problems, got


def coverage(got):
    """The sample disc holds every case the World must build."""
    npcs = [e for doc in got.values() for e in doc["npcs"]]
    objects = [e for doc in got.values() for e in doc["objects"]]
    actors = [a for doc in got.values() for a in doc["actors"]]
    effects = [fx for doc in got.values() for fx in doc["effects"]]
    statuses = {e["variant"] for e in npcs if e["identity"] == 1}
    assert {2, 7, 10, 12, 15} <= statuses, statuses
    assert sum(1 for doc in got.values() if any(e["identity"] == 4 for e in doc["npcs"])) >= 3
    assert any(e["no_model"] for e in npcs), "a character without MDL"
    assert any(doc["npc_count"] > len(doc["npcs"]) for doc in got.values()), "a row with flag bit 0 clear"
    assert any(a["kind"] == 1 and a["face"] for a in actors)
    assert {2, 4, 5, 6, 7, 8, 9, 10} <= {e["variant"] & 0xFF for e in objects}
    assert any(a["kind"] == 2 and a["asset"] for a in actors) and any(a["kind"] == 2 and not a["asset"] for a in actors)
    assert any(a["kind"] == 2 and a["texture_offset"] == 0 for a in actors)
    assert any(len(doc["items"]) > 1 for doc in got.values())
    # Plain hierarchies with a child chain of five or more objects; cut-listed
    # objects; draw bits 7 and 5 of byte 3 in object and item rows.
    assert any(a["kind"] == 2 and not a["asset"] and a["nodes"] >= 7 for a in actors)
    assert any(e["flags"] & 0x40000000 for e in objects)
    items = [e for doc in got.values() for e in doc["items"]]
    for bit in (0x80000000, 0x20000000):
        assert any(e["flags"] & bit for e in objects) and any(e["flags"] & bit for e in items), hex(bit)
    ids = [fx["id"] for fx in effects]
    for ident in (20, 31, 37, 86, 100):
        assert ident in ids, ident
    assert any(doc["effects"] and [fx["id"] for fx in doc["effects"]].count(50) == 2 for doc in got.values())
    assert {0, 1, 2, 3, 4, 5} <= {link[0] for doc in got.values() for link in doc["links"]}
    assert any(doc["masks"] for doc in got.values())
    assert any(doc["room_motions"] for doc in got.values()) and any(doc["blocks"] for doc in got.values())
    assert max(doc["lock_points"] for doc in got.values()) >= 15
    assert any(doc["libraries"] and any(n >= 203 for _, n in doc["libraries"]) for doc in got.values())


def main():
    world_rooms, make_disc, assets = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as tmp:
        disc, tree = os.path.join(tmp, "disc"), os.path.join(tmp, "tree")
        subprocess.run([make_disc, disc], check=True)
        subprocess.run([assets, disc, tree], check=True, capture_output=True)
        names = sorted(n for n in os.listdir(os.path.join(tree, "rooms")) if n.endswith(".RDT"))
        rooms = []
        for n in names:
            with open(os.path.join(tree, "rooms", n), "rb") as f:
                rooms.append((n[:-4], f.read()))
        with open(os.path.join(tree, "archives", "SYSTEM", "0001.bin"), "rb") as f:
            common = f.read()
        problems, got = check(world_rooms, tree, rooms, common)
        disc_problems, _ = check(world_rooms, disc, rooms, None)
        problems += disc_problems
        if not problems:
            coverage(got)
    for p in problems[:60]:
        print(p)
    if problems:
        print("%d differences" % len(problems))
        return 1
    print("205 rooms on the disc and on the tree as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
