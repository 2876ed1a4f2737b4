#!/usr/bin/python3
"""The plan's picture of a drawing against ezdxf's own rendering of it.

  plan_picture_ezdxf.py OUT_FOLDER KSTDWG... -- DRAWING_OR_FOLDER...

For each DXF drawing (a folder stands for the DXF drawings in it), ezdxf's drawing frontend (ezdxf.addons.drawing with
matplotlib) and `kstdwg --picture` draw the drawing's model space over the
same world window (the extents ezdxf measures, 5 % margin) into pictures of
the same size. A pixel is drawn when it is not the white background. Each
side's drawn pixels agree when a drawn pixel of the other side lies within
2 pixels; at least 90 % of each side's drawn pixels must agree. The two
pictures and a line per drawing are left in OUT_FOLDER.

Exit status 1 when a drawing's pictures disagree or one cannot be made.
"""

import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import ezdxf  # noqa: E402
from ezdxf import bbox  # noqa: E402
from ezdxf.addons.drawing.config import Configuration, LinePolicy  # noqa: E402
from ezdxf.addons.drawing.frontend import Frontend  # noqa: E402
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "acad"))
from wine_tool import run_tool  # noqa: E402
from ezdxf.addons.drawing.properties import LayoutProperties, RenderContext  # noqa: E402

WIDTH = 800
TOLERANCE = 2
THRESHOLD = 0.90
DPI = 100


def window_of(doc):
    box = bbox.extents(doc.modelspace())
    xmin, ymin = box.extmin.x, box.extmin.y
    xmax, ymax = box.extmax.x, box.extmax.y
    margin = 0.05 * max(xmax - xmin, ymax - ymin)
    xmin, ymin, xmax, ymax = xmin - margin, ymin - margin, xmax + margin, ymax + margin
    height = max(1, round(WIDTH * (ymax - ymin) / (xmax - xmin)))
    # The window's height follows the picture's rounded height, so that a
    # unit is the same number of pixels across and up.
    ymax = ymin + (xmax - xmin) * height / WIDTH
    return xmin, ymin, xmax, ymax, height


def ezdxf_picture(doc, window, path):
    xmin, ymin, xmax, ymax, height = window
    fig = plt.figure(figsize=(WIDTH / DPI, height / DPI), dpi=DPI)
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    ctx = RenderContext(doc)
    # The plan's white paper: colour 7 draws black on it.
    properties = LayoutProperties.from_layout(doc.modelspace())
    properties.set_colors("#ffffff")
    ctx.set_current_layout(doc.modelspace())
    ctx.current_layout_properties = properties
    backend = MatplotlibBackend(ax, adjust_figure=False)
    config = Configuration.defaults().with_changes(line_policy=LinePolicy.SOLID,
                                                   min_lineweight=0.1)
    Frontend(ctx, backend, config=config).draw_layout(
        doc.modelspace(), finalize=False, layout_properties=properties)
    ax.set_xlim(xmin, xmax)
    ax.set_ylim(ymin, ymax)
    fig.savefig(path, dpi=DPI, facecolor="white")
    plt.close(fig)
    image = plt.imread(path)
    rows = []
    for row in image:
        rows.append([bool(min(p[0], p[1], p[2]) < 0.9) for p in row])
    return rows


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4] if len(parts) > 4 else b""
    pixels = data[len(data) - width * height * 3:]
    rows = []
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        rows.append([min(row[3 * x], row[3 * x + 1], row[3 * x + 2]) < 230 for x in range(width)])
    return rows


def near_mask(rows):
    """The drawn pixels grown by the tolerance in every direction."""
    height, width = len(rows), len(rows[0])
    grown = [[False] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if not rows[y][x]:
                continue
            for dy in range(-TOLERANCE, TOLERANCE + 1):
                yy = y + dy
                if 0 <= yy < height:
                    line = grown[yy]
                    for xx in range(max(0, x - TOLERANCE), min(width, x + TOLERANCE + 1)):
                        line[xx] = True
    return grown


def agreement(rows, other_near):
    drawn = agreed = 0
    for row, near in zip(rows, other_near):
        for pixel, close in zip(row, near):
            if pixel:
                drawn += 1
                agreed += close
    return drawn, agreed


def compare(drawing, out, kstdwg):
    doc = ezdxf.readfile(drawing)
    window = window_of(doc)
    xmin, ymin, xmax, ymax, height = window
    stem = os.path.splitext(os.path.basename(drawing))[0]
    peer_path = os.path.join(out, stem + "-ezdxf.png")
    ours_path = os.path.join(out, stem + "-plan.ppm")
    peer = ezdxf_picture(doc, window, peer_path)
    run = run_tool(kstdwg + ["--picture", drawing, ours_path, str(WIDTH), str(height),
                             repr(xmin), repr(ymin), repr(xmax), repr(ymax)], timeout=600)
    if run.returncode != 0 or not os.path.exists(ours_path):
        print(f"{stem}: ERROR kstdwg {run.stdout.decode(errors='replace').strip()} "
              f"{run.stderr.decode(errors='replace').strip()}")
        return False
    ours = read_ppm(ours_path)
    if len(ours) != len(peer) or len(ours[0]) != len(peer[0]):
        print(f"{stem}: ERROR pictures of {len(ours[0])}x{len(ours)} and {len(peer[0])}x{len(peer)}")
        return False
    ours_drawn, ours_agreed = agreement(ours, near_mask(peer))
    peer_drawn, peer_agreed = agreement(peer, near_mask(ours))
    if not ours_drawn or not peer_drawn:
        print(f"{stem}: ERROR nothing drawn (ours {ours_drawn}, ezdxf {peer_drawn})")
        return False
    ours_fraction = ours_agreed / ours_drawn
    peer_fraction = peer_agreed / peer_drawn
    good = ours_fraction >= THRESHOLD and peer_fraction >= THRESHOLD
    print(f"{stem}: {'OK' if good else 'DISAGREE'} ours {ours_fraction:.3f} of {ours_drawn} "
          f"pixels near ezdxf's, ezdxf's {peer_fraction:.3f} of {peer_drawn} near ours")
    return good


def main(argv):
    if "--" not in argv or len(argv) < 4:
        print(__doc__)
        return 2
    split = argv.index("--")
    out = argv[1]
    kstdwg = argv[2:split]
    drawings = []
    for item in argv[split + 1:]:
        if os.path.isdir(item):
            drawings += sorted(os.path.join(item, name) for name in os.listdir(item)
                               if name.lower().endswith(".dxf"))
        else:
            drawings.append(item)
    os.makedirs(out, exist_ok=True)
    results = [compare(drawing, out, kstdwg) for drawing in drawings]
    return 0 if results and all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
