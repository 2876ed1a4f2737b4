#!/usr/bin/python3
"""kstdwg on the DWG samples against kstdwg on the DXF of the same drawing.

  kstdwg_dwg_check.py SAMPLES WINE KSTDWG [DWG...]
      runs kstdwg FILE, --fields and --geometry on the DWG samples of
      releases 14 to 2018 (or on the samples named) and on the DXF of the
      same drawing and compares them:
      the listing lines, every object's typed fields (by handle) and every
      model-space entity's geometry (by handle), numbers within 1e-9
      relative. What the DWG files themselves hold otherwise than the DXF is
      listed below, each with why. Without the samples there is nothing to
      compare, and the check passes.
"""

import collections
import os
import re
import sys

from ezdxf.colors import aci2rgb
from kstdwg_listing import parse_fields, run_kstdwg, same_numbers

# Each DWG sample with the DXF of the same drawing it is compared with.
# Release 2004 has no DXF of its own, and is compared with release 2007's.
DWGS = {
    "sample_AC1015.dwg": "sample_AC1015_ascii.dxf",
    "sample_AC1014.dwg": "sample_AC1015_ascii.dxf",
    "sample_AC1018.dwg": "sample_AC1021_ascii.dxf",
    "sample_AC1021.dwg": "sample_AC1021_ascii.dxf",
    "sample_AC1027.dwg": "sample_AC1027_binary.dxf",
    "sample_AC1032.dwg": "sample_AC1032_ascii.dxf",
}

# The types whose DWG fields the kit reads so far. Objects of other types
# are read too (handle, owner, extended data and an entity's common data:
# their layer counts in the listing), but their own fields are not yet.
READ_TYPES = {
    "TEXT", "ATTRIB", "ATTDEF", "BLOCK", "ENDBLK", "SEQEND", "INSERT", "VERTEX", "POLYLINE",
    "ARC", "CIRCLE", "LINE", "POINT", "3DFACE", "SOLID", "TRACE", "ELLIPSE", "SPLINE", "RAY",
    "XLINE", "MTEXT", "LWPOLYLINE", "LEADER",
    "TABLE", "BLOCK_RECORD", "LAYER", "STYLE", "LTYPE", "VIEW", "UCS", "VPORT", "APPID",
    "DIMSTYLE", "DICTIONARY", "ACDBDICTIONARYWDFLT", "GROUP", "XRECORD", "ACDBPLACEHOLDER",
    "DICTIONARYVAR", "SCALE", "SORTENTSTABLE", "DIMENSION", "LAYOUT", "HATCH", "TOLERANCE", "MLINE", "MLINESTYLE", "VIEWPORT", "IMAGE", "WIPEOUT", "IMAGEDEF", "IMAGEDEF_REACTOR",
    "RASTERVARIABLES", "WIPEOUTVARIABLES", "SPATIAL_FILTER", "REGION", "3DSOLID", "BODY",
    "MESH", "MLEADERSTYLE", "MULTILEADER", "TABLESTYLE", "SHAPE", "ACAD_TABLE",
    "VISUALSTYLE", "MATERIAL", "DBCOLOR", "PDFDEFINITION", "ACDB_BLOCKREPRESENTATION_DATA",
    "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", "PLOTSETTINGS", "CELLSTYLEMAP",
}

# Types the sample of 2004 holds otherwise than 2007's DXF: its materials
# know none of the flags and fields of 2007.
R2004_TYPES_HELD_OTHERWISE = {"MATERIAL"}


def type_not_read_yet(dwg, kind):
    return release(dwg) == 1018 and kind in R2004_TYPES_HELD_OTHERWISE


# The DXF was saved after the DWGs, and that save renumbered or added some
# objects: objects whose handle only one file has are not the same object.
# What stays unmatched of each type, DWG count minus DXF count, is what the
# files hold differently: the DWGs keep the modeller's history of the solids
# (ACSH_*, ACAD_EVALUATION_GRAPH), the data tables under their class name
# DATATABLE (ACDBDATATABLE in the DXF), one application more, and the
# xrecords and dictionaries of the round-trip data the DXF save rewrote.
# The save of 2004 keeps what 2007 added as round-trip records (xrecords
# and their dictionaries), with applications, data tables and dictionary
# variables of its own; the DXF saves of 2007 on added dictionary variables
# and the cell style map of the table style.
UNMATCHED = {
    "sample_AC1015.dwg": {
        "XRECORD": 6, "DICTIONARY": 5, "APPID": 1, "DATATABLE": 2, "ACDBDATATABLE": -2,
        "ACSH_HISTORY_CLASS": 2, "ACAD_EVALUATION_GRAPH": 2, "ACSH_EXTRUSION_CLASS": 1,
        "ACSH_BOX_CLASS": 1,
    },
    "sample_AC1018.dwg": {
        "APPID": 6, "DICTIONARY": 8, "XRECORD": 71, "DATATABLE": 2, "DICTIONARYVAR": 2,
    },
    "sample_AC1021.dwg": {"APPID": 1, "DICTIONARY": -1},
    "sample_AC1027.dwg": {"DICTIONARYVAR": -5, "CELLSTYLEMAP": -1},
    "sample_AC1032.dwg": {"CELLSTYLEMAP": -1},
}

