// The service worker: keeps the page's files so the game starts without a network after its
// first visit. Each build has its own cache, named by the hash of its files (filled in by
// page_files.cjs); a new build is fetched in the background on a visit and played from the
// next one, and the old cache goes once the new one is complete.
'use strict';

const version = '@VERSION@';
const files = @FILES@;
const cacheName = 'carsoccer-' + version;

self.addEventListener('install', (event) => {
    // The browser's own cache may answer (the server revalidates it), so an unchanged file is
    // not downloaded twice.
    event.waitUntil(caches.open(cacheName)
                        .then((cache) => cache.addAll(files.map((f) => new Request(f, { cache: 'no-cache' }))))
                        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
                        .then((names) => Promise.all(names.filter((n) => n.startsWith('carsoccer-') &&
                                                                         n !== cacheName)
                                                         .map((n) => caches.delete(n))))
                        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(caches.open(cacheName).then((cache) =>
        cache.match(request, { ignoreSearch: true }).then((kept) => kept || fetch(request))));
});
