#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows program imports only what the allow-list names: system DLLs, and
in them only functions that Windows 7 SP1 already has, so that it loads there.

    imports_test.py OBJDUMP zovryn.exe imports.txt
"""

import re
import subprocess
import sys


def imports(objdump, exe):
    listing = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    # Each DLL's block: its name, then a line for each function (address, hint,
    # name), then a blank line.
    entry = re.compile(r"^\t[0-9a-f]+\t +[0-9]+ +(\S+)$")
    found, dll = set(), None
    for line in listing.splitlines():
        if "DLL Name:" in line:
            dll = line.split("DLL Name:")[1].strip().lower()
        elif not line.strip():
            dll = None
        elif dll and (match := entry.match(line)):
            found.add((dll, match.group(1)))
    return found


def main():
    objdump, exe, allowed_file = sys.argv[1:4]
    allowed = set()
    for line in open(allowed_file, encoding="utf-8"):
        if line.strip() and not line.startswith("#"):
            dll, function = line.split()
            allowed.add((dll.lower(), function))
    found = imports(objdump, exe)
    if not found:
        sys.exit(f"no imports read from {exe}")
    extra = sorted(found - allowed)
    for dll, function in extra:
        print(f"not allowed: {dll} {function}")
    print(f"{len(found)} imports, {len(extra)} not on the allow-list")
    sys.exit(1 if extra else 0)


if __name__ == "__main__":
    main()