# Objects whose fields the DWG holds otherwise, by handle, with why.
OBJECTS_HELD_OTHERWISE = {
    "sample_AC1015.dwg": {
        # The application table counts the application the DXF lacks.
        "9": "one application more",
        # The DWG keeps its round-trip record (ACAD_XREC_ROUNDTRIP) here.
        "303": "an entry more",
        # The round-trip record names the file saved and the save's id.
        "D09": "the file's own name and id",
        # The DXF closes the wipeout's boundary with its first point again.
        "44D": "the boundary not closed",
        # Release 2000 keeps a colour index where these multileaders' text
        # masks have a true colour (200,200,200), which the DXF gives.
        "B22": "the mask's true colour as an index",
        "B23": "the mask's true colour as an index",
        "B24": "the mask's true colour as an index",
    },
    "sample_AC1014.dwg": {
        "9": "three applications more",
        # Release 14 names the arrow block by its name, not by handle.
        "C88": "DIMBLK as a name",
        "D09": "the file's own name and id",
        # The plot style names of release 2000, which release 14 keeps
        # without the entry's name.
        "E": "the plot style dictionary's entry unnamed",
        "44D": "the boundary not closed",
        "B22": "the mask's true colour as an index",
        "B23": "the mask's true colour as an index",
        "B24": "the mask's true colour as an index",
    },
}
# The same for the samples of 2004 on: the round-trip record, the wipeout,
# the dictionaries whose entries the DXF save added or dropped, and the
# spline the DWG keeps by its fit points.
for name, held in {
    "sample_AC1018.dwg": {"9": "six applications more"},
    "sample_AC1021.dwg": {
        "9": "one application more",
        # The layout's thumbnail, which the DXF save dropped.
        "194": "an entry more",
    },
    "sample_AC1027.dwg": {
        # The DXF save added five dictionary variables and the table
        # style's cell style map.
        "66": "five entries fewer",
        "104": "an entry fewer",
        "434": "a spline by its fit points",
    },
    "sample_AC1032.dwg": {"104": "an entry fewer", "434": "a spline by its fit points"},
}.items():
    OBJECTS_HELD_OTHERWISE[name] = {
        **held, "D09": "the file's own name and id", "44D": "the boundary not closed"}

# Entities drawn otherwise, by handle, with why.
GEOMETRY_HELD_OTHERWISE = {
    # The R14 save made this dimension's block anew (its entities have
    # handles of their own there), its text otherwise placed.
    "sample_AC1014.dwg": {"527": "its block made anew"},
    # The DWG keeps this spline of 2013 by its two fit points and end
    # tangents, the DXF by the control points and knots AutoCAD computed
    # from them; the kit's curve through the fit points is another than
    # AutoCAD's (same ends, length 13.6 against 15.2).
    "sample_AC1027.dwg": {"434": "a spline by its fit points"},
    "sample_AC1032.dwg": {"434": "a spline by its fit points"},
}

# A true colour's index: the DWG holds the red, green and blue alone (the
# index of a full colour is 0), and a DXF file gives beside them the index
# its writer took for the nearest, which is AutoCAD's own pick where the
# colour is none of the index colours (the kit takes the nearest by
# distance). Each index code with the code of its true colour.
TRUE_COLOR_OF_INDEX = {"62": "420", "63": "421"}
# Fields of true colours whose class keeps the index alone: the dimension
# style's text fill (70), dimension line (176) and extension line (177)
# colours.
TRUE_COLOR_INDEX_FIELDS = {"994": {"70", "176", "177"}}
# The layers in a true colour, whose index the listing gives.
TRUE_COLOR_LAYERS = {"color_125_33_79"}

# Release 2004 against the DXF of 2007: its dictionaries hold the round-trip
# records (ACAD_XREC_ROUNDTRIP) of what 2007 added, and the fields newer than
# 2004 it has not at all (the listing leaves them out). Its solids' and
# regions' modeller data is of the modeller's version of 2004 (20800, whose
# vertices have a field fewer than 21200's).
R2004_HELD_OTHERWISE = {"DICTIONARY", "REGION", "3DSOLID", "BODY"}

