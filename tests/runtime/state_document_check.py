#!/usr/bin/python3
"""Checks a state document against the layout the runtime promises: its
twelve lines, every key of every line in order with its JSON kind, the
spacing of spaced and compact records, the 1/0 arrays, and duplicate keys
only where the document has them (the two top-level "stairs" and the map's
two "96"). Typed from the document's tables, not from the writer.

usage: state_document_check.py <document.json> [no-room|room|partner|status|terminal]...
Exit status 0 when the document holds; otherwise each fault on a line."""
import json
import re
import sys

faults = []


def fault(text):
    faults.append(text)


# ---- Kinds ----
# A kind is a string ('B' bool, 'U' unsigned, 'I' signed, 'F' number or
# null, 'S' string, 'D' the digit 1 or 0), a list [kind, count] (an array;
# count None for any length), a tuple of (key, kind) pairs (an object; a key
# ending in '?' may be absent), or {'null': kind} (null or the kind).
def arr(kind, count=None):
    return [kind, count]


def obj(*pairs):
    return tuple(pairs)


def nullable(kind):
    return {"null": kind}


F3 = arr("F", 3)
POSE = ["F", "F", "F", "I", "I", "I", "F", "I"]  # mixed: checked element by element

DOOR = obj(("status", "I"), ("time", "I"), ("camera", ["F", "F", "F", "I", "I", "I"]), ("fade_rate", "F"),
           ("fade_color", "I"), ("clip", arr("F", 2)), ("clip_case", "B"), ("light", "I"), ("light_on", "B"),
           ("ambient", F3), ("light_rate", F3),
           ("points", arr(obj(("color", F3), ("position", F3), ("range", arr("F", 2))))), ("shake", "I"),
           ("shake_sounds", "U"), ("shake_patterns", "U"), ("nodes", arr(["F", "F", "F", "I", "I", "I", "U"])))
WALL = obj(("i", "U"), ("fl", "U"), ("ty", "U"), ("id", "U"), ("floor", "I"), ("attr", "U"), ("p", F3), ("e", F3))
RANKING = obj(("active", "B"), ("typ_md0", "U"), ("mode_01", "U"), ("ranking", "I"), ("allscore", "I"),
              ("game_time", "U"), ("ssd_flg", "U"))
SLOT = obj(("n", "U"), ("exists", "B"), ("damaged", "B"), ("save_room", "U"), ("play_time", "U"))
TYPEWRITER = obj(("active", "B"), ("phase", "I"), ("message", "U"), ("save_count", "I"),
                 ("checkpoint_save_count", "I"), ("mode?", "S"), ("phase_name?", "S"), ("text?", "S"),
                 ("cursor?", "U"), ("selection?", "U"), ("used_slots?", arr("U")), ("slot?", SLOT))
INTERACTION = obj(("index", "U"), ("flags", "U"), ("type", "U"), ("attribute", "U"), ("floor", "I"),
                  ("position", F3), ("extent", F3), ("parameters", arr("U", 4)))
CONTROL = obj(("steer", "B"), ("result", "S"), ("waypoints_left", "U"), ("pending", "U"), ("held", "B"),
              ("run", "S"), ("auto_dist", "F"), ("tick", "U"), ("heartbeat", "U"))
PLAYER_AI = obj(("on", "B"), ("engaged", "B"), ("decision", "S"), ("target", "I"))
STAIRS_SHORT = obj(("active", "I"), ("mode0", "I"), ("mode2", "I"), ("mode3", "I"))
STAIRS_FULL = nullable(obj(("active", "B"), ("mode0", "I"), ("mode2", "I"), ("mode3", "I"), ("motion", "U"),
                           ("frame", "I"), ("floor", "I"), ("ay", "I"), ("status", "U"), ("flg", "U"),
                           ("flg2", "U"), ("st_flg", "U"), ("etc_idx", "I"), ("area_type", "U"),
                           ("area_valid", "I"), ("unsupported", "U")))
