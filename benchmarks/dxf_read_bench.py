#!/usr/bin/python3
"""Reads a large generated DXF file (50 MB or more) with the kit and with
ezdxf in the same run and prints both speeds and their ratio. (scripts/bench
runs dxfread_bench.exe alone, on a file the kit writes, against the goal.)

  benchmarks/dxf_read_bench.py BUILD_DIR

The file is generated once with ezdxf into BUILD_DIR/benchmarks/large.dxf.
The kit runs under Wine (WINEPREFIX as scripts/common.sh sets it).
"""

import os
import subprocess
import sys
import time

import ezdxf


def generate(path, megabytes=55):
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    for name, color in (("Walls", 1), ("Doors", 3), ("Furniture", 5)):
        doc.layers.add(name, color=color)
    block = doc.blocks.new("CHAIR")
    block.add_circle((0, 0), 0.5)
    block.add_attdef("PART", (0, -1))
    i = 0
    batch = 20000
    while True:
        for _ in range(batch):
            x, y = (i % 1000) * 1.5, (i // 1000) * 1.5
            msp.add_line((x, y), (x + 1, y + 1), dxfattribs={"layer": "Walls"})
            msp.add_circle((x, y), 0.4, dxfattribs={"layer": "Doors"})
            msp.add_lwpolyline([(x, y), (x + 1, y), (x + 1, y + 1)], dxfattribs={"layer": "Walls"})
            msp.add_text(f"Item {i}", dxfattribs={"height": 0.2}).set_placement((x, y))
            msp.add_blockref("CHAIR", (x, y), dxfattribs={"layer": "Furniture"}) \
                .add_auto_attribs({"PART": f"P{i}"})
            i += 1
        doc.saveas(path)
        size = os.path.getsize(path)
        if size >= megabytes * 1024 * 1024:
            return
        # The rest in one more step, from the size of what is there.
        batch = int(i * (megabytes * 1024 * 1024 - size) / size) + 1000


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = argv[1]
    path = os.path.join(build, "benchmarks", "large.dxf")
    if not os.path.exists(path) or os.path.getsize(path) < 50 * 1024 * 1024:
        generate(path)
    size = os.path.getsize(path) / (1024 * 1024)
    start = time.perf_counter()
    ezdxf.readfile(path)
    ezdxf_seconds = time.perf_counter() - start
    wine = os.environ.get("KST_WINE", "/usr/lib/wine/wine64")
    run = subprocess.run([wine, os.path.join(build, "benchmarks", "dxfread_bench.exe"), path],
                         capture_output=True, text=True, timeout=1200)
    print(run.stdout.strip())
    kit = [l for l in run.stdout.splitlines() if l.startswith("kit MB/s ")]
    print(f"ezdxf seconds {ezdxf_seconds:.3f}\nezdxf MB/s {size / ezdxf_seconds:.1f}")
    if kit:
        kit_speed = float(kit[0].split()[-1])
        print(f"kit / ezdxf {kit_speed / (size / ezdxf_seconds):.1f}x")
    return run.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv))
