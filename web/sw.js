// SPDX-License-Identifier: MIT
// Keeps every file of the game, so that after one visit it starts and plays
// with the server gone: the sounds only in the format the page chose (it says
// which in this script's address). The cache is named by the version and the
// site's contents, and by where the site lies, so two copies on one host keep
// apart.
"use strict";
const CACHE = "@CACHE@ " + self.registration.scope;
const SOUNDS = @SOUNDS@;
const FILES = @FILES@.concat(SOUNDS[new URL(self.location.href).searchParams.get("sounds")] || SOUNDS.wav);

self.addEventListener("install", (event) => {
    // Asked again of the server, not taken from the HTTP cache as it stands:
    // what the page has just fetched comes back as "not modified", and a file
    // an older version left there is never kept with this one.
    const fresh = FILES.map((file) => new Request(file, {cache: "no-cache"}));
    event.waitUntil(caches.open(CACHE)
        .then((cache) => cache.addAll(fresh)
            .then(() => cache.match("./"))
            .then((page) => cache.put("index.html", page)))
        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    const scope = " " + self.registration.scope;
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.endsWith(scope) && name !== CACHE)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
    if (event.request.method !== "GET")
        return;
    event.respondWith(caches.open(CACHE)
        .then((cache) => cache.match(event.request, {ignoreSearch: true}))
        .then((kept) => kept || fetch(event.request)));
});
