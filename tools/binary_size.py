#!/usr/bin/env python3
"""What each part of clock.exe costs, from the linker's map file.

    python3 tools/binary_size.py [build/mingw/app/clock.map]

Sums the input sections the linker placed (uninitialised data and debug sections excluded)
by where they came from, and prints them beside the executable's size on disk. The parts
add up to a little less than the file: headers, import tables and section alignment are the
rest.
"""
import os
import re
import sys
from collections import Counter

# The first match names the part; the order matters (printf's objects live in mingwex).
PARTS = [
    ("resources (icon, manifest, version)", re.compile(r"\.rc\.(res|obj)")),
    ("clock's own code", re.compile(r"libdeskclock_|CMakeFiles/clock\.dir/")),
    ("libstdc++", re.compile(r"libstdc\+\+\.a")),
    ("winpthread", re.compile(r"libpthread\.a|winpthread")),
    ("printf and float formatting", re.compile(r"libmingwex\.a\((lib64_libmingwex_a-)?"
                                               r"(mingw_pformat|mingw_w?printf|mingw_vsn?w?printf|"
                                               r"dtoa|gdtoa|dmisc|gmisc|misc|g_fmt|strtopx|"
                                               r"mingw_snw?printf|mingw_swprintf|mingw_vswprintf)")),
    ("unwinding (libgcc)", re.compile(r"libgcc(_eh)?\.a")),
]
SKIPPED = re.compile(r"^\.(bss|debug|stab|zdebug)")
ENTRY = re.compile(r"^ (\.\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")


def parts(map_text):
    sizes = Counter()
    body = map_text.split("Linker script and memory map", 1)[-1]
    section = None
    for line in body.splitlines():
        named = re.match(r"^ (\.\S+)\s*$", line)
        if named:
            section = named.group(1)
            continue
        entry = ENTRY.match(line)
        if not entry:
            section = None
            continue
        section = entry.group(1) or section
        source = entry.group(3)
        if section is None or SKIPPED.match(section) or source.startswith("*fill*"):
            continue
        part = next((name for name, pattern in PARTS if pattern.search(source)), "C runtime and the rest")
        sizes[part] += int(entry.group(2), 16)
        section = None
    return sizes


def main():
    map_path = sys.argv[1] if len(sys.argv) > 1 else "build/mingw/app/clock.map"
    exe_path = os.path.join(os.path.dirname(map_path), "clock.exe")
    with open(map_path, encoding="utf-8", errors="replace") as f:
        sizes = parts(f.read())
    for name, size in sizes.most_common():
        print(f"{size:>9,}  {name}")
    print(f"{sum(sizes.values()):>9,}  all placed sections")
    if os.path.exists(exe_path):
        print(f"{os.path.getsize(exe_path):>9,}  {exe_path} on disk")


if __name__ == "__main__":
    main()