LOBBY = obj(("open", "B"), ("busy", "B"), ("editing", "B"), ("cursor", "U"), ("address", "S"), ("status", "S"))
PLAYER_WORK = obj(("mode", arr("I", 4)), ("flg", "U"), ("stflg", "U"), ("mtn_no", "U"), ("frm_no", "I"),
                  ("hokan_count", "U"), ("mtn_enemy", "I"), ("mtn_enemy_owner", "U"), ("stand_count", "U"))
PLAYER2 = obj(("mode", "S"), ("position", F3), ("motion", "U"), ("frame", "I"), ("hp", "I"), ("driven", "B"),
              ("floor", "I"), ("grabs", "U"), ("targeted", "U"), ("present", "B"), ("life", "I"), ("room", "S"),
              ("room_distance", "U"), ("travel", "S"), ("teleports", "U"), ("decision", "S"), ("attacks", "U"),
              ("hits", "U"), ("items", arr("U", 12)), ("gaps", arr("S")))
CAMERA_VIEW = nullable(obj(("pose", POSE), ("event_init", "B"), ("event_clock", "U")))
FOG = nullable(obj(("enabled", "B"), ("color", "U"), ("near", "F"), ("far", "F"), ("ct", "I")))
TASK = obj(("event", "U"), ("level", "U"), ("offset", "U"), ("delay", "U"), ("blocked", "B"))
EFFECT = obj(("slot", "U"), ("id", "U"), ("type", "U"), ("flg", "U"), ("texture", "I"), ("atlas", "U"),
             ("phase", "I"), ("visible", "B"), ("shown", "B"), ("pos", F3), ("lo", F3), ("link", "I"), ("link_index", "U"),
             ("lkono", "I"), ("ct0", "I"), ("uv", arr("F", 4)))
ROOM_ITEM = obj(("index", "U"), ("identity", "U"), ("hidden", "B"), ("inactive", "B"), ("glint", "B"),
                ("aspd", "I"), ("position", F3))
ROOM_OBJECT = obj(("index", "U"), ("identity", "U"), ("hidden", "B"), ("inactive", "B"), ("position", F3),
                  ("root?", F3))
WORK = obj(("flg", "U"), ("stflg", "U"), ("mdflg", "U"), ("mode", arr("U", 4)), ("mtn_no", "U"), ("frm_no", "I"), ("mtn_add", "I"),
           ("hokan_count", "U"), ("flg2", "U"), ("ct0", "I"), ("hp", "I"), ("pos", F3), ("ay", "I"))
BODY = obj(("top", "F"), ("bottom", "F"), ("ground", "F"), ("posture", "S"), ("contact", "S"))
ENEMY = obj(("index", "U"), ("identity", "U"), ("motion", "U"), ("posed_motion", "U"), ("hp", "I"),
            ("hidden", "B"), ("inactive", "B"), ("scripted", "B"), ("position", F3), ("nodes?", "U"),
            ("type?", "U"), ("work?", WORK), ("body?", BODY))
CHILD = obj(("slot", "I"), ("id", "U"), ("type", "U"), ("flg", "U"), ("stflg", "U"), ("mdflg", "U"),
            ("mode", arr("U", 4)), ("mtn_no", "U"), ("frm_no", "I"), ("hp", "I"), ("shp_ct", "F"),
            ("calculated", "B"), ("objects", "U"))
PLAYER_HEAD = obj(("flags", "U"), ("blink_frame", "I"), ("blink_timer", "I"), ("look_timer", "I"), ("point", F3))
COMBAT_AIM = obj(("near_calls", "I"), ("near_seen", "I"), ("near_filter", "I"), ("near_cone", "I"),
                 ("near_wall", "I"), ("near_found", "I"), ("gun_seen", "I"), ("gun_filter", "I"),
                 ("wall_probe", arr(arr("F", 4))))
