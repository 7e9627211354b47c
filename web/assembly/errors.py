# SPDX-License-Identifier: MIT
"""What stops the site's build, naming the fault."""


class SiteError(Exception):
    pass
