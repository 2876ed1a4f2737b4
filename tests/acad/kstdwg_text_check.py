#!/usr/bin/python3
"""kstdwg --geometry's texts against the boxes ezdxf's drawing frontend
estimates for them (its own font measure of the same strings).

  kstdwg_text_check.py FIXTURES WINE KSTDWG
      for every drawing of FIXTURES/drawings.txt, the GEOM lines of TEXT,
      MTEXT and TOLERANCE that kstdwg prints are matched by handle with the
      peer's text lines (ezdxf_geometry_peer.py, marked "text"). A box
      agrees when it meets the peer's and their centres lie within half the
      peer box's larger side: the fonts differ (ezdxf estimates with its
      own metrics, the kit draws the fonts or their TrueType stand-in), so
      where the text lies can agree, its exact size cannot. Exit
      status 1 when fewer than 95 % of the peer's texts agree over all
      drawings, or when kstdwg leaves out a text the peer draws.
"""

import os
import subprocess
import sys

from wine_tool import run_tool

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(HERE, "ezdxf_geometry_peer.py")
TYPES = {"TEXT", "MTEXT", "TOLERANCE"}
THRESHOLD = 0.95


def boxes(text, marked):
    found = {}
    for line in text.replace("\r", "").splitlines():
        fields = line.split()
        if len(fields) < 9 or fields[0] != "GEOM" or fields[2] not in TYPES:
            continue
        if marked and "text" not in fields[9:]:
            continue
        try:
            box = [float(v) for v in fields[5:9]]
        except ValueError:
            continue
        if all(v == v for v in box):  # no nan
            found[fields[1]] = (fields[2], box)
    return found


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    folder, emulator, tool = argv[1:]
    listing = open(os.path.join(folder, "drawings.txt"), encoding="utf-8").read().splitlines()
    agreed = compared = missing = 0
    for line in listing:
        drawing = line.split("\t")[0]
        ours = run_tool([emulator, tool, "--geometry", drawing], timeout=300)
        peer = subprocess.run(["/usr/bin/python3", PEER, "geometry", drawing],
                              capture_output=True, timeout=600)
        if ours.returncode != 0 or peer.returncode != 0:
            print(f"FAILED {drawing}: status {ours.returncode} and {peer.returncode}")
            return 1
        mine = boxes(ours.stdout.decode("utf-8", "replace"), False)
        theirs = boxes(peer.stdout.decode("utf-8", "replace"), True)
        for handle, (kind, box) in sorted(theirs.items()):
            compared += 1
            if handle not in mine:
                missing += 1
                print(f"MISSING {drawing} {kind} {handle}")
                continue
            ours_box = mine[handle][1]
            allowed = max(box[2] - box[0], box[3] - box[1]) / 2
            off = ((ours_box[0] + ours_box[2] - box[0] - box[2]) ** 2 +
                   (ours_box[1] + ours_box[3] - box[1] - box[3]) ** 2) ** 0.5 / 2
            meets = ours_box[0] <= box[2] and box[0] <= ours_box[2] and \
                ours_box[1] <= box[3] and box[1] <= ours_box[3]
            if meets and off <= allowed:
                agreed += 1
            else:
                print(f"BOX {os.path.basename(drawing)} {kind} {handle}: ours {ours_box}, "
                      f"the peer's {box}, centres {off:.4g} apart (allowed {allowed:.4g})")
    fraction = agreed / compared if compared else 0.0
    print(f"{agreed} of {compared} texts agree ({100 * fraction:.1f} %), {missing} missing")
    return 0 if compared and fraction >= THRESHOLD and not missing else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