HAIR = nullable(obj(("variant", "U"), ("link?", arr("U", 3)), ("linked?", "B"), ("listed?", "B"), ("drawn?", "B"),
                    ("mode0", "I"), ("cursor", "I"), ("fall", "F"), ("velocity", F3), ("filtered", F3),
                    ("root", F3), ("yaw_sum", "I"), ("angles", arr(arr("I", 2), 4)), ("segments", arr(F3, 4))))
HEAD = obj(("flags", "U"), ("locked", "B"), ("target_kind", "I"), ("target", "I"), ("target_node", "I"),
           ("look_timer", "I"), ("node4", arr("I", 2)), ("node5", arr("I", 2)), ("sum", arr("I", 3)), ("point", F3),
           ("blink", "I"), ("blink_timer", "I"), ("eye", "I"), ("texture_set", "U"), ("overrides", "U"),
           ("unbound", arr("S")))
PUSH = nullable(obj(("active", "B"), ("phase", "I"), ("contact", "I"), ("wall", "I"), ("unsupported", "U")))
COMPUTER = nullable(obj(("active", "B"), ("monitor", "U"), ("number", "U"), ("md0", "U"), ("md1", "U"),
                        ("flg", "U"), ("txflg", "U"), ("lcflg", "U"), ("draws", "U"), ("draw_overflow", "U"),
                        ("unknown_opcodes", "U"), ("character_gaps", "U"), ("message_gaps", "U"),
                        ("character", "I"), ("message", "I"), ("cursor", arr("I", 2)), ("key", arr("I", 2)),
                        ("words", arr("S", 2)), ("text", arr("S"))))
PENDING = obj(("opcode", "U"), ("event", "U"), ("offset", "U"), ("bytes", arr("U")))
MAP_FLAG_KEYS = ["96", "96"] + [str(n) for n in range(97, 117)]
RENDERED = obj(*[(k, "U") for k in ("fills", "lines", "sprites", "markers", "objects", "compass", "triangles",
                                    "sprites_without_texture", "markers_without_model", "objects_without_model",
                                    "draws_below_near", "marker_models", "object_geometry", "map_textures",
                                    "stage_textures")])
MAP = obj(("active", "B"), ("status", "I"), ("mode", "I"), ("no_map", "B"), ("draws", "U"), ("partition", "I"),
          ("tags", arr("I")), ("requested_files", arr("U")), ("item_flags", obj(*[(k, "B") for k in MAP_FLAG_KEYS])),
          ("initialized", "B"), ("rendered", RENDERED))
EFFECT_PROGRAMS = obj(("dial", nullable(obj(("open", "B"), ("cursor", "I"), ("digits", arr("I", 3))))),
                      ("pour", nullable(obj(("levels", arr("I", 3)), ("solved", "B")))),
                      ("monitor", nullable(obj(("slot", "U"), ("cut", "I"), ("size", arr("U", 2)), ("checksum", "U")))))
SCREEN_FADE = obj(("an", "F"), ("target", "U"), ("previous", "U"), ("running", "B"))

