#!/usr/bin/python3
"""The peer of kstdwg --fields: ezdxf's reading of every object's typed
fields (Debian's python3-ezdxf), and their comparison with ours.

  ezdxf_listing_peer.py fields FILE
      prints, for each object ezdxf reads, "OBJECT handle TYPE" and one line
      per field, "FIELD handle subclass code value", in kstdwg's form: the
      object's DXF attributes as ezdxf holds them, and the data it keeps
      beside them (vertices, knots, paths, ...) as indexed lines. A value
      ezdxf takes from its attribute's default, the file giving none, is a
      "DEFAULT" line instead.
  ezdxf_listing_peer.py compare-fields OURS PEER
      compares two such listings by (handle, subclass, code, index) and
      reports by type what matched, what differed and what only one side
      has; exit status 1 when a value both read differs.
  ezdxf_listing_peer.py check DIR WINE KSTDWG
      runs both on every DXF drawing of DIR/drawings.txt (ezdxf_peer.py
      prepare) and compares them; a drawing fails on a value that differs,
      and on a listing of which no value matches.

Both sides list an object as its filing writes it: ezdxf's export of the
object it read (every optional attribute too), kstdwg's out filer from the
kit's typed fields. A group stands under the subclass marker it is written
under. Groups that are no attribute (ours: no declared field) form runs; a
run's groups are indexed code[r] or code[r.k], r counting the run's first
code and k the earlier groups of the same code since it, and a run of a
single group has no index. Points are one line of two or three numbers.
"""

import os
import re
import subprocess
import sys
from collections import defaultdict

import ezdxf
import ezdxf.entities  # every class's module, for attribute_parts
from ezdxf.entities.dxfentity import DXFTagStorage
from ezdxf.entities.dxfns import DXFNamespace
from ezdxf.lldxf.attributes import DefSubclass, XType
from ezdxf.lldxf.tagwriter import TagCollector
from wine_tool import run_tool

TOLERANCE = 1e-9
UNICODE_ESCAPE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")
CONTROL = re.compile(r"[\x00-\x1f]")
CARET = re.compile(r"\^([ @-_])")
# What the file being listed is: texts of an ASCII file are in caret notation.
READING = {"caret notation": False}


def is_point_x(code):
    return 10 <= code <= 18 or 110 <= code <= 112 or code == 210


def is_text_code(code):
    return (0 <= code <= 9 or code in (100, 102, 105, 999) or 300 <= code <= 369
            or 390 <= code <= 399 or 410 <= code <= 419 or 430 <= code <= 439
            or 470 <= code <= 481 or 1000 <= code <= 1009)


def is_handle_code(code):
    return 320 <= code <= 369 or 390 <= code <= 399 or 480 <= code <= 481


def value_text(value):
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, (bytes, bytearray)):
        return value.hex().upper()
    if isinstance(value, str):
        # ezdxf keeps the escapes of characters outside a file's code page
        # as they stand (and decodes only upper-case digits, when asked,
        # while it writes lower-case ones); they mean the character.
        text = UNICODE_ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), value)
        # Control characters (a binary file's line breaks) as an ASCII file
        # writes them, as kstdwg lists them.
        if READING["caret notation"]:
            # ezdxf keeps an ASCII file's caret notation as it stands; "^ "
            # is a caret there and "^J" a line break, as the kit reads them.
            text = CARET.sub(lambda m: "^" if m.group(1) == " " else chr(ord(m.group(1)) - 64),
                             text)
        return CONTROL.sub(lambda m: "^" + chr(ord(m.group(0)) + 64), text)
    return str(value)


def attribute_parts():
    """{id(DXFAttr): DefSubclass} over every class ezdxf defines."""
    parts = {}
    for name, module in list(sys.modules.items()):
        if not name.startswith("ezdxf.entities"):
            continue
        for value in vars(module).values():
            if isinstance(value, DefSubclass) and isinstance(value.attribs, dict):
                for attrib in value.attribs.values():
                    parts.setdefault(id(attrib), value)
    return parts


ATTRIBUTE_PARTS = attribute_parts()


class FieldCollector(TagCollector):
    """The tags of an export, each with the attribute export it came from
    (a number per call, and whether the file gave the value), or None."""

    def __init__(self, dxfversion):
        super().__init__(dxfversion=dxfversion, optional=True)
        self.context = None
        self.calls = 0
        self.tagged = []
        self.exported = set()

    def write_tag(self, tag):
        for t in tag.dxftags() if hasattr(tag, "dxftags") else [tag]:
            self.tagged.append((t.code, t.value, self.context))

    def write_tag2(self, code, value):
        self.tagged.append((code, value, self.context))


