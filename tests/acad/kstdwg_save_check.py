#!/usr/bin/python3
"""DWG samples saved by the kit and read back, against the samples read.

  kstdwg_save_check.py SAMPLES WINE KSTDWG [SAMPLE:VERSION...]
      writes each sample with kstdwg --save-as in its own release (and
      sample_AC1015.dwg also in R13, R14 and R2004), reads the file written
      with kstdwg, --fields and --geometry and compares that with the same
      of the sample: every object's typed fields and every model-space
      entity's geometry by handle, numbers within 1e-9 relative, the layers
      and header lines of the listing, and its entity and block counts.
      Objects the save left out (a type without a writer yet, each logged by
      kstdwg) are listed, by type, and not compared; the counts that
      include them are compared only once none is left out. A save into the
      release the sample was read in leaves out nothing: what has no writer
      is written back as it was read. Without the
      samples there is nothing to compare, and the check passes.
"""

import collections
import os
import re
import shutil
import sys
import tempfile

from kstdwg_listing import parse_fields, run_kstdwg, same_numbers

SAVES = [
    ("sample_AC1015.dwg", "AC1015"),
    ("sample_AC1015.dwg", "AC1012"),
    ("sample_AC1015.dwg", "AC1014"),
    ("sample_AC1015.dwg", "AC1018"),
    ("sample_AC1014.dwg", "AC1014"),
    ("sample_AC1018.dwg", "AC1018"),
    # Newer than the kit writes: stored in R2004, as the program stores them.
    ("sample_AC1021.dwg", "AC1018"),
    ("sample_AC1032.dwg", "AC1018"),
]

# Entities that draw a block's entities: while some entities are left out,
# what they draw is compared only once none is.
BLOCK_DRAWERS = {"INSERT", "DIMENSION", "ACAD_TABLE", "MINSERT"}

LEFT_OUT = re.compile(r"DWG object ([0-9A-F]+) (\S+) not written: (.*)")

# A release written other than the sample's has fields of its own: the
# listing gives an older release's without the fields it has no place for
# (a line weight, a layer's plot flag), and a newer one's with fields the
# older file did not hold, at their defaults. Releases 13 and 14 know no hard owner
# flag: a dictionary's entries (360 in R2000) are 350 there.


def release_of(name):
    return re.search(r"AC10\d\d", name).group(0)


def carried_otherwise(key, va, vb, source, version):
    """A field an older release holds in another form, or not at all, that
    the save must not be blamed for: a shape's modeller data, kept in the
    data storage from 2013 and in the entity before; 2007's text fill colour
    of a dimension style, whose code 70 the style's flags share; the flags of
    a linetype's dash, three bits before 2013; and a vector one side leaves
    out at its default and the other gives as zero."""
    if key[0] == "AcDbModelerGeometry" and version < "AC1027" <= source:
        return True
    if key == ("AcDbDimStyleTableRecord", "70") and version < "AC1021" <= source:
        return True
    if (key[0] == "AcDbLinetypeTableRecord" and key[1].startswith("74[") and
            version < "AC1027" <= source and va is not None and vb is not None):
        return int(va) & 7 == int(vb)
    given = va if vb is None else vb if va is None else None
    return given is not None and all(w in ("0", "-0") for w in given.split(" "))


def field_lines(lines, handle):
    prefix = f"FIELD {handle} "
    return [line for line in lines if line.startswith(prefix)]


def entry_code(key):
    return (key[0], re.sub(r"^360", "350", key[1])) if key[0] == "AcDbDictionary" else key


