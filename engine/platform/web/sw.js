// The page's service worker: it keeps this build's files, so that a second start needs no network
// and a reload without one still plays. Every file but the page is asked for by its version
// (name?v=HASH) and answered from the cache; the page itself is asked of the network first (a new
// build is seen at once) and answered from the cache when the network does not answer. A new build
// comes with a new worker: it fills a cache of its own, takes over, and removes the caches of older
// builds.
'use strict';
const build = /*@BUILD@*/ null;
const cacheName = 'flockup-' + build.version;
const page = new URL('./', self.location).href;
const versioned = Object.keys(build.files).map((name) => new URL(name + '?v=' + build.files[name].v, self.location).href);
// How long the page waits for the network before the kept copy is taken.
const pageWaitMs = 3000;

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(cacheName);
      // The page may have put what it loaded here already; only the rest is fetched.
      for (const url of [page, ...versioned]) {
        if (!(await cache.match(url))) {
          const response = await fetch(url, { cache: 'no-store' });
          if (!response.ok) throw new Error(url + ': ' + response.status);
          await cache.put(url, response);
        }
      }
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith('flockup-') && name !== cacheName) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

async function pageResponse(request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(page);
  const fromNetwork = fetch(request).then((response) => {
    if (response.ok) cache.put(page, response.clone());
    return response;
  });
  if (!kept) return fromNetwork;
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(() => resolve(kept), pageWaitMs);
  });
  try {
    return await Promise.race([fromNetwork, late]);
  } catch {
    return kept;
  } finally {
    clearTimeout(timer);
  }
}

async function fileResponse(request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(request.url);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok && versioned.includes(request.url)) cache.put(request.url, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.location.origin + '/')) return;
  const url = new URL(request.url);
  if (request.mode === 'navigate' || url.href === page || url.href === page + 'index.html') {
    event.respondWith(pageResponse(request));
  } else if (url.searchParams.has('v')) {
    event.respondWith(fileResponse(request));
  }
});
