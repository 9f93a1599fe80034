// The page's service worker: keeps one whole build of the site in one cache, so the game starts
// and plays with no network after one visit. The build writes CACHE (from a hash of every file
// of the site) and FILES into the copy beside the page.
//
// A new build is a new worker with a new cache name. It fetches every file into its own cache
// before it counts as installed (one failed file and it is not installed at all), and it takes
// over only when no page runs the old build any more, that is at the next launch; then the old
// caches are deleted. So a page always runs files of one build. Nothing is fetched from any
// other origin and nothing is sent anywhere.
'use strict';

const CACHE = '@PIPIT_CACHE@';
const FILES = @PIPIT_FILES@;
const PAGE = 'pipit.html';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .catch((err) => caches.delete(CACHE).then(() => { throw err; })));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('pipit-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page's address carries the game's options; the folder's address is the page.
  const scope = new URL(self.registration.scope);
  const key = url.pathname === scope.pathname ? new URL(PAGE, scope).href : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