def compare(name, version, read, saved, left_out, failures):
    which = f"{name} as {version}"
    rtypes, rfields = parse_fields(read["--fields"])
    stypes, sfields = parse_fields(saved["--fields"])
    source = release_of(name)
    older, newer = version < source, version > source
    for handle, kind in rtypes.items():
        if handle in left_out:
            continue
        if handle not in stypes:
            failures.append(f"{which}: {handle} {kind} lost without a word")
            continue
        if stypes[handle] != kind:
            failures.append(f"{which}: {handle} is {stypes[handle]}, read {kind}")
            continue
        if kind == "MATERIAL" and older and version < "AC1021" <= source:
            # Release 2007's maps and fields follow the older ones and
            # repeat their codes: the older release holds the fields before
            # them, in their order.
            ra, sb = field_lines(read["--fields"], handle), field_lines(saved["--fields"], handle)
            if len(sb) > len(ra) or not all(same_numbers(x, y) for x, y in zip(ra, sb)):
                failures.append(f"{which}: {handle} {kind}: the saved fields are not the first "
                                f"of those read")
            continue
        a, b = rfields[handle], sfields[handle]
        if version < "AC1015" <= source:
            a = {entry_code(k): v for k, v in a.items()}
            b = {entry_code(k): v for k, v in b.items()}
        for key in sorted(set(a) | set(b)):
            va, vb = a.get(key), b.get(key)
            if (older and vb is None) or (newer and va is None):
                continue
            if (va != vb and older and
                    carried_otherwise(key, va, vb, source, version)):
                continue
            if va is None or vb is None or not same_numbers(va, vb):
                failures.append(f"{which}: {handle} {kind} {key}: read {va!r}, saved {vb!r}")
    for handle in stypes:
        if handle not in rtypes:
            failures.append(f"{which}: {handle} {stypes[handle]} saved, never read")

    def by_handle(lines):
        return {l.split(" ")[1]: l for l in lines if l.startswith("GEOM ")}

    ga, gb = by_handle(read["--geometry"]), by_handle(saved["--geometry"])
    for handle, line in ga.items():
        if handle in left_out or (left_out and line.split(" ")[2] in BLOCK_DRAWERS):
            continue
        # Before 2010 a multileader's text is attached at its side only: one
        # attached above or below (271 1) gains its landing.
        if (older and version < "AC1024" <= source and
                rfields.get(handle, {}).get(("AcDbMLeader", "271")) == "1"):
            continue
        if handle not in gb:
            failures.append(f"{which}: no geometry for {line}")
        elif not same_numbers(line, gb[handle]):
            failures.append(f"{which}: geometry {gb[handle]!r}, read {line!r}")

    def listing(lines, counts):
        # The reader's log of what it skipped is the file's, not the save's.
        return sorted(l for l in lines if not l.startswith(("HEADER $ACADVER", "DWG object ",
                                                           "DWG objects ")) and
                      (counts or not l.startswith(("ENTITY ", "BLOCK "))))

    counts = not left_out
    la, lb = listing(read[""], counts), listing(saved[""], counts)
    if la != lb:
        failures.append(f"{which}: listing differs; read only "
                        f"{[l for l in la if l not in lb][:8]}, saved only "
                        f"{[l for l in lb if l not in la][:8]}")


def main():
    samples, emulator, tool = sys.argv[1:4]
    saves = [tuple(a.split(":")) for a in sys.argv[4:]] or SAVES
    if not samples or not all(os.path.isfile(os.path.join(samples, n)) for n, _ in saves):
        print("no samples: nothing to compare")
        return 0
    failures = []
    scratch = tempfile.mkdtemp(prefix="kstdwg-save-")
    try:
        reads = {}
        for name, version in saves:
            path = os.path.join(samples, name)
            if name not in reads:
                reads[name] = {o: run_kstdwg(emulator, tool, ([o] if o else []) + [path])
                               for o in ("", "--fields", "--geometry")}
            out = os.path.join(scratch, f"{version}_{name}")
            log = run_kstdwg(emulator, tool, ["--save-as", version, path, out])
            left_out = {}
            for line in log:
                if m := LEFT_OUT.match(line):
                    left_out[m.group(1)] = (m.group(2), m.group(3))
            saved = {o: run_kstdwg(emulator, tool, ([o] if o else []) + [out])
                     for o in ("", "--fields", "--geometry")}
            compare(name, version, reads[name], saved, left_out, failures)
            if left_out and version == release_of(name):
                failures.append(f"{name} as {version}: {len(left_out)} objects left out of a "
                                f"save into the release they were read in, such as "
                                f"{sorted(left_out.items())[:3]}")
            by_type = collections.Counter(kind for kind, _ in left_out.values())
            print(f"{name} as {version}: {log[-1] if log else ''}; left out by type "
                  f"{dict(sorted(by_type.items()))}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    by_save = collections.defaultdict(list)
    for f in failures:
        by_save[f.split(":")[0]].append(f)
    for save, listed in by_save.items():
        for f in listed[:int(os.environ.get("KST_SAVE_CHECK_SHOWN", "20"))]:
            print(f)
        if len(listed) > 20:
            print(f"{save}: ... {len(listed) - 20} more")
    failed = set(by_save)
    print(f"{len(saves) - len(failed)} passed, {len(failed)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