# Hatches one of whose pattern lines ends on the boundary: the DXF's
# numbers, rounded to 16 digits, cut it into one piece less or more than the
# DWG's exact ones; their length and box agree.
SEGMENT_COUNT_EITHER_WAY = {"BC0", "BC4"}

# Release 14 knows no hard owner flag (its entries are 350 where the DXF
# gives 360), and its save adds round-trip records (ACAD_XREC_ROUNDTRIP,
# ACDBHEADERROUNDTRIPXREC, AUXHDRRNDTRIPDATA, ACAD_LAYOUTSELFREF) to the
# dictionaries: their entries differ from the DXF's.
# It keeps the dictionary variables' values in upper case, too, and the
# solids' and regions' modeller data in the older SAT version of its own.
R14_HELD_OTHERWISE = {"DICTIONARY", "DICTIONARYVAR", "REGION", "3DSOLID", "BODY"}

# The second line of a solid's SAT data names the modeller and the date of
# the save that wrote it: the DXF's save is another than the DWG's.
SAT_SAVE_LINE = ("AcDbModelerGeometry", "1[1]")

# Fields that name a record: the DWG names the record by handle, the DXF by
# a text of its own ("STANDARD" for the style "Standard").
NAME_FIELDS = {"6", "7", "8"}

# Fields a DWG cannot hold: the release 2013 bits of a spline's flags that
# AutoCAD writes into the DXF (1024 and 128 of group 70).
SPLINE_DXF_ONLY_BITS = 1024 | 128


def run(emulator, tool, option, path):
    return run_kstdwg(emulator, tool, ([option] if option else []) + [path])


def r14_name(name):
    """A name as release 14 stores it: upper case, and characters R14 names
    may not hold as underscores ("0 @ 1" is "0___1")."""
    return re.sub(r"[^A-Z0-9_$\-*]", "_", name.upper())


def is_name(kind, subclass, code):
    if code in NAME_FIELDS:
        return True
    # A material's name, which release 14 keeps as it keeps names.
    if kind == "MATERIAL" and code == "1":
        return True
    # The records' own names and the block a reference names.
    return code in ("2", "3") and (subclass.endswith("TableRecord") or subclass in (
        "AcDbBlockBegin", "AcDbBlockReference", "AcDbDimension", "AcDbFcf"))


# The red, green and blue of the index colours, as a DXF file's 420 gives
# them.
INDEX_COLORS = {r << 16 | g << 8 | b for r, g, b in (aci2rgb(i) for i in range(1, 256))}


def index_of_true_color(key, fields):
    """Whether key is the index of a colour the DWG gives as a true colour
    that no index colour is."""
    code, _, suffix = key[1].partition("[")
    rgb_code = TRUE_COLOR_OF_INDEX.get(code)
    if rgb_code is None:
        return False
    rgb = fields.get((key[0], rgb_code + ("[" + suffix if suffix else "")))
    return rgb is not None and rgb != "-1" and int(rgb) not in INDEX_COLORS


def release(dwg):
    """The AC number of a sample's name (1018 for sample_AC1018.dwg)."""
    return int(re.search(r"AC(\d{4})", dwg).group(1))


def renumbered(va, vb, dtypes, wtypes):
    """A reference to an object the DXF save renumbered: each file's handle
    names an object of the same type that the other file has under another
    handle."""
    return (va in dtypes and va not in wtypes and vb in wtypes and vb not in dtypes
            and dtypes[va] == wtypes[vb])


def compare_fields(dwg, dxf_lines, dwg_lines, failures):
    r14 = "AC1014" in dwg
    r2004 = release(dwg) == 1018
    dtypes, dfields = parse_fields(dxf_lines)
    wtypes, wfields = parse_fields(dwg_lines)
    unmatched = collections.Counter(wtypes[h] for h in wtypes if h not in dtypes)
    unmatched.subtract(dtypes[h] for h in dtypes if h not in wtypes)
    unmatched = {k: v for k, v in unmatched.items() if v}
    if not r14 and unmatched != UNMATCHED.get(dwg, {}):
        failures.append(f"{dwg}: unmatched objects by type {unmatched}")
    for handle, kind in dtypes.items():
        if handle not in wtypes or kind not in READ_TYPES:
            continue
        if handle in OBJECTS_HELD_OTHERWISE.get(dwg, {}) or (r14 and kind in R14_HELD_OTHERWISE):
            continue
        if (r2004 and kind in R2004_HELD_OTHERWISE) or type_not_read_yet(dwg, kind):
            continue
        if wtypes[handle] != kind:
            failures.append(f"{dwg}: {handle} is {wtypes[handle]}, the DXF's {kind}")
            continue
        a, b = dfields[handle], wfields[handle]
        for key in sorted(set(a) | set(b)):
            va, vb = a.get(key), b.get(key)
            if vb is None and (r14 or r2004):
                continue  # a field newer than the release, which the listing leaves out
            if index_of_true_color(key, b) or key[1] in TRUE_COLOR_INDEX_FIELDS.get(handle, ()):
                continue
            if va is None or vb is None:
                failures.append(f"{dwg}: {handle} {kind} {key}: DXF {va!r}, DWG {vb!r}")
                continue
            if is_name(kind, key[0], re.sub(r"\[.*", "", key[1])):
                va, vb = (r14_name(va), r14_name(vb)) if r14 else (va.upper(), vb.upper())
            if renumbered(va, vb, dtypes, wtypes) or key == SAT_SAVE_LINE:
                continue
            if kind == "SPLINE" and key == ("AcDbSpline", "70"):
                va = str(int(va) & ~SPLINE_DXF_ONLY_BITS)
            if not same_numbers(va, vb):
                failures.append(f"{dwg}: {handle} {kind} {key}: DXF {va!r}, DWG {vb!r}")