# The ten lines: each a list of (key, kind); '?' marks keys that may be absent.
LINES = [
    [("debug_open", "B"), ("debug_selected", "U"), ("debug_status", "S"), ("player_entry", "U"),
     ("player_owner", "U"), ("wireframe", "B")],
    [("title_active", "B"), ("settings_active", "B"), ("settings_selected", "U"), ("title_mode", "I"),
     ("title_cursor", "U"), ("title_attract", "U"), ("title_stage?", "S"), ("title_entry?", "S"),
     ("title_entries?", arr("S")), ("title_load_available?", "B")],
    [("room", "S"), ("room_changes", "U"), ("door_active", "B"), ("door_ticks", "U"), ("door_skipped", "B"),
     ("door_voices_active", arr("D", 3)), ("system_sound_active", arr("D", 2)), ("door", DOOR),
     ("render_clip", arr("F", 2)), ("ranking", RANKING), ("typewriter", TYPEWRITER), ("walls", arr(WALL)),
     ("floors", arr(WALL)), ("interactions", arr(INTERACTION)), ("vm_flags", arr(arr("U", 3))),
     ("control", CONTROL), ("player_ai", PLAYER_AI), ("player_floor", "I"), ("stairs", STAIRS_SHORT),
     ("lobby", LOBBY), ("player2_selected_mode", "S"), ("input_tick", "U"), ("netplay", "S"),
     ("player2_model", "I"), ("trade_open", "B"), ("trade_actions", "B"), ("trade_selecting", "B"),
     ("trade_pane", "U"), ("trade_cells", arr("U", 2)), ("trade_note", "S"), ("yaw", "I"),
     ("vibration_requests", "U"), ("vibration_starts", "U"), ("player_work?", PLAYER_WORK), ("player2?", PLAYER2)],
    [("gameover_retry", obj(("room", "S"), ("play_time", "I"))), ("combat_target", "I"), ("combat_shots", "U"),
     ("combat_hits", "U"), ("combat_attacks", "U"), ("weapon", "U"), ("player", "U"), ("hp", "I"),
     ("play_time", "U"), ("message_selection", "U"), ("box_open", "B"), ("box_base", "U"), ("box_index", "U"),
     ("box_selecting", "B"), ("box_exit", "B"), ("box_scrolling", "B"), ("box_note", "S"),
     ("inventory_open", "B"), ("menu_message_text", "S"), ("menu_message_choosing", "B"), ("files_open", "B"),
     ("file_folder_open", "B"), ("file_registers", "B"), ("file_number", "U"), ("file_page", "U"),
     ("file_pages", "U"), ("file_text", "S"), ("file_flags", "U"), ("main_cursor", "U"),
     ("menu_navigation", "B"), ("menu_selected?", "U"), ("menu_item?", "U"), ("menu_item_name?", "S"),
     ("menu_commands_open?", "B"), ("menu_commands?", arr("S")), ("menu_locked?", "B"), ("menu_command?", "U"),
     ("menu_examining?", "B"), ("menu_combining?", "B"), ("menu_combine_from?", "U"),
     ("menu_combine_name?", "S"), ("file_transition", "B"), ("file_scroll", "U"), ("manual_read", "B"),
     ("dialog_open", "B"), ("dialog_index", "U"), ("dialog_text", "S"), ("dialog_choices", "U"),
     ("dialog_choosing", "B"), ("dialog_selection", "I"), ("dialog_closable", "B"), ("dialog_turnable", "B")],
    [("items", arr("U", 12)), ("item_names", arr("S", 12)), ("inventory_capacity", "U"), ("inventory_used", "U"),
     ("box_items", arr(["U", "S"])), ("security_items", arr("U", 32)), ("security_items_2", arr("U", 32)),
     ("work_flags", arr("U", 17)), ("item_flags", arr("U", 32)), ("event_flags", arr("U", 32)),
     ("camera_offset", F3), ("camera_pose", POSE), ("camera_transition", "B"), ("camera_clock", "U"),
     ("camera_view", CAMERA_VIEW), ("fog", FOG), ("background_pixel", "U"), ("background_enabled", "B"),
     ("background_delay", "U"), ("fixed_camera", "I"), ("third_person_active", "B"), ("combat_aiming", "B")],
    [("events", arr("U")), ("pending_world_bindings", "U"), ("blocked_commands", "U"), ("enemy_gaps", arr("S"))],
    [("actor", F3), ("motion", "U"), ("turning", "B"), ("animation_frame", "I"), ("player_hidden", "B"),
     ("player_joints", arr(arr("F", 16))), ("player_head", PLAYER_HEAD), ("player_scripted", "B"),
     ("cinematic", "B"), ("event_camera", "I"), ("movie_active", "B"), ("movie_frame", "U"), ("sound_mode", "U"),
     ("adx_sleeping", "B"), ("movie_cancelling", "B"), ("bgm_active", "B"), ("bgm_id", "I"), ("bgm_request", "I"),
     ("background_active", arr("D", 3)),
     ("sound_listener", nullable(obj(("eye", F3), ("player", F3), ("camera_angle", "U")))),
     ("enemy_voices", arr(obj(("voice", "U"), ("enemy", "I"), ("code", "I"), ("place", F3)))), ("spu_voice_peak", arr("U", 2)), ("audio_played", arr("S")),
     ("audio_unavailable", arr("S")), ("event_tasks", arr(TASK)), ("event_sound_active", arr("D", 5)),
     ("effects", arr(EFFECT)), ("effect_starts", "STARTS"),
     ("particles", obj(("emitters", "U"), ("points", "U"), ("blood_pools", "U"), ("started", "U"))),
     ("weather", obj(("wind", ["F", "I"]), ("flash", "I"), ("snow_shown", "U"))), ("wave_max", "F"),
     ("effect_programs", EFFECT_PROGRAMS), ("blood_pools", "U"), ("room_items", arr(ROOM_ITEM)), ("texture_mods", "B"),
     ("texture_files", obj(("hd", "U"), ("mod", "U"), ("data", "U"), ("original", "U"))),
     ("room_objects", arr(ROOM_OBJECT)), ("enemies", arr(ENEMY)), ("enemy_children", arr(CHILD)),
     ("sequence_unavailable", arr("S")), ("blend_unavailable", arr("S")), ("gameover_active", "B"),
     ("gameover_phase", "U"), ("gameover_prompt", "B"), ("gameover_choice", "I"), ("gameover_count", "U"),
     ("gameover_blasts", "U"), ("event_deadline_mode", "U"), ("event_deadline_ticks", "U"), ("retry_count", "I"),
     ("combat_target_right", "I"), ("combat_target_left", "I")],
    [("combat_aim", COMBAT_AIM), ("stairs", STAIRS_FULL), ("hair", HAIR), ("head", HEAD), ("push", PUSH),
     ("push_objects", arr(obj(("index", "U"), ("position", F3)))), ("computer", COMPUTER),
     ("pending_commands", arr(PENDING))],
    [("map", MAP)],
    [("screen_fade", SCREEN_FADE)],
]

