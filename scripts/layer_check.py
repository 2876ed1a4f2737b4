#!/usr/bin/python3
"""Checks that the product folders form layers.

Each product folder includes only folders below it in LAYERS (bottom first, the
order of the README's layout table), and no folder uses the names of another
folder's private `detail` namespace. Every top-level folder with source files
must have its place in LAYERS or be one of the folders outside the product.

Usage: layer_check.py [SOURCE_ROOT]   (default: the folder above this script)
Prints one line per fault, naming the file and line, and ends with status 1
when there is any.
"""

import os
import re
import sys

# Bottom first: a folder includes only folders before it here.
LAYERS = ["framework", "resources", "log", "foundation", "d3dx", "acad", "qtngdata", "render", "render2d", "kstIO",
          "bom", "dwgimport", "metamodel", "print", "app", "catalog"]

# Folders outside the product: they may include any product folder, and no
# product folder includes them.
OUTSIDE = ["tests", "tools", "benchmarks", "cmake", "scripts", "samples"]

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx", ".rc")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')
DETAIL_OPEN = re.compile(r"\bnamespace\s+(?:\w+\s*::\s*)*detail\s*\{")
DETAIL_USE = re.compile(r"\bdetail\s*::\s*(~?\w+)")
DECLARED_TYPE = re.compile(r"\b(?:class|struct|union|enum(?:\s+class|\s+struct)?|concept)\s+"
                           r"(?:\[\[[^\]]*\]\]\s*)?(\w+)")
DECLARED_ALIAS = re.compile(r"\busing\s+(\w+)\s*=")
NOT_A_NAME = {"const", "constexpr", "consteval", "constinit", "noexcept", "override", "final",
              "operator", "return", "sizeof", "decltype", "alignas", "requires", "template",
              "typename", "static", "inline", "extern", "volatile", "mutable", "virtual", "explicit"}


def is_build_tree(path):
    return os.path.exists(os.path.join(path, "CMakeCache.txt"))


def top_level_folders(root):
    """The top-level folders that hold source files, without hidden and build trees."""
    folders = []
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if name.startswith(".") or not os.path.isdir(path) or is_build_tree(path):
            continue
        if any(True for _ in source_files(root, name)):
            folders.append(name)
    return folders


def source_files(root, folder):
    """Paths relative to root of the folder's source files, in a stable order."""
    for directory, subdirs, files in os.walk(os.path.join(root, folder)):
        subdirs[:] = sorted(d for d in subdirs if not d.startswith(".")
                            and not is_build_tree(os.path.join(directory, d)))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def blank_comments_and_literals(text):
    """The text with comments, string and character literals turned to spaces,
    newlines kept, so that offsets still give the right line."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def detail_blocks(code):
    """The bodies of the code's detail namespaces."""
    for m in DETAIL_OPEN.finditer(code):
        depth, i = 1, m.end()
        while i < len(code) and depth:
            depth += {"{": 1, "}": -1}.get(code[i], 0)
            i += 1
        yield code[m.end():i - 1]


def declared_names(body):
    """The names that a namespace body declares at its own level: types,
    aliases, functions and variables."""
    names = set()
    # The body's own level: nested braces (class bodies, function bodies,
    # initialisers) become empty pairs.
    flat, depth = [], 0
    for c in body:
        if c == "{":
            if depth == 0:
                flat.append("{}")
            depth += 1
        elif c == "}":
            depth -= 1
        elif depth == 0:
            flat.append(c)
    flat = "".join(flat)
    for statement in re.split(r"[;}]", flat):
        statement = re.sub(r"<[^<>;]*>", " ", re.sub(r"<[^<>;]*>", " ", statement))
        m = DECLARED_TYPE.search(statement) or DECLARED_ALIAS.search(statement)
        if m:
            names.add(m.group(1))
            continue
        # A function or a variable: the last name before the parameter list,
        # the initialiser or the end.
        head = re.split(r"[(={]", statement, maxsplit=1)[0]
        words = [w for w in re.findall(r"~?\w+", head) if w not in NOT_A_NAME and not w[0].isdigit()]
        if words:
            names.add(words[-1])
    return names


def check(root):
    faults = []
    folders = top_level_folders(root)
    rank = {folder: i for i, folder in enumerate(LAYERS)}
    for folder in folders:
        if folder not in rank and folder not in OUTSIDE:
            faults.append(f"{folder}/: a folder with source files that has no place in the layer order "
                          f"({', '.join(LAYERS)}); add it to LAYERS in scripts/layer_check.py and to the "
                          f"README's layout table")
    product = [folder for folder in folders if folder in rank]

    codes = {}
    for folder in product:
        for path in source_files(root, folder):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                codes[path] = (folder, f.read())

    # Includes: only downward.
    for path, (folder, text) in codes.items():
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or m.group(1) == folder:
                continue
            target = m.group(1)
            if target in rank and rank[target] > rank[folder]:
                faults.append(f"{path}:{number}: {folder}/ includes {target}/, which is above it in the "
                              f"layer order: {line.strip()}")
            elif target in OUTSIDE:
                faults.append(f"{path}:{number}: {folder}/ includes {target}/, which is outside the "
                              f"product: {line.strip()}")

    # Detail namespaces: which folders declare each name in one.
    blanked = {path: blank_comments_and_literals(text) for path, (_, text) in codes.items()}
    owners = {}
    for path, code in blanked.items():
        for body in detail_blocks(code):
            for name in declared_names(body):
                owners.setdefault(name, set()).add(codes[path][0])
    for path, code in blanked.items():
        folder = codes[path][0]
        for m in DETAIL_USE.finditer(code):
            name = m.group(1)
            number = code.count("\n", 0, m.start()) + 1
            declaring = owners.get(name, set())
            if not declaring:
                faults.append(f"{path}:{number}: detail::{name} is declared in no product folder's "
                              f"detail namespace")
            elif folder not in declaring:
                faults.append(f"{path}:{number}: {folder}/ uses detail::{name}, private to "
                              f"{', '.join(f'{d}/' for d in sorted(declaring))}")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    root = os.path.abspath(root)
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"layer check: {len(faults)} fault{'s' if len(faults) != 1 else ''}")
        return 1
    print(f"layer check: {', '.join(LAYERS)} include only downward and keep their detail namespaces")
    return 0


if __name__ == "__main__":
    sys.exit(main())
