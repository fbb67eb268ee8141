// Keeps the game for play without the network. scripts/web-build writes the build's own name in
// below, so that a new build is a new worker: it fetches the new files, takes over from the old
// one and drops the old files. The game's own requests elsewhere (the network check, the
// promotion) go to the network as they are.
const build = "roadhauler-@BUILD@";
const files = ["./", "index.html", "roadhauler-web.js", "roadhauler-web.wasm", "roadhauler-web.data",
               "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(build)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("roadhauler-") && name !== build)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(build)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