# Records written without any spaces, and arrays whose elements are
# separated by a comma and a space.
COMPACT = {"walls", "floors", "interactions", "vm_flags", "camera_pose", "event_tasks", "effects", "room_items",
           "room_objects", "enemies", "enemy_children", "push_objects", "pending_commands", "hair", "push",
           "box_items", "player_joints", "event_sound_active"}
SPACED = {"door", "ranking", "typewriter", "control", "player_ai", "lobby", "gameover_retry", "texture_files",
          "player_head", "effect_starts", "particles", "effect_programs", "combat_aim", "computer", "map", "screen_fade", "player_work", "player2", "camera_view",
          "fog"}
COMMA_SPACE = {"door_voices_active", "system_sound_active", "background_active", "spu_voice_peak"}


def check_kind(where, value, kind):
    if isinstance(kind, dict):
        if value is not None:
            check_kind(where, value, kind["null"])
        return
    if isinstance(kind, tuple):
        if not isinstance(value, list) or not all(isinstance(p, tuple) for p in value):
            fault(f"{where}: not an object")
            return
        check_keys(where, value, kind)
        return
    if isinstance(kind, list):
        if not isinstance(value, list) or (value and isinstance(value[0], tuple)):
            fault(f"{where}: not an array")
            return
        if len(kind) == 2 and not isinstance(kind[1], str):  # [kind, count]
            element, count = kind
            if count is not None and len(value) != count:
                fault(f"{where}: {len(value)} elements, not {count}")
            for n, v in enumerate(value):
                check_kind(f"{where}[{n}]", v, element)
        else:  # mixed elements
            if len(value) != len(kind):
                fault(f"{where}: {len(value)} elements, not {len(kind)}")
            for n, (v, k) in enumerate(zip(value, kind)):
                check_kind(f"{where}[{n}]", v, k)
        return
    if kind == "STARTS":  # effect id (as a key) to the works started
        if not isinstance(value, list) or not all(isinstance(p, tuple) and p[0].isdigit() and
                                                  isinstance(p[1], int) for p in value):
            fault(f"{where}: not an object of counts by effect id")
        return
    ok = {
        "B": isinstance(value, bool),
        "U": isinstance(value, int) and not isinstance(value, bool) and 0 <= value <= 2**64 - 1,
        "I": isinstance(value, int) and not isinstance(value, bool),
        "F": value is None or (isinstance(value, (int, float)) and not isinstance(value, bool)),
        "S": isinstance(value, str),
        "D": value in (0, 1) and not isinstance(value, bool),
    }[kind]
    if not ok:
        fault(f"{where}: {value!r} is not of kind {kind}")


