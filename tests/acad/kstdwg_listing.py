"""What the DWG checks share of kstdwg's output: running it, comparing its
numbers and reading its --fields listing."""

import collections

from wine_tool import run_tool


def run_kstdwg(emulator, tool, args):
    """kstdwg's output lines; a failed run raises with its last lines."""
    out = run_tool([emulator, tool] + args, timeout=600)
    text = out.stdout.decode("utf-8", "replace").replace("\r", "").splitlines()
    if out.returncode != 0:
        raise RuntimeError(f"kstdwg {' '.join(args)}: status {out.returncode}: {text[-3:]!r}")
    return text


def same_numbers(a, b):
    """Two lines equal word by word, numbers within 1e-9 relative."""
    ta, tb = a.split(" "), b.split(" ")
    if len(ta) != len(tb):
        return False
    for x, y in zip(ta, tb):
        if x == y:
            continue
        try:
            fx, fy = float(x), float(y)
        except ValueError:
            return False
        if abs(fx - fy) > 1e-9 * max(1.0, abs(fx), abs(fy)):
            return False
    return True


def parse_fields(lines):
    """The --fields listing as {handle: type} and {handle: {(subclass,
    code): value}}."""
    types, fields = {}, collections.defaultdict(dict)
    for line in lines:
        if line.startswith("OBJECT "):
            _, handle, kind = line.split(" ", 2)
            types[handle] = kind
        elif line.startswith("FIELD "):
            parts = line.split(" ", 4)
            fields[parts[1]][(parts[2], parts[3])] = parts[4] if len(parts) > 4 else ""
    return types, fields