def compare_listing(dwg, dxf_lines, dwg_lines, failures):
    r14 = "AC1014" in dwg

    def norm(lines):
        out = []
        for line in lines:
            if line.startswith("HEADER $ACADVER"):
                continue  # each file gives its own release
            words = line.split(" ")
            if (release(dwg) >= 1018 and words[0] == "LAYER" and len(words) > 2
                    and words[1] in TRUE_COLOR_LAYERS):
                line = " ".join(words[:2] + words[3:])  # its index: see TRUE_COLOR_OF_INDEX
            if r14:
                words = line.split(" ")
                # The layer's or block's name is the second word, an
                # entity's layer the third.
                at = 2 if words[0] == "ENTITY" else 1
                if len(words) > at:
                    # A name may hold spaces: all between the kind and the
                    # numbers at the end.
                    tail = 1 if words[0] in ("BLOCK", "ENTITY") else 4
                    name = " ".join(words[at:len(words) - tail])
                    words = words[:at] + [r14_name(name)] + words[len(words) - tail:]
                line = " ".join(words)
            out.append(line)
        return sorted(out)

    a, b = norm(dxf_lines), norm(dwg_lines)
    if a != b:
        missing = [l for l in a if l not in b][:10]
        extra = [l for l in b if l not in a][:10]
        failures.append(f"{dwg}: listing differs; DXF only {missing}, DWG only {extra}")


def compare_geometry(dwg, dxf_lines, dwg_lines, dxf_types, failures):
    def by_handle(lines):
        return {l.split(" ")[1]: l for l in lines if l.startswith("GEOM ")}

    a, b = by_handle(dxf_lines), by_handle(dwg_lines)
    for handle, line in a.items():
        if line.split(" ")[2] not in READ_TYPES or handle in GEOMETRY_HELD_OTHERWISE.get(dwg, {}):
            continue
        if handle not in b:
            if handle in dxf_types:
                failures.append(f"{dwg}: no geometry for {line}")
            continue
        ours = b[handle]
        if handle in SEGMENT_COUNT_EITHER_WAY:
            wa, wb = line.split(" "), ours.split(" ")
            if abs(int(wa[3]) - int(wb[3])) <= 1:
                wb[3] = wa[3]
                ours = " ".join(wb)
        if not same_numbers(line, ours):
            failures.append(f"{dwg}: geometry {ours!r}, DXF {line!r}")


def main():
    samples, emulator, tool = sys.argv[1:4]
    named = sys.argv[4:]
    pairs = {n: DWGS[n] for n in named} if named else DWGS
    if not samples or not all(os.path.isfile(os.path.join(samples, f))
                              for f in list(pairs) + list(pairs.values())):
        print("no samples: nothing to compare")
        return 0
    failures = []
    dxf_outs = {}
    for name, dxf_name in pairs.items():
        if dxf_name not in dxf_outs:
            dxf = os.path.join(samples, dxf_name)
            dxf_outs[dxf_name] = {opt: run(emulator, tool, opt, dxf)
                                  for opt in ("", "--fields", "--geometry")}
        dxf_out = dxf_outs[dxf_name]
        dxf_types, _ = parse_fields(dxf_out["--fields"])
        path = os.path.join(samples, name)
        out = {opt: run(emulator, tool, opt, path) for opt in ("", "--fields", "--geometry")}
        compare_listing(name, dxf_out[""], out[""], failures)
        compare_fields(name, dxf_out["--fields"], out["--fields"], failures)
        compare_geometry(name, dxf_out["--geometry"], out["--geometry"], dxf_types, failures)
    for f in failures[:60]:
        print(f)
    print(f"{len(pairs) - len({f.split(':')[0] for f in failures})} passed, "
          f"{len({f.split(':')[0] for f in failures})} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
