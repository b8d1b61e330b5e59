// Spindle's service worker: the whole site is cached on the first visit so the game starts offline.
'use strict';
const CACHE = 'spindle-@version@';
const FILES = ['./', 'index.html', 'spindle.js', 'spindle.wasm', 'spindle.data', 'spindle.webmanifest',
               'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // Files of older builds are dropped once this one is in place, but for the build it replaces: a
  // page of that build may still be loading its files. The next update drops those.
  event.waitUntil(caches.keys()
    .then((names) => {
      const older = names.filter((n) => n.startsWith('spindle-') && n !== CACHE);
      return Promise.all(older.slice(0, -1).map((n) => caches.delete(n)));
    })
    .then(() => self.clients.claim()));
});

// The cached copy first (the build's files only change with a new worker); the network for the rest.
// A page names its build in its requests: they come from that build's cache while it is kept.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const build = new URL(event.request.url).searchParams.get('build');
  const own = build ? 'spindle-' + build : CACHE;
  event.respondWith(caches.has(own).then((kept) => caches.open(kept ? own : CACHE)).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
