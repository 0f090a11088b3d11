// The offline worker: the game's files are cached when first fetched; a later visit without network plays
// the cached copy, and with network the copy is refreshed. Feeds and other origins' files are not cached.
"use strict";
const CACHE = "groundwork-v1";
const FILES = ["index.html", "shell.js", "groundwork.js", "groundwork.wasm", "groundwork.data",
               "groundwork.worker.js", "manifest.webmanifest", "icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});
self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== location.origin) return;
  // Network first, so a new build shows at once; the cache when the network fails.
  event.respondWith(fetch(event.request).then((answer) => {
    if (answer.ok) {
      const copy = answer.clone();
      caches.open(CACHE).then((cache) => cache.put(event.request, copy));
    }
    return answer;
  }).catch(() => caches.match(event.request).then((hit) => hit || Response.error())));
});
