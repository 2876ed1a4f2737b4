#!/usr/bin/python3
"""The peer reader of the drawing tests: ezdxf, Debian's python3-ezdxf.

  ezdxf_peer.py generate DIR   writes the DXF fixtures (every version, ASCII
                               and binary) into DIR and prints their names
  ezdxf_peer.py dump FILE      prints ezdxf's reading of FILE in kstdwg's
                               lines (sorted), then HANDLE and VAR lines
  ezdxf_peer.py prepare DIR [SAMPLES]   fixtures and ezdxf's dumps for the tests
  ezdxf_peer.py check-written DIR       ezdxf reads our written files alike
  ezdxf_peer.py check-tool DIR WINE KSTDWG   kstdwg prints what ezdxf reads
  ezdxf_peer.py geometry FILE  prints what ezdxf's drawing frontend draws
                               for each model-space entity (GEOM lines)
  ezdxf_peer.py compare-geometry OURS PEER [TOLERANCE [THRESHOLD]]
                               compares two files of GEOM lines
                               (ezdxf_geometry_peer.py says how)
  ezdxf_peer.py fields FILE    prints ezdxf's reading of the typed fields of
                               objects, records and header variables
                               (FIELD lines: ezdxf_fields_peer.py says how)
Exit status 1 with an "ERROR" line when ezdxf cannot read the file.
"""

import os
import sys
from collections import Counter

import ezdxf
import ezdxf_fields_peer
from wine_tool import run_tool
from ezdxf.math import Matrix44, Vec3

VERSIONS = ["R12", "R2000", "R2004", "R2007", "R2010", "R2013", "R2018"]


def attempt(action):
    """Runs one fixture step; entities a version lacks are left out."""
    try:
        action()
    except Exception:  # noqa: BLE001 - a version without the entity kind
        pass