def check_keys(where, pairs, schema):
    """Key order and kinds of an object read as a list of pairs."""
    names = [k for k, _ in pairs]
    expected = iter(schema)
    at = 0
    for key, kind in schema:
        name = key.rstrip("?")
        if at < len(names) and names[at] == name:
            check_kind(f"{where}.{name}", pairs[at][1], kind)
            at += 1
        elif not key.endswith("?"):
            fault(f"{where}: key {name} missing or out of order (found {names[at] if at < len(names) else 'end'})")
            return
    del expected
    if at != len(names):
        fault(f"{where}: unexpected key {names[at]}")


def walk(text, start):
    """(index, byte, depth) of every byte outside strings from text[start], a
    bracket after its depth change; a string's closing quote comes as '"'."""
    depth, i, in_string = 0, start, False
    while i < len(text):
        c = text[i]
        if in_string:
            if c == "\\":
                i += 1
            elif c == '"':
                in_string = False
                yield i, c, depth
        elif c == '"':
            in_string = True
        else:
            if c in "[{":
                depth += 1
            elif c in "]}":
                depth -= 1
            yield i, c, depth
        i += 1


def raw_value(text, start):
    """The raw text of the JSON value starting at text[start]."""
    for i, c, depth in walk(text, start):
        if depth == 0 and c in '"]}':
            return text[start:i + 1]
        if depth == 0 and c in ",\n":
            return text[start:i]
    return text[start:]


def separators(raw):
    """The separators outside strings: (depth, text) for each ',' or ':'
    with the character after it."""
    return [(depth, raw[i:i + 2]) for i, c, depth in walk(raw, 0) if c in ",:"]


def check_spacing(line_text, key):
    marker = f'"{key}": '
    at = line_text.find(marker)
    if at < 0 or not (line_text[:at].endswith(", ") or line_text[:at] == "  "):
        fault(f"{key}: not introduced by a comma and a space (or the line start)")
        return
    raw = raw_value(line_text, at + len(marker))
    if raw == "null":
        return
    seps = separators(raw)
    if key in COMPACT:
        bad = [s for _, s in seps if s[1:] == " "]
        if bad:
            fault(f"{key}: spaces in a compact record: {raw[:80]}")
    if key in SPACED:
        bad = [s for d, s in seps if d == 1 and s[1:] != " "]
        if bad:
            fault(f"{key}: a key of a spaced object without its space: {raw[:80]}")
    if key in COMMA_SPACE and not re.fullmatch(r"\[[0-9]+(, [0-9]+)*\]", raw):
        fault(f"{key}: elements not separated by a comma and a space: {raw}")
    if key == "head" and not re.match(r'\{"flags": [0-9]+,"locked":', raw):
        fault(f"head: its first key spaced and the others compact: {raw[:60]}")


def line_keys(line):
    """The top-level keys of one line of the document, in order."""
    keys = []
    depth = 0
    i = 0
    while i < len(line):
        c = line[i]
        if c == '"':
            j = i + 1
            while line[j] != '"':
                j += 2 if line[j] == "\\" else 1
            if depth == 0 and line[j + 1:j + 2] == ":":
                keys.append(line[i + 1:j])
            i = j
        elif c in "[{":
            depth += 1
        elif c in "]}":
            depth -= 1
        i += 1
    return keys


