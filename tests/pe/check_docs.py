#!/usr/bin/python3
"""check_docs.py SOURCE DLL: every relative link in SOURCE's README.md and docs/ names a file that exists,
and the README's table of exports names every export of DLL, at its ordinal (read with pefile)."""
import glob
import os
import re
import sys

import pefile

source, dll = sys.argv[1:3]
pages = [os.path.join(source, "README.md")] + sorted(glob.glob(os.path.join(source, "docs", "*.md")))
missing = [f"{os.path.relpath(page, source)}: {target}"
           for page in pages
           for target in re.findall(r"\]\(([^)#\s]+)(?:#[^)]*)?\)", open(page, encoding="utf-8").read())
           if "://" not in target and not os.path.exists(os.path.join(os.path.dirname(page), target))]
table = set(re.findall(r"^\| (\d+) \| `(\w+)` \|", open(pages[0], encoding="utf-8").read(), re.M))
exports = {(str(s.ordinal), s.name.decode()) for s in pefile.PE(dll).DIRECTORY_ENTRY_EXPORT.symbols}
for problem in missing + [f"the README's table lacks {o} {n}" for o, n in sorted(exports - table)] + \
        [f"the README's table names {o} {n}, which the DLL does not export" for o, n in sorted(table - exports)]:
    print(problem)
print(f"{len(pages)} pages, {len(exports)} exports: {'failed' if missing or table != exports else 'passed'}")
sys.exit(1 if missing or table != exports else 0)
