// SPDX-License-Identifier: MIT
// Keeps every file of the game, so that after one visit it starts and plays
// with the server gone. The cache is named by the version and the site's
// contents, and by where the site lies, so two copies on one host keep apart.
"use strict";
const CACHE = "@CACHE@ " + self.registration.scope;
const FILES = @FILES@;

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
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