# ezdxf writes each attribute through this one method of its namespace
# (python3-ezdxf 0.18); wrapping it tells an attribute's groups from the data
# a class writes beside its attributes.
_export_attribute = DXFNamespace._export_dxf_attribute_optional


def _tagged_export_attribute(self, tagwriter, name):
    if not isinstance(tagwriter, FieldCollector):
        return _export_attribute(self, tagwriter, name)
    attrib = self.dxfattribs.get(name)
    read = self.hasattr(name) or (attrib is not None and attrib.xtype == XType.callback)
    tagwriter.calls += 1
    tagwriter.context = (tagwriter.calls, read, name)
    before = len(tagwriter.tagged)
    try:
        return _export_attribute(self, tagwriter, name)
    finally:
        tagwriter.context = None
        if len(tagwriter.tagged) > before:
            tagwriter.exported.add(name)


DXFNamespace._export_dxf_attribute_optional = _tagged_export_attribute


def items_of(groups):
    """(code, value text, context) items; a point's groups are one."""
    items = []
    i = 0
    while i < len(groups):
        code, value, context = groups[i]
        text = value_text(value)
        if isinstance(value, float) and is_point_x(code):
            for axis in (1, 2):
                if i + 1 >= len(groups):
                    break
                next_code, next_value, _ = groups[i + 1]
                if next_code != code + 10 * axis or not isinstance(next_value, float):
                    break
                text += " " + value_text(next_value)
                i += 1
        items.append((code, text, context))
        i += 1
    return items


def indexed_lines(handle, subclass, items, keyword_of):
    """The lines of one field's or run's items, indexed as kstdwg does."""
    if len(items) == 1:
        code, text, context = items[0]
        return [f"{keyword_of(context)} {handle} {subclass} {code} {text}"]
    lines = []
    lead = items[0][0]
    record = -1
    seen = {}
    for code, text, context in items:
        if code == lead:
            record += 1
            seen = {}
        k = seen.get(code, 0)
        seen[code] = k + 1
        index = f"[{record}.{k}]" if k else f"[{record}]"
        lines.append(f"{keyword_of(context)} {handle} {subclass} {code}{index} {text}")
    return lines


def keyword(context):
    return "DEFAULT" if context is not None and not context[1] else "FIELD"


def export_lines(entity, handle, dxfversion, file_version):
    """The object's lines from ezdxf's export of what it read; attributes
    newer than the file's version are not the file's."""
    collector = FieldCollector(dxfversion)
    entity.export_dxf(collector)
    tagged = collector.tagged
    # The head (handle, owner, groups of applications, reactors, extension
    # dictionary) stands before the first marker; extended data, embedded
    # objects and the objects that follow (attributes, vertices) after the
    # fields. A 102 behind a marker is data (an xrecord's).
    start = next((i for i, t in enumerate(tagged) if t[0] == 100), len(tagged))
    stop = next((i for i, t in enumerate(tagged)
                 if i > start and (t[0] >= 1000 or t[0] in (0, 101))), len(tagged))
    raw = isinstance(entity, DXFTagStorage)
    lines = []
    subclass = ""
    stretch = []
    # The marker each of ezdxf's parts is written under.
    markers = {}
    written = set()

    def flush():
        if stretch:
            lines.extend(indexed_lines(handle, subclass, items_of(stretch), keyword))
            stretch.clear()

    # ezdxf keeps a group's entities in an order of its own, not the file's,
    # and gives every layer the material "Global" when it reads a file.
    unordered = {340} if entity.dxftype() == "GROUP" else set()
    replaced = {"material_handle"} if entity.dxftype() == "LAYER" else set()
    for code, value, context in tagged[start:stop]:
        if code in unordered and context is None:
            continue
        if context is not None and context[2] in replaced:
            continue
        if code == 100 and context is None:
            flush()
            subclass = value
            continue
        if raw and context is None:
            continue
        # A handle of "0" names nothing: no value, as kstdwg lists it.
        if is_handle_code(code) and value == "0":
            continue
        in_run = bool(stretch) and stretch[-1][2] is None
        if context is None and not in_run:
            # An attribute some classes write themselves among their
            # attributes (a spline's counts) is one all the same, once in its
            # part; inside a run of data a group is the run's.
            name = manual_attribute(entity, code, value, subclass, collector.exported, written)
            if name:
                written.add(name)
                context = (0, True, name)
        if context is not None:
            attrib = entity.DXFATTRIBS.get(context[2])
            if attrib is not None and attrib.dxfversion > file_version:
                continue
            part = part_of(entity, context[2])
            if part is not None:
                markers.setdefault(id(part), subclass)
        if stretch and stretch[-1][2] != context:
            flush()
        stretch.append((code, value, context))
    flush()
    lines += default_lines(entity, handle, file_version, collector.exported, markers)
    return lines


