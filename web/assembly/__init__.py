# SPDX-License-Identifier: MIT
"""The site's build, a module a job: the rooms' check, the page's script and
its fills, the font cut, the sounds, the service worker and the compression."""