def build(version, binary=False):
    doc = ezdxf.new(version)
    msp = doc.modelspace()
    # Layers with every state.
    doc.layers.add("Walls", color=1)
    doc.layers.add("Doors", color=3).off()
    doc.layers.add("Hidden", color=5).freeze()
    doc.layers.add("Locked", color=6).lock()
    doc.layers.add("Furniture", color=150)
    # Blocks with attributes, nested blocks, and a block that inserts itself
    # through another one.
    chair = doc.blocks.new("CHAIR")
    chair.add_line((0, 0), (1, 0), dxfattribs={"layer": "Furniture"})
    chair.add_circle((0.5, 0.5), 0.25)
    chair.add_attdef("PART", (0, -0.2), dxfattribs={"height": 0.1})
    chair.add_attdef("CODE", (0, -0.4), dxfattribs={"height": 0.1, "flags": 2})
    desk = doc.blocks.new("DESK")
    desk.add_lwpolyline([(0, 0), (2, 0), (2, 1), (0, 1)], close=True) if version != "R12" \
        else desk.add_polyline2d([(0, 0), (2, 0), (2, 1), (0, 1)], close=True)
    desk.add_blockref("CHAIR", (0.5, -0.5))
    loop_a = doc.blocks.new("LOOP_A")
    loop_b = doc.blocks.new("LOOP_B")
    loop_a.add_blockref("LOOP_B", (1, 0))
    loop_b.add_blockref("LOOP_A", (1, 0))
    selfish = doc.blocks.new("SELF")
    selfish.add_blockref("SELF", (2, 2))

    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "Walls"})
    msp.add_line((10, 0), (10, 10), dxfattribs={"layer": "Walls", "color": 2})
    msp.add_point((5, 5))
    msp.add_circle((3, 3), 1.5, dxfattribs={"layer": "Doors"})
    msp.add_arc((4, 4), 2, 10, 170, dxfattribs={"layer": "Hidden"})
    msp.add_text("Plan", dxfattribs={"height": 0.5, "layer": "Locked"}).set_placement((1, 9))
    msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)])
    msp.add_trace([(2, 0), (3, 0), (2, 1), (3, 1)])
    msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 1)])
    msp.add_polyline2d([(0, 0), (1, 1), (2, 0)], dxfattribs={"layer": "Walls"})
    msp.add_polyline3d([(0, 0, 0), (1, 1, 1), (2, 0, 2)])
    mesh = msp.add_polymesh(size=(3, 3))
    for m in range(3):
        for n in range(3):
            mesh.set_mesh_vertex((m, n), (m, n, (m + n) % 2))
    face = msp.add_polyface()
    face.append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    face.append_face([(0, 0, 1), (1, 0, 1), (1, 1, 1)])
    chair_ref = msp.add_blockref("CHAIR", (5, 2), dxfattribs={"layer": "Furniture"})
    chair_ref.add_auto_attribs({"PART": "CH-01"})
    grid = msp.add_blockref("DESK", (20, 0))
    grid.grid(size=(2, 3), spacing=(3, 4))
    msp.add_blockref("LOOP_A", (30, 0))
    msp.add_blockref("SELF", (40, 0))
    # A text outside ASCII; older files keep it in their code page or as \U+.
    msp.add_text("Büro Ω 1", dxfattribs={"height": 0.3}).set_placement((1, 8))
    attempt(lambda: msp.add_shape("STAR", (6, 6), 1.0))
    dim = msp.add_linear_dim(base=(0, -2), p1=(0, 0), p2=(10, 0))
    dim.render()
    # Curves in the object coordinates of a mirrored normal and with a
    # thickness, a face with invisible edges, a wide 2D polyline with arcs,
    # and a polygon mesh closed both ways.
    mirrored = {"extrusion": (0, 0, -1), "thickness": 0.5}
    msp.add_line((0, 5), (2, 7), dxfattribs={"thickness": 1.5})
    msp.add_circle((2, 3, 1), 0.75, dxfattribs=mirrored)
    msp.add_arc((1, 1), 2, 90, 0, dxfattribs=mirrored)
    msp.add_3dface([(5, 0, 0), (6, 0, 0), (6, 1, 1), (5, 1, 1)], dxfattribs={"invisible": 5})
    msp.add_polyline2d([(0, 10, 0, 0, 1), (2, 10, 0.5, 0.5, 0), (2, 14, 0.5, 1, -0.5), (0, 14)],
                       format="xyseb", close=True)
    closed_mesh = msp.add_polymesh(size=(3, 3), dxfattribs={"flags": 16 | 1 | 32})
    for m in range(3):
        for n in range(3):
            closed_mesh.set_mesh_vertex((m, n), (10 + m, 10 + n, m * n))
    # Dimensions of the other kinds, each drawn into its block.
    attempt(lambda: msp.add_aligned_dim(p1=(0, -6), p2=(3, -2), distance=1).render())
    attempt(lambda: msp.add_angular_dim_2l(base=(5, -15), line1=((0, -20), (10, -20)),
                                           line2=((0, -20), (10, -10))).render())
    attempt(lambda: msp.add_angular_dim_3p(base=(25, -15), center=(20, -20), p1=(30, -20),
                                           p2=(20, -10)).render())
    attempt(lambda: msp.add_arc_dim_3p(base=(45, -15), center=(40, -20), p1=(50, -20),
                                       p2=(40, -10)).render())
    attempt(lambda: msp.add_diameter_dim(center=(60, -20), radius=3, angle=45).render())
    attempt(lambda: msp.add_radius_dim(center=(70, -20), radius=3, angle=45).render())
    attempt(lambda: msp.add_ordinate_x_dim(feature_location=(80, -15), offset=(2, 2)).render())

    # Entities of release 13 and later.
    attempt(lambda: msp.add_ellipse((8, 8), major_axis=(2, 0), ratio=0.5))
    attempt(lambda: msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (4, 0), (4, 4)],
                                       dxfattribs={"layer": "Walls"}))
    attempt(lambda: msp.add_spline([(0, 0), (1, 2), (3, 1), (4, 4)]))
    attempt(lambda: msp.add_lwpolyline([(20, 20, 0.2, 0.6, 0), (24, 20, 0, 0, 1), (24, 24)],
                                       format="xyseb", close=True))
    attempt(lambda: msp.add_lwpolyline([(30, 20), (34, 20), (34, 24)],
                                       dxfattribs={"const_width": 0.3, "elevation": 2,
                                                   "extrusion": (0, 0, -1)}))
    attempt(lambda: msp.add_ellipse((8, -8), major_axis=(0, 3), ratio=0.25, start_param=0.5,
                                    end_param=4))
    attempt(lambda: msp.add_rational_spline([(0, -10), (5, -5), (10, -10)], [1, 0.5, 1],
                                            degree=2))
    def closed_spline():
        spline = msp.add_spline([(0, -20), (5, -15), (10, -20), (5, -25)])
        spline.closed = True
    attempt(closed_spline)
    attempt(lambda: msp.add_ray((0, 0), (1, 1)))
    attempt(lambda: msp.add_xline((0, 0), (1, 0)))
    attempt(lambda: msp.add_mtext("Line one\\PZweite Zeile", dxfattribs={"char_height": 0.4})
            .set_location((12, 12)))

    def hatches():
        hatch = msp.add_hatch(color=4)
        hatch.paths.add_polyline_path([(0, 0), (5, 0), (5, 5), (0, 5)], is_closed=True)
        edge = hatch.paths.add_edge_path()
        edge.add_line((6, 0), (8, 0))
        edge.add_arc((8, 1), 1, -90, 90)
        edge.add_ellipse((7, 2), (1, 0), 0.5, 0, 180)
        edge.add_spline(fit_points=[(6, 2), (5.5, 1), (6, 0)])
        pattern = msp.add_hatch()
        pattern.set_pattern_fill("ANSI31", scale=0.5)
        pattern.paths.add_polyline_path([(10, 0), (12, 0), (11, 2)], is_closed=True)
        # An outer-style pattern round an island of clockwise and
        # counter-clockwise arcs.
        outer = msp.add_hatch()
        outer.set_pattern_fill("ANSI37", scale=0.25)
        outer.dxf.hatch_style = 1
        outer.paths.add_polyline_path([(30, 0), (36, 0), (36, 6), (30, 6)], is_closed=True,
                                      flags=1)
        island = outer.paths.add_edge_path(flags=16)
        island.add_line((32, 2), (34, 2))
        island.add_arc((34, 3), 1, 90, 270, ccw=False)
        island.add_line((34, 4), (32, 4))
        island.add_arc((32, 3), 1, 90, 270)
        polygon = msp.add_mpolygon(color=3, fill_color=5)
        polygon.paths.add_polyline_path([(40, 0), (44, 0), (42, 3)], is_closed=True)
    attempt(hatches)

    def gradient():
        hatch = msp.add_hatch(color=2)
        hatch.paths.add_polyline_path([(20, 0), (24, 0), (24, 4), (20, 4)], is_closed=True)
        hatch.set_gradient((255, 0, 0), (0, 0, 255))
    if version >= "R2004":
        attempt(gradient)

    def mesh3d():
        m = msp.add_mesh()
        with m.edit_data() as data:
            data.vertices = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)]
            data.faces = [(0, 1, 2, 3)]
    attempt(mesh3d)
    attempt(lambda: msp.add_leader([(0, 0), (2, 2), (4, 2)]))
    # MULTILEADER: ezdxf 0.18 writes it with "None" values unless its
    # builders make it (multileaders() below).
    attempt(lambda: msp.add_mline([(0, 20), (10, 20), (10, 30)]))

    def styled_mline():
        # Fill, miters, a square start cap and a round end cap.
        style = doc.mline_styles.new("CAPS")
        style.elements.append(0.5, 1)
        style.elements.append(-0.5, 5)
        style.dxf.flags = 1 | 2 | 16 | 1024
        style.dxf.fill_color = 4
        msp.add_mline([(50, 0), (60, 0), (60, 10)], dxfattribs={"style_name": "CAPS"})
    attempt(styled_mline)
    attempt(lambda: msp.add_leader([(70, 0), (72, 3), (76, 3), (78, 5)],
                                   dxfattribs={"path_type": 1}))
    attempt(lambda: msp.new_entity("TOLERANCE", {"insert": (15, 15), "content": "{\\Fgdt;j}%%v0.1"}))
    attempt(lambda: msp.add_wipeout([(30, 30), (32, 30), (32, 32)]))

    def image():
        image_def = doc.add_image_def(filename="floor.png", size_in_pixel=(64, 64))
        msp.add_image(image_def, insert=(40, 40), size_in_units=(6, 6))
    attempt(image)

    def underlay():
        underlay_def = doc.add_underlay_def(filename="plan.pdf", fmt="pdf", name="1")
        msp.add_underlay(underlay_def, insert=(50, 50), scale=1)
    attempt(underlay)

    def xref():
        doc.add_xref_def("other.dxf", "OTHER")
        msp.add_blockref("OTHER", (60, 60))
    attempt(xref)
    def texts():
        # The text family: an alignment of each kind, turned, a definition
        # outside blocks, and formatted text that wraps.
        from ezdxf.enums import TextEntityAlignment as Align
        aligned = (Align.RIGHT, Align.MIDDLE_CENTER, Align.TOP_LEFT, Align.BOTTOM_RIGHT,
                   Align.MIDDLE)
        for i, align in enumerate(aligned):
            msp.add_text(f"Desk {i}", dxfattribs={"height": 0.25, "rotation": 30 * i}) \
                .set_placement((20, 10 + i), align=align)
        msp.add_text("Fits", dxfattribs={"height": 0.25}).set_placement((20, 16), (23, 17),
                                                                        align=Align.FIT)
        msp.add_text("Aligns", dxfattribs={"height": 0.25}).set_placement((20, 17), (23, 17),
                                                                          align=Align.ALIGNED)
        msp.add_attdef("ROOM", (20, 18), "101", dxfattribs={"height": 0.25})
        msp.add_mtext("{\\fArial|b1;Bold} \\C1;red words that wrap\\P\\S1/2; inch",
                      dxfattribs={"char_height": 0.3, "width": 3, "attachment_point": 5}) \
            .set_location((25, 15))
    attempt(texts)

    def multiline_attribute():
        # An attribute of several lines: release 2018 embeds its MTEXT, the
        # releases before it keep the MTEXT in a record of the attribute's
        # extension dictionary, its own text the first line.
        doc.blocks.new("NOTE").add_attdef("TEXT", (0, 0), dxfattribs={"height": 0.25})
        ref = msp.add_blockref("NOTE", (30, 20))
        attrib = ref.add_attrib("TEXT", "first line", (30, 20), dxfattribs={"height": 0.25})
        content = "first line\\Psecond line"
        mtext = msp.add_mtext(content, dxfattribs={"char_height": 0.25, "insert": (30, 20.25),
                                                   "attachment_point": 1})
        if version == "R2018":
            attrib.embed_mtext(mtext)
        else:
            record = attrib.new_extension_dict().add_xrecord("ACAD_MLATT")
            record.reset([(70, 2), (70, 0), (70, 0), (40, 1.0), (2, "TEXT"),
                          (1, "Embedded Object"), (10, (30, 20.25, 0)), (40, 0.25), (41, 0.0),
                          (46, 0.0), (71, 1), (72, 5), (1, content), (73, 1), (44, 1.0)])
        if mtext.is_alive:
            msp.delete_entity(mtext)
    if version not in ("R12",):
        attempt(multiline_attribute)

    def multileaders():
        # A block content with an attribute, and a text with its mask.
        from ezdxf.math import Vec2
        from ezdxf.render import mleader
        tag = doc.blocks.new("ROOMTAG")
        tag.add_circle((0, 0), 1)
        tag.add_attdef("ROOM", (0.5, -1), dxfattribs={"height": 0.25})
        block = msp.add_multileader_block(style="Standard")
        block.set_content(name="ROOMTAG", alignment=mleader.BlockAlignment.insertion_point)
        block.set_attribute("ROOM", "Room 12")
        block.add_leader_line(mleader.ConnectionSide.left, [Vec2(80, 15)])
        block.build(insert=Vec2(90, 20))
        text = msp.add_multileader_mtext("Standard")
        text.set_content("Masked", char_height=0.5)
        text.add_leader_line(mleader.ConnectionSide.left, [Vec2(80, 25)])
        text.build(insert=Vec2(90, 30))
        mask = text.multileader.context.mtext
        mask.has_bg_fill = 1
        mask.bg_scale_factor = 1.5
        mask.bg_color = -1027028792
    if version == "R2018":
        attempt(multileaders)
    attempt(lambda: msp.add_body())
    attempt(lambda: msp.add_region())
    attempt(lambda: msp.add_3dsolid())
    attempt(lambda: doc.layout("Layout1").add_viewport(center=(5, 5), size=(8, 8),
                                                      view_center_point=(5, 5), view_height=10))

    # Records and objects with the fields the kit types.
    def records():
        doc.ucs.new("Tilted", dxfattribs={"origin": (1, 2, 3), "xaxis": (0, 1, 0),
                                          "yaxis": (-1, 0, 0)})
        doc.views.new("Entrance", dxfattribs={"center": (5, 5), "height": 12, "width": 20,
                                               "direction": (0, 0, 1), "target": (1, 1, 0),
                                               "view_twist": 15})
        doc.viewports.new("Split", dxfattribs={"center": (3, 4), "height": 25,
                                               "aspect_ratio": 1.5, "lower_left": (0, 0),
                                               "upper_right": (0.5, 1)})
        glass = doc.layers.add("Glass", color=4)
        glass.dxf.flags |= 2  # frozen in new viewports
        if version != "R12":
            glass.rgb = (10, 20, 30)
            glass.dxf.lineweight = 35
            glass.dxf.plot = 0
            glass.transparency = 0.5
    attempt(records)

    def objects():
        oak = doc.materials.new("Oak")
        oak.dxf.description = "Oiled oak"
        oak.dxf.ambient_color_method = 1
        oak.dxf.ambient_color_value = -1023410177
        oak.dxf.diffuse_color_factor = 0.8
        oak.dxf.diffuse_map_file_name = "oak.jpg"
        oak.dxf.diffuse_map_projection_method = 2
        oak.dxf.diffuse_map_tiling_method = 2
        oak.diffuse_mapper_matrix = Matrix44.scale(0.5, 0.25, 1)
        oak.dxf.specular_gloss_factor = 0.3
        oak.dxf.opacity = 0.75
        oak.dxf.bump_map_file_name = "oak_bump.jpg"
        oak.dxf.bump_map_blend_factor = 0.4
        oak.dxf.refraction_index = 1.33
        doc.layers.get("Glass").dxf.material_handle = oak.dxf.handle
        seat = msp.add_line((50, 0), (51, 1), dxfattribs={"layer": "Glass"})
        back = msp.add_circle((50, 0), 1, dxfattribs={"layer": "Glass"})
        doc.groups.new("CHAIRS", description="All chairs").extend([seat, back])
        record = doc.objects.add_xrecord(doc.rootdict.dxf.handle)
        record.reset([(1, "text"), (40, 2.5), (70, 7), (10, (1, 2, 3)), (330, seat.dxf.handle)])
        doc.rootdict["KESTRIN_DATA"] = record
        msp.set_redraw_order({seat.dxf.handle: "FFF", back.dxf.handle: "1"})
    if version != "R12":
        attempt(objects)
    return doc