def manual_attribute(entity, code, value, subclass, exported, written):
    """The attribute of the part that a group written outside the
    attributes gives: one of its code that was not written as one, and
    whose value the group holds (nested data may use the code of an
    attribute the object does not have)."""
    for attribute_code, name in entity.DXFATTRIBS.build_group_code_items():
        if attribute_code != code or name in exported or name in written:
            continue
        part = part_of(entity, name)
        if part is None or part.name != subclass:
            continue
        held = entity.dxf.get(name, None)
        if held is not None and not hasattr(held, "x") and held == value:
            return name
    return None


def part_of(entity, name):
    attrib = entity.DXFATTRIBS.get(name)
    return ATTRIBUTE_PARTS.get(id(attrib)) if attrib is not None else None


def default_lines(entity, handle, dxfversion, exported, markers):
    """DEFAULT lines of the attributes the file does not give and the export
    left out, under the marker their part is written under."""
    lines = []
    for code, name in entity.DXFATTRIBS.build_group_code_items():
        attrib = entity.DXFATTRIBS.get(name)
        if name in exported or attrib.alias or attrib.default is None:
            continue
        if attrib.xtype == XType.callback or entity.dxf.hasattr(name):
            continue
        part = ATTRIBUTE_PARTS.get(id(attrib))
        if part is None or part.name is None or attrib.dxfversion > dxfversion:
            continue
        default = attrib.default
        if hasattr(default, "x"):
            values = [default.x, default.y, default.z][:2 if attrib.xtype == XType.point2d else 3]
            text = " ".join(repr(float(v)) for v in values)
        else:
            text = value_text(default)
        lines.append(f"DEFAULT {handle} {markers.get(id(part), part.name)} {code} {text}")
    return lines


def object_lines(entity, dxfversion, file_version):
    handle = entity.dxf.get("handle", None)
    if not handle:
        return []
    lines = [f"OBJECT {handle} {entity.dxftype()}"]
    try:
        lines += export_lines(entity, handle, dxfversion, file_version)
    except Exception as error:  # noqa: BLE001 - an object ezdxf cannot write
        lines.append(f"# {handle} not exported: {error}")
    return lines


def fields(path, out=sys.stdout):
    try:
        with open(path, "rb") as drawing:
            READING["caret notation"] = not drawing.read(18).startswith(b"AutoCAD Binary DXF")
        doc = ezdxf.readfile(path)
    except Exception as error:  # noqa: BLE001 - reported as the tool does
        print(f"ERROR {error}", file=out)
        return 1
    # Subclass markers come from release 13 on; a release 12 drawing is
    # listed as the same objects written with them.
    dxfversion = doc.dxfversion if doc.dxfversion > "AC1009" else "AC1015"
    # ezdxf counts a table's records when it writes the table, by their
    # names (two shape files without a name are one); the records that
    # name the table as their owner are its records too.
    owned = defaultdict(int)
    for entity in doc.entitydb.values():
        owned[(entity.dxf.get("owner", None), entity.dxftype())] += 1
    for table in (doc.viewports, doc.linetypes, doc.layers, doc.styles, doc.views, doc.ucs,
                  doc.appids, doc.dimstyles, doc.block_records):
        head = table.head.dxf
        head.count = max(len(table), owned[(head.get("handle", None), head.get("name", ""))])
    # Objects a reader makes for what the file lacks get handles from the
    # file's seed on, each reader its own.
    print(f"SEED {doc.header.get('$HANDSEED', '0')}", file=out)
    for entity in doc.entitydb.values():
        for line in object_lines(entity, dxfversion, doc.dxfversion):
            print(line, file=out)
    return 0


# The comparison.

