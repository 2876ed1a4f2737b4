#!/usr/bin/python3
"""kstdwg --geometry against ezdxf's drawing frontend, entity by entity.

  kstdwg_geometry_check.py FIXTURES WINE KSTDWG
      for every drawing of FIXTURES/drawings.txt (the fixtures and the
      samples), the GEOM lines kstdwg prints and those of the geometry peer
      (ezdxf_geometry_peer.py), both kept to the types in DRAWN_TYPES, are
      compared by the peer's compare-geometry (boxes within 0.5 % of the
      drawing's extents for 95 % of the entities the peer draws). A drawing
      with none of those types drawn by the peer is passed over.
"""

import os
import subprocess
import sys
import tempfile

from wine_tool import run_tool

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(HERE, "ezdxf_geometry_peer.py")

# The types whose drawing the kit has; the others draw nothing yet.
DRAWN_TYPES = {
    "LINE", "POINT", "CIRCLE", "ARC", "ELLIPSE", "SPLINE", "LWPOLYLINE", "POLYLINE", "SOLID",
    "TRACE", "3DFACE", "RAY", "XLINE",
    "INSERT", "DIMENSION", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "ACAD_TABLE", "VIEWPORT",
    "IMAGE", "WIPEOUT", "ACAD_PROXY_ENTITY",
    "HATCH", "MPOLYGON", "MLINE", "LEADER", "MULTILEADER", "MESH",
}


def geom_lines(text):
    lines = []
    for line in text.replace("\r", "").splitlines():
        fields = line.split()
        if len(fields) >= 3 and fields[0] == "GEOM" and fields[2] in DRAWN_TYPES:
            lines.append(line)
    return lines


def check(drawing, emulator, tool, folder):
    ours = run_tool([emulator, tool, "--geometry", drawing], timeout=300)
    if ours.returncode != 0:
        return f"kstdwg status {ours.returncode}: {ours.stdout[:200]!r}"
    peer = subprocess.run(["/usr/bin/python3", PEER, "geometry", drawing], capture_output=True,
                          timeout=600)
    if peer.returncode != 0:
        return f"peer status {peer.returncode}: {peer.stdout[:200]!r}"
    peer_lines = geom_lines(peer.stdout.decode("utf-8", "replace"))
    if not any("unbounded" not in l.split()[9:] for l in peer_lines):
        return None
    paths = []
    for lines in (geom_lines(ours.stdout.decode("utf-8", "replace")), peer_lines):
        handle, path = tempfile.mkstemp(suffix=".txt", dir=folder)
        with os.fdopen(handle, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        paths.append(path)
    try:
        compared = subprocess.run(["/usr/bin/python3", PEER, "compare-geometry"] + paths,
                                  capture_output=True, timeout=300)
    finally:
        for path in paths:
            os.remove(path)
    report = compared.stdout.decode("utf-8", "replace")
    print(f"{drawing}: {report.splitlines()[-1] if report else '(nothing)'}")
    return None if compared.returncode == 0 else report


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder, emulator, tool = argv[1:]
    listing = open(os.path.join(folder, "drawings.txt"), encoding="utf-8").read().splitlines()
    failed = passed = 0
    for line in listing:
        drawing = line.split("\t")[0]
        problem = check(drawing, emulator, tool, folder)
        if problem:
            failed += 1
            print(f"FAILED {drawing}\n{problem}")
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