def generate(folder):
    os.makedirs(folder, exist_ok=True)
    names = []
    for version in VERSIONS:
        for fmt in ("asc", "bin"):
            doc = build(version, binary=fmt == "bin")
            name = os.path.join(folder, f"fixture_{version}_{fmt}.dxf")
            doc.saveas(name, fmt=fmt)
            names.append(name)
    # A drawing in a code page of its own.
    doc = ezdxf.new("R2000")
    doc.encoding = "cp1251"
    doc.layers.add("Стены", color=2)
    doc.modelspace().add_text("Привет", dxfattribs={"layer": "Стены"})
    name = os.path.join(folder, "fixture_R2000_cp1251.dxf")
    doc.saveas(name)
    names.append(name)
    print("\n".join(names))


def is_layout(name):
    upper = name.upper()
    return upper.startswith("*MODEL_SPACE") or upper.startswith("*PAPER_SPACE") or \
        upper in ("$MODEL_SPACE",) or upper.startswith("$PAPER_SPACE")


def layer_of(entity):
    # ezdxf keeps some entities (ACAD_TABLE) as tags without attributes.
    try:
        return entity.dxf.get("layer", "0")
    except Exception:  # noqa: BLE001
        for tag in entity.xtags.subclasses[1] if hasattr(entity, "xtags") else []:
            if tag.code == 8:
                return tag.value
        return "0"


