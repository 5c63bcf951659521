#!/usr/bin/env python3
"""Fails when a source file includes a project header against the written direction of includes.

The rules are the table under "Direction of includes" in docs/architecture.md: one row per folder
(or single file, which then takes precedence over its folder) and the folders it may include.
A folder may always include its own headers. Folders under src/ and tools/ that have no row are
an error too, so a new area has to be written down before it builds.

usage: check_includes.py [source root]     (exit status 0: all includes follow the table)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)


def read_rules(doc):
    text = doc.read_text(encoding="utf-8")
    section = text.split("## Direction of includes", 1)
    if len(section) != 2:
        sys.exit(f"{doc}: no section 'Direction of includes'")
    rules = {}
    for line in section[1].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 2 or not line.lstrip().startswith("|") or cells[0] in ("folder", "---"):
            continue
        allowed = {name.strip() for name in cells[1].split(",") if name.strip()}
        rules[cells[0]] = allowed
    if not rules:
        sys.exit(f"{doc}: the include table is empty")
    return rules


def rule_for(path, rules):
    """The row that governs a file: its own, else the nearest folder's above it."""
    if path in rules:
        return path, rules[path]
    for folder in pathlib.PurePosixPath(path).parents:
        if str(folder) in rules:
            return str(folder), rules[str(folder)]
    return str(pathlib.PurePosixPath(path).parent), None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    rules = read_rules(root / "docs" / "architecture.md")
    problems = []
    files = sorted(p for base in ("src", "tools") for p in (root / base).rglob("*")
                   if p.suffix in (".cpp", ".h", ".inc"))
    for file in files:
        rel = file.relative_to(root).as_posix()
        row, allowed = rule_for(rel, rules)
        if allowed is None:
            problems.append(f"{rel}: folder {row} has no row in docs/architecture.md")
            continue
        own = pathlib.PurePosixPath(rel).parts[1]
        text = file.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if target == own or target in allowed:
                continue
            line = text.count("\n", 0, match.start()) + 1
            problems.append(f"{rel}:{line}: includes {target}/, which {row} may not include "
                            f"(allowed: {', '.join(sorted(allowed)) or 'nothing'})")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the direction written in docs/architecture.md")
        return 1
    print(f"{len(files)} files follow the direction of includes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
