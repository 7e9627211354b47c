# SPDX-License-Identifier: MIT
"""The service worker, with the lists of what it keeps offline."""

import hashlib
import json

from .sounds import by_format
from .texts import filled_in


def write_worker(web, site, version, sounds):
    """The worker keeps every file but the sounds, and the sounds in the one
    format the page chose; its cache is named by the version and by what the
    files hold, so a rebuilt site replaces the one a browser kept. The page
    itself is kept as "./" (the address it was fetched by) and served for
    index.html too, so that it is not fetched twice."""
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    kept = ["./"] + [f for f in files if not f.startswith("sounds/") and f != "index.html"]
    fill = {"@CACHE@": f"zovryn-{version}-{digest.hexdigest()[:12]}", "@FILES@": json.dumps(kept),
            "@SOUNDS@": json.dumps(by_format(sounds))}
    (site / "sw.js").write_text(filled_in((web / "sw.js").read_text(encoding="utf-8"), fill), encoding="utf-8")