def read_listing(path, seed=None):
    """{handle: type}, {(handle, subclass, code): [(keyword, value)]} and the
    file's handle seed (None when the listing has none). Objects with a
    handle from the seed on are the reader's own: a record is known by its
    type and name instead, and others are left out."""
    types = {}
    values = defaultdict(list)
    with open(path, encoding="utf-8", errors="replace") as listing:
        lines = join_text_chunks([line.rstrip("\r\n") for line in listing])
    for line in lines:
        if line.startswith("SEED "):
            seed = int(line[5:] or "0", 16)
    names = {}
    for line in lines:
        parts = line.split(" ", 4)
        if parts[0] == "FIELD" and len(parts) == 5 and parts[3] == "2":
            names.setdefault(parts[1], layout_name(parts[4]).upper())
    made = {}

    def key_of(handle):
        if not seed or int(handle, 16) < seed:
            return handle
        return made.get(handle)

    for line in lines:
        if line.startswith("OBJECT "):
            _, handle, kind = line.split(" ", 2)
            if seed and int(handle, 16) >= seed:
                made[handle] = f"{kind}:{names[handle]}" if handle in names else None
            if key_of(handle):
                types[key_of(handle)] = kind
            continue
        if not line.startswith(("FIELD ", "DEFAULT ")):
            continue
        parts = line.split(" ", 4)
        if len(parts) < 4 or not key_of(parts[1]):
            continue
        word, handle, subclass, code = parts[:4]
        values[(key_of(handle), subclass, code)].append(
            (word, parts[4] if len(parts) == 5 else ""))
    return types, values, seed


def join_text_chunks(lines):
    """A long text is a run of 250-character chunks (3) and its end (1):
    where a writer cuts it is no part of its reading, so the run becomes the
    one text it is, a line "1 text"."""
    joined = []
    i = 0
    while i < len(lines):
        parts = lines[i].split(" ", 4)
        j = i
        chunks = []
        while j < len(lines):
            more = lines[j].split(" ", 4)
            if (len(more) < 4 or more[0] != parts[0] or more[1:3] != parts[1:3]
                    or not more[3].startswith("3[")):
                break
            chunks.append(more[4] if len(more) == 5 else "")
            j += 1
        end = lines[j].split(" ", 4) if chunks and j < len(lines) else []
        if len(end) >= 4 and end[1:3] == parts[1:3] and end[3].split("[")[0] == "1":
            text = "".join(chunks) + (end[4] if len(end) == 5 else "")
            joined.append(f"{end[0]} {end[1]} {end[2]} 1 {text}")
            i = j + 1
            continue
        joined.append(lines[i])
        i += 1
    return joined


def layout_name(name):
    """Release 12 names model and paper space "$MODEL_SPACE" and
    "$PAPER_SPACE"; ezdxf gives them the names of later releases."""
    upper = name.upper()
    if upper.startswith(("$MODEL_SPACE", "$PAPER_SPACE")):
        return "*" + name[1:]
    return name


def same_value(code, ours, peer, subclass=""):
    base = int(code.split("[", 1)[0])
    if ours == peer:
        return True
    # ezdxf writes the lines of a solid's modeler data without the spaces
    # that end them in the file.
    if subclass == "AcDbModelerGeometry" and ours.rstrip() == peer:
        return True
    # ezdxf writes a line feed of an MTEXT's contents as the paragraph code.
    if subclass == "AcDbMText" and base in (1, 3) and ours.replace("^J", "\\P") == peer:
        return True
    # Layers, linetypes and text styles are named without regard to case;
    # ours gives the record's name, ezdxf the file's.
    if base in (6, 7, 8):
        return ours.casefold() == peer.casefold()
    if base in (2, 3) and layout_name(ours).upper() == layout_name(peer).upper():
        return ours.upper().endswith("_SPACE")
    if is_text_code(base):
        return False
    try:
        a = [float(v) for v in ours.split()]
        b = [float(v) for v in peer.split()]
    except ValueError:
        return False
    # A point given in two numbers is one with z 0.
    width = max(len(a), len(b))
    a += [0.0] * (width - len(a))
    b += [0.0] * (width - len(b))
    return all(abs(x - y) <= TOLERANCE * max(1.0, abs(x), abs(y)) for x, y in zip(a, b))


def pair_single_runs(a, b):
    """A field one side types alone and the other as the only group of a run
    of its code (code[0] without a code[1]) is the same field: b's key
    becomes a's."""
    for handle, subclass, code in [k for k in a if "[" not in k[2] and k not in b]:
        first, second = (handle, subclass, code + "[0]"), (handle, subclass, code + "[1]")
        if first in b and second not in b and first not in a:
            b[(handle, subclass, code)] = b.pop(first)