def check_document(path, cases):
    text = open(path, "rb").read().decode("utf-8")
    lines = text.split("\n")
    if text.count("\n") != 12 or lines[0] != "{" or lines[11] != "}" or lines[12] != "":
        fault(f"not twelve lines of {{, ten lines and }}: {text.count(chr(10))} line breaks")
        return None
    duplicates = []

    def pairs_hook(pairs):
        names = [k for k, _ in pairs]
        for name in set(names):
            if names.count(name) > 1:
                duplicates.append(name)
        return pairs

    def no_constant(name):
        fault(f"{name} is not JSON")
        return None

    top = json.loads(text, object_pairs_hook=pairs_hook, parse_constant=no_constant)
    if sorted(duplicates) != ["96", "stairs"]:
        fault(f"duplicate keys {sorted(duplicates)}, not the map's 96 and the top-level stairs")
    names = [k for k, _ in top]
    at = 0
    for n, schema in enumerate(LINES):
        line = lines[n + 1]
        first = schema[0][0]
        if not line.startswith(f'  "{first}": '):
            fault(f"line {n + 1} does not begin with {first}: {line[:40]}")
        ends = "," if n < len(LINES) - 1 else ""
        if not line.endswith(ends) or (not ends and line.endswith(",")):
            fault(f"line {n + 1}: wrong end {line[-3:]}")
        keys = line_keys(line)
        count = len(keys)
        if names[at:at + count] != keys:
            fault(f"line {n + 1}: its keys are not the document's next keys")
        check_keys(f"line {n + 1}", top[at:at + count], schema)
        for name in keys:
            check_spacing(line, name)
        at += count
    if at != len(names):
        fault(f"keys after the last line: {names[at:]}")
    return {k: v for k, v in top}


def plain(value):
    """A pairs-list document as plain dicts (the last key wins)."""
    if isinstance(value, list) and value and isinstance(value[0], tuple):
        return {k: plain(v) for k, v in value}
    if isinstance(value, list) and not value:
        return value
    if isinstance(value, list):
        return [plain(v) for v in value]
    return value


def expect(label, got, want):
    if got != want:
        fault(f"{label}: {got!r}, expected {want!r}")


def check_no_room(d):
    for key in ("walls", "floors", "interactions", "vm_flags", "events", "effects", "room_items", "room_objects",
                "enemies", "push_objects", "pending_commands"):
        expect(key, d[key], [])
    expect("fog", d["fog"], None)
    expect("push", d["push"], None)
    for key in ("work_flags", "item_flags", "event_flags"):
        expect(key, set(d[key]), {0})
    for key in ("player_floor", "camera_clock", "background_delay", "blood_pools"):
        expect(key, d[key], 0)
    expect("fixed_camera", d["fixed_camera"], -1)
    expect("event_camera", d["event_camera"], -1)
    expect("player_work absent", "player_work" in d, False)
    expect("player2 absent", "player2" in d, False)


def main():
    path = sys.argv[1]
    cases = sys.argv[2:]
    top = check_document(path, cases)
    if top is not None:
        d = plain(list(top.items()))
        if "no-room" in cases:
            check_no_room(d)
        if "title" in cases:
            expect("title_active", d["title_active"], True)
            expect("title keys", all(k in d for k in ("title_stage", "title_entry", "title_entries")), True)
        if "room" in cases:
            expect("floors present", len(d["floors"]) > 0, True)
            expect("player_work present", "player_work" in d, True)
            expect("title keys absent", "title_stage" in d, False)
        if "partner" in cases:
            expect("player2 present", "player2" in d, True)
            expect("player2_selected_mode", d["player2_selected_mode"], "npc")
        if "enemies" in cases:
            expect("enemies present", len(d["enemies"]) > 0, True)
        if "status" in cases:
            expect("inventory_open", d["inventory_open"], True)
            expect("menu keys", "menu_selected" in d, True)
        if "terminal" in cases:
            expect("computer present", d["computer"] is not None, True)
    for f in faults:
        print(f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