def dump(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:  # noqa: BLE001 - reported as the tool does
        print(f"ERROR {error}")
        return 1
    lines = [f"HEADER $ACADVER {doc.header.get('$ACADVER', 'AC1009')}"]
    used = set()
    for layer in doc.layers:
        state = "off" if layer.is_off() else "on"
        frozen = "frozen" if layer.is_frozen() else "thawed"
        locked = "locked" if layer.is_locked() else "unlocked"
        lines.append(f"LAYER {layer.dxf.name} {layer.color} {state} {frozen} {locked}")
        used.add(layer.dxf.name.upper())
    counts = Counter((e.dxftype(), layer_of(e)) for e in doc.modelspace())
    for (kind, layer), count in counts.items():
        lines.append(f"ENTITY {kind} {layer} {count}")
    for block in doc.blocks:
        if not is_layout(block.name):
            lines.append(f"BLOCK {block.name} {len(block)}")
    for line in sorted(lines):
        print(line)
    for e in doc.modelspace():
        print(f"HANDLE {e.dxftype()} {e.dxf.handle}")
    tables = (("VPORT", doc.viewports), ("LTYPE", doc.linetypes), ("LAYER", doc.layers),
              ("STYLE", doc.styles), ("VIEW", doc.views), ("UCS", doc.ucs),
              ("APPID", doc.appids), ("DIMSTYLE", doc.dimstyles))
    records = []
    for table_name, table in tables:
        for entry in table:
            records.append(f"RECORD {table_name} {entry.dxf.name}")
    if doc.dxfversion > "AC1009":
        for entry in doc.block_records:
            records.append(f"RECORD BLOCK_RECORD {entry.dxf.name}")
    for line in sorted(records):
        print(line)
    for name in ("$INSBASE", "$EXTMIN", "$EXTMAX", "$TILEMODE", "$PDMODE", "$CLAYER"):
        if name in doc.header:
            value = doc.header[name]
            if isinstance(value, (tuple, list)) or hasattr(value, "x"):
                value = " ".join(f"{float(v):.6g}" for v in value)
            elif isinstance(value, float):
                value = f"{value:.6g}"
            print(f"VAR {name} {value}")
    return 0


def dump_to_file(path, out_path):
    import contextlib
    import io
    text = io.StringIO()
    with contextlib.redirect_stdout(text):
        status = dump(path)
    with open(out_path, "w", encoding="utf-8") as out:
        out.write(text.getvalue())
    return status


def prepare(folder, samples):
    """Fixtures, ezdxf's dumps and typed fields beside them (NAME.ezdxf.txt,
    NAME.fields.txt), and a list for the tests: one line per drawing, its
    path, a tab, the path of ezdxf's dump."""
    import contextlib
    import io
    with contextlib.redirect_stdout(io.StringIO()):
        generate(folder)
    drawings = sorted(os.path.join(folder, n) for n in os.listdir(folder)
                      if n.startswith("fixture_") and n.endswith(".dxf"))
    if samples and os.path.isdir(samples):
        drawings += sorted(os.path.join(samples, n) for n in os.listdir(samples)
                           if n.lower().endswith(".dxf"))
    # What an earlier run wrote is not checked again.
    written = os.path.join(folder, "written")
    os.makedirs(written, exist_ok=True)
    for name in os.listdir(written):
        os.remove(os.path.join(written, name))
    lines = []
    for drawing in drawings:
        out = os.path.join(folder, os.path.basename(drawing) + ".ezdxf.txt")
        if dump_to_file(drawing, out) != 0:
            print(f"ezdxf cannot read {drawing}")
            return 1
        ezdxf_fields_peer.write_fields(drawing, out[: -len(".ezdxf.txt")] + ".fields.txt")
        lines.append(f"{drawing}\t{out}")
    with open(os.path.join(folder, "drawings.txt"), "w", encoding="utf-8") as listing:
        listing.write("\n".join(lines) + "\n")
    print(f"{len(lines)} drawings prepared")
    return 0


def audit_errors(path):
    """The errors ezdxf's audit finds in the drawing."""
    try:
        auditor = ezdxf.readfile(path).audit()
    except Exception as error:  # noqa: BLE001 - a file ezdxf cannot read at all
        return {("read", str(error))}
    return {(error.code, error.message) for error in auditor.errors}


def check_written(folder):
    """Every file our writer wrote reads in ezdxf as its source did, and
    ezdxf's audit finds no error in it that it does not find in the source."""
    written = os.path.join(folder, "written")
    names = sorted(n for n in os.listdir(written) if n.lower().endswith(".dxf"))
    sources = {}
    listing = os.path.join(folder, "drawings.txt")
    if os.path.exists(listing):
        for line in open(listing, encoding="utf-8").read().splitlines():
            source = line.split("\t")[0]
            sources[os.path.basename(source)] = source
    failed = 0
    for name in names:
        if name in sources:
            new = audit_errors(os.path.join(written, name)) - audit_errors(sources[name])
            if new:
                failed += 1
                print(f"FAILED {name}: ezdxf's audit finds new errors")
                for code, message in sorted(new)[:20]:
                    print(f"  {code} {message}")
                continue
        got_path = os.path.join(written, name + ".ezdxf.txt")
        dump_to_file(os.path.join(written, name), got_path)
        got = open(got_path, encoding="utf-8").read()
        source_dump = os.path.join(folder, name + ".ezdxf.txt")
        if os.path.exists(source_dump):
            expected = open(source_dump, encoding="utf-8").read()
        else:
            # A drawing the kit made itself: its own summary says what it holds
            # (ezdxf adds the layer Defpoints to a drawing that has none).
            expected = open(os.path.join(written, name + ".kit.txt"), encoding="utf-8").read()
            got = "".join(l + "\n" for l in got.splitlines()
                          if not l.startswith(("HANDLE ", "VAR ", "RECORD "))
                          and (l != "LAYER Defpoints 7 on thawed unlocked" or l in expected))
        if got != expected:
            failed += 1
            print(f"FAILED {name}: ezdxf reads our file differently")
            exp, act = set(expected.splitlines()), set(got.splitlines())
            for line in sorted(exp - act)[:20]:
                print(f"  missing  {line}")
            for line in sorted(act - exp)[:20]:
                print(f"  extra    {line}")
    print(f"{len(names) - failed} passed, {failed} failed")
    return 1 if failed or not names else 0


def check_tool(folder, emulator, tool):
    """kstdwg prints for each drawing what ezdxf reads, and ERROR for a file
    it cannot read."""
    import subprocess
    failed = 0
    listing = open(os.path.join(folder, "drawings.txt"), encoding="utf-8").read().splitlines()
    for line in listing:
        drawing, dump_path = line.split("\t")
        expected = [l for l in open(dump_path, encoding="utf-8").read().splitlines()
                    if not l.startswith(("HANDLE ", "VAR ", "RECORD "))]
        run = run_tool([emulator, tool, drawing], timeout=300)
        got = run.stdout.decode("utf-8", "replace").replace("\r", "").splitlines()
        if run.returncode != 0 or got != expected:
            failed += 1
            print(f"FAILED {drawing} (status {run.returncode})")
            for l in sorted(set(expected) - set(got))[:20]:
                print(f"  missing  {l}")
            for l in sorted(set(got) - set(expected))[:20]:
                print(f"  extra    {l}")
    bad = os.path.join(folder, "damaged.dxf")
    with open(bad, "w") as f:
        f.write("  0\nSECTION\n  2\nENTITIES\nnot a code\n")
    run = run_tool([emulator, tool, bad], timeout=300)
    if run.returncode != 1 or not run.stdout.startswith(b"ERROR "):
        failed += 1
        print(f"FAILED a damaged file: status {run.returncode}, {run.stdout[:80]!r}")
    print(f"{len(listing) + 1 - failed} passed, {failed} failed")
    return 1 if failed else 0


def main(argv):
    if len(argv) in (3, 4) and argv[1] == "prepare":
        return prepare(argv[2], argv[3] if len(argv) == 4 else "")
    if len(argv) == 3 and argv[1] == "check-written":
        return check_written(argv[2])
    if len(argv) == 5 and argv[1] == "check-tool":
        return check_tool(argv[2], argv[3], argv[4])
    if len(argv) == 3 and argv[1] == "generate":
        generate(argv[2])
        return 0
    if len(argv) == 3 and argv[1] == "dump":
        return dump(argv[2])
    if len(argv) >= 2 and argv[1] in ("geometry", "compare-geometry"):
        import ezdxf_geometry_peer
        return ezdxf_geometry_peer.main(argv)
    if len(argv) == 3 and argv[1] == "fields":
        return ezdxf_fields_peer.main(argv)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