def compare(ours_path, peer_path, out=sys.stdout):
    """Prints the report; returns the number of values both read that differ
    and the number that match."""
    peer_types, peer, seed = read_listing(peer_path)
    our_types, ours, _ = read_listing(ours_path, seed)
    pair_single_runs(ours, peer)
    pair_single_runs(peer, ours)
    stats = defaultdict(lambda: defaultdict(int))
    only = defaultdict(lambda: defaultdict(int))
    differing = []
    defaults = defaultdict(list)

    def type_of(handle):
        return our_types.get(handle) or peer_types.get(handle) or "?"

    for key in sorted(set(ours) | set(peer)):
        handle, subclass, code = key
        kind = type_of(handle)
        mine, theirs = ours.get(key, []), peer.get(key, [])
        for n in range(max(len(mine), len(theirs))):
            if n >= len(theirs):
                if handle in peer_types:
                    only[kind][("ours", subclass, code.split("[", 1)[0])] += 1
                continue
            if n >= len(mine):
                if handle in our_types:
                    only[kind][("ezdxf", subclass, code.split("[", 1)[0])] += 1
                continue
            (_, a), (word, b) = mine[n], theirs[n]
            if same_value(code, a, b, subclass):
                stats[kind]["matched" if word == "FIELD" else "matched defaults"] += 1
            elif word == "FIELD":
                stats[kind]["differ"] += 1
                differing.append(f"  {kind} {handle} {subclass} {code}: ours {a!r}, ezdxf {b!r}")
            else:
                stats[kind]["defaults differ"] += 1
                defaults[kind].append(f"{subclass} {code}: ours {a!r}, ezdxf's default {b!r}")
    for kind in sorted(set(stats) | set(only)):
        counts = ", ".join(f"{n} {what}" for what, n in sorted(stats[kind].items()))
        print(f"{kind}: {counts or 'nothing both list'}", file=out)
        for (side, subclass, code), n in sorted(only[kind].items()):
            print(f"    only {side}: {subclass} {code} ({n})", file=out)
        for line in sorted(set(defaults[kind]))[:10]:
            print(f"    default differs: {line}", file=out)
    lonely = defaultdict(int)
    for handle in set(our_types) ^ set(peer_types):
        side = "ours" if handle in our_types else "ezdxf"
        lonely[(side, our_types.get(handle) or peer_types.get(handle))] += 1
    for (side, kind), n in sorted(lonely.items()):
        print(f"objects only {side} has: {kind} ({n})", file=out)
    if differing:
        print(f"{len(differing)} values differ:", file=out)
        for line in differing:
            print(line, file=out)
    return len(differing), sum(counts["matched"] for counts in stats.values())


def check(folder, emulator, tool):
    listing = open(os.path.join(folder, "drawings.txt"), encoding="utf-8").read().splitlines()
    failed = 0
    for line in listing:
        drawing = line.split("\t")[0]
        if not drawing.lower().endswith(".dxf"):
            continue
        base = os.path.join(folder, os.path.basename(drawing))
        ours_path, peer_path = base + ".fields.kit.txt", base + ".fields.ezdxf.txt"
        run = run_tool([emulator, tool, "--fields", drawing], timeout=600)
        with open(ours_path, "wb") as out:
            out.write(run.stdout)
        with open(peer_path, "w", encoding="utf-8") as out:
            status = fields(drawing, out)
        print(f"== {drawing}")
        if run.returncode != 0 or status != 0:
            failed += 1
            said = run.stdout.decode("utf-8", "replace").splitlines()[:1]
            print(f"FAILED: kstdwg status {run.returncode} {said}, ezdxf status {status}")
            continue
        differ, matched = compare(ours_path, peer_path)
        if differ or not matched:
            failed += 1
            print(f"FAILED {drawing}: {differ} values differ, {matched} match")
    print(f"{len(listing) - failed} passed, {failed} failed")
    return 1 if failed or not listing else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "fields":
        return fields(argv[2])
    if len(argv) == 4 and argv[1] == "compare-fields":
        return 1 if compare(argv[2], argv[3])[0] else 0
    if len(argv) == 5 and argv[1] == "check":
        return check(argv[2], argv[3], argv[4])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
