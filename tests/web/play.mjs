// The web build played in headless Chromium as a phone held sideways (844 × 390 CSS pixels, device
// pixel ratio 3, touch), from a small server on 127.0.0.1:
//  - the title, Play, calls by finger that act as the finger lands, the other buttons on the lift;
//  - the drawing at the screen's own pixels, coarser while the CPU is slowed and finer again after;
//  - the web app manifest, its icons, the service worker: a second start from the kept files, a
//    reload with the server gone, a new build that replaces the old files;
//  - one loading bar over every byte, a missing or cut file named with a Retry that works;
//  - leaving (hidden, without the focus, held upright, frozen): the run pauses, the game saves and
//    nothing runs while away;
//  - saving: progress kept across a reload and a closed tab; a full storage, a refused storage and no
//    storage told once while the game goes on; a second tab that says it saves nothing;
//  - the screen's safe area, the game's info lines at the info level.
// Screenshots are kept as artefacts; load and frame times are printed (measured, never asserted).
//   node tests/web/play.mjs SITE_DIR ARTEFACT_DIR
// Chromium: FLOCKUP_CHROMIUM, else chromium (or chromium-browser) on PATH.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { startServer } from '../../tools/web/serve.mjs';
import { stamp } from '../../tools/web/site.mjs';

const site = process.argv[2];
const artefacts = process.argv[3] || 'build-web/artefacts';
const phone = { width: 844, height: 390 };
const pixelRatio = Number(process.env.FLOCKUP_WEB_DPR || 3);
const templates = path.join(path.dirname(new URL(import.meta.url).pathname), '../../engine/platform/web');

let passed = 0;
let failed = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (ok) passed++;
  else failed++;
  return ok;
};
const section = (name) => console.log(`---- ${name}`);

function findChromium() {
  if (process.env.FLOCKUP_CHROMIUM) return process.env.FLOCKUP_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (tools/web/bootstrap.sh installs it; FLOCKUP_CHROMIUM names another)');
}

const quantile = (xs, q) => {
  if (!xs.length) return NaN;
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const median = (xs) => quantile(xs, 0.5);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A promise that fails after `ms` unless it settles first.
function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms waiting for ${what}`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function dump(page) {
  return page.evaluate(() => (window.flockup && window.Module && Module.calledRun ? flockup.dump() : null));
}

// Polls the page's state until `test(dump)` holds; the last dump.
async function waitForState(page, test, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await dump(page).catch(() => null);
    if (last && test(last)) return last;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last)?.slice(0, 400)}`);
}

// Polls a page function until it gives a true value; that value, or null after `timeoutMs`.
async function poll(page, fn, arg, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await page.evaluate(fn, arg).catch(() => null);
    if (v || Date.now() > end) return v || null;
    await sleep(50);
  }
}

// A finger on the control of that name: it lands, and lifts when the returned function is called.
async function fingerOn(page, cdp, name) {
  const at = await page.evaluate((n) => flockup.locate(n), name);
  if (!at.found || !at.visible) throw new Error(`${name} is not on the screen: ${JSON.stringify(at)}`);
  const point = { x: at.x, y: at.y, radiusX: 4, radiusY: 4, force: 1, id: 1 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  return async () => cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function touch(page, cdp, name, holdMs = 60) {
  const lift = await fingerOn(page, cdp, name);
  await sleep(holdMs);
  await lift();
}

// The title: the game scene runs and its start panel is up; performance.now() counts from the
// navigation's start.
async function waitForTitle(page, timeoutMs = 30000) {
  const titleMs = await within(timeoutMs, 'the title', page.evaluate(
    () =>
      new Promise((resolve) => {
        const look = () => {
          try {
            if (window.Module && Module.calledRun) {
              const d = flockup.dump();
              if (d.scene === 1 && d.panels && d.panels.startPanel) return resolve(performance.now());
            }
          } catch {
            // not running yet
          }
          requestAnimationFrame(look);
        };
        look();
      }),
  ));
  // The frame it was seen in is drawn one animation frame later.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return titleMs;
}

function watchConsole(page) {
  const messages = [];
  page.on('console', (m) => messages.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => messages.push(`page error: ${e.message}`));
  return messages;
}

async function openGame(context, url, { title = true } = {}) {
  const page = await context.newPage();
  const messages = watchConsole(page);
  await page.goto(url);
  const titleMs = title ? await waitForTitle(page) : null;
  return { page, messages, titleMs };
}

// Starts a run from the title (a returning player's or a new one's) and waits for Playing.
async function startRun(page) {
  const play = await page.evaluate(() => flockup.locate('startClick'));
  if (play.found && play.visible) await page.touchscreen.tap(play.x, play.y);
  return waitForState(page, (d) => d.state === 'Playing', 'the run to start');
}

const canvasSize = (page) =>
  page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return { w: c.width, h: c.height, left: r.left, top: r.top, cssW: r.width, cssH: r.height };
  });

// rAF intervals for `ms` of wall time.
async function frameIntervals(page, ms) {
  return page.evaluate(
    (span) =>
      new Promise((resolve) => {
        const out = [];
        let last = 0;
        const end = performance.now() + span;
        const tick = (t) => {
          if (last) out.push(t - last);
          last = t;
          if (t < end) requestAnimationFrame(tick);
          else resolve(out);
        };
        requestAnimationFrame(tick);
      }),
    ms,
  );
}

const phoneContext = {
  viewport: phone,
  screen: phone,
  deviceScaleFactor: pixelRatio,
  isMobile: true,
  hasTouch: true,
};

// ---- the sections

async function playByTouch(context, url) {
  section('title, Play and the controls by finger');
  const { page, messages, titleMs } = await openGame(context, url);
  const cdp = await context.newCDPSession(page);
  const marks = await page.evaluate(() => flockup.marks());
  console.log(`title shown ${Math.round(titleMs)} ms after navigation (first visit, device pixel ratio ${pixelRatio}; ` +
    `files in at ${Math.round(marks.loaded)} ms, the game started at ${Math.round(marks.started)} ms)`);
  await page.screenshot({ path: path.join(artefacts, 'web-title.png') });
  let state = await dump(page);
  check(state.scene === 1 && state.panels.startPanel, 'the title shows');
  check(state.player.isNewer === true && state.settings.enableSound === true, 'a first visit starts afresh');
  const quit = await page.evaluate(() => flockup.locate('quitButton'));
  check(quit.found && !quit.visible, 'the title offers no quit in a page');
  const canvas = await canvasSize(page);
  console.log(`canvas ${canvas.cssW} x ${canvas.cssH} CSS pixels, drawn at ${canvas.w} x ${canvas.h}`);
  check(canvas.cssW === phone.width && canvas.cssH === phone.height, 'the game fills the page');

  // the full-screen control
  const full = await page.evaluate(() => {
    const b = document.getElementById('fullscreen').getBoundingClientRect();
    return { x: b.x + b.width / 2, y: b.y + b.height / 2, shown: b.width > 0 };
  });
  check(full.shown, 'a full-screen control is shown');
  await page.touchscreen.tap(full.x, full.y);
  const isFull = await page
    .waitForFunction(() => !!document.fullscreenElement, null, { timeout: 3000 })
    .then(() => true, () => false);
  check(isFull, 'a tap on it makes the game full screen');
  if (isFull) await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => !document.fullscreenElement);
  await page.setViewportSize(phone);

  // a switch of the title, kept in the preference store
  await touch(page, cdp, 'soundToggle');
  state = await waitForState(page, (d) => d.settings.enableSound === false, 'the sound switch to go off');
  check(state.title && state.title.soundToggle === 'off', `a finger turns the sound off and its switch shows it (${JSON.stringify(state.title)})`);

  state = await startRun(page);
  check(state.panels.hudPanel === true, 'a tap on Play starts the run and shows the controls');
  const sound = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  check(sound === 'running', `the sound runs once a finger touched the page (${sound})`);

  // A call acts as the finger lands: held down, the bird is already on its way.
  let lift = await fingerOn(page, cdp, 'callButton');
  state = await waitForState(page, (d) => d.calledBirds.length + d.flyingBirds >= 1, 'a call while the finger is down', 3000).catch(() => null);
  check(!!state, 'a finger held on call has called a bird before it lifts');
  // sliding away does not take it back, lifting does not call again
  const away = await page.evaluate(() => flockup.locate('callButton'));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: away.x + 80, y: away.y - 40, id: 1 }] });
  await lift();
  await sleep(300);
  state = await dump(page);
  check(state.calledBirds.length + state.flyingBirds === 1, 'sliding away and lifting add nothing to the press');
  for (let i = 0; i < 2; i++) {
    await touch(page, cdp, 'callButton');
    await sleep(150);
  }
  state = await waitForState(page, (d) => d.calledBirds.length + d.flyingBirds >= 3 || d.state !== 'Playing', 'three called birds');
  check(state.calledBirds.length + state.flyingBirds >= 3, `three calls bring three birds (${state.state})`);
  // A drop acts on the press too.
  state = await waitForState(page, (d) => d.flyingBirds === 0, 'the called birds to settle');
  const before = state.calledBirds.length;
  lift = await fingerOn(page, cdp, 'uncallButton');
  state = await waitForState(page, (d) => d.calledBirds.length < before, 'a drop while the finger is down', 3000).catch(() => null);
  await lift();
  check(!!state, `a finger held on drop has dropped a bird before it lifts${state ? '' : ': ' + JSON.stringify(await dump(page)).slice(0, 300)}`);
  // Pause acts when the finger lifts over it.
  lift = await fingerOn(page, cdp, 'pauseButton');
  await sleep(300);
  const held = await dump(page);
  await lift();
  state = await waitForState(page, (d) => d.panels.pausePanel === true, 'the pause panel', 3000).catch(() => null);
  check(held.panels.pausePanel === false && !!state, 'pause waits for the finger to lift, then pauses');
  await page.screenshot({ path: path.join(artefacts, 'web-play.png') });
  await touch(page, cdp, 'resumeButton');
  await waitForState(page, (d) => d.panels.pausePanel === false, 'the run to go on');

  const infoAsWarning = messages.filter((m) => /^warning: \[info\]/.test(m));
  const info = messages.filter((m) => /^info: \[info\]/.test(m));
  check(infoAsWarning.length === 0 && info.length > 0, `the game's info lines are logged as info (${info.length} lines)`);
  return { page, cdp, messages };
}

async function sharpness(page, cdp) {
  section('drawing at the screen\'s pixels');
  const dense = { w: phone.width * pixelRatio, h: phone.height * pixelRatio };
  const start = await canvasSize(page);
  console.log(`drawn at ${start.w} x ${start.h} (the screen: ${dense.w} x ${dense.h})`);
  // The size follows windows of frame intervals; here the test's own windows stand for the display's
  // (how fast this machine draws is not what is tested), and the canvas must follow.
  await page.evaluate(() => flockup.pixels.judgeDisplay(false));
  const judge = (ms, at) => page.evaluate(([m, t]) => flockup.pixels.judge(new Array(30).fill(m), t), [ms, at]);
  const ratio = () => page.evaluate(() => flockup.pixels.ratio());
  const width = () => page.evaluate(() => document.getElementById('canvas').width);
  // far enough ahead of the page's clock that no size is held back by the machine's own frames
  let at = (await page.evaluate(() => performance.now())) + 600000;
  const onTimeFor = async (ms) => {
    for (const end = at + ms; at <= end; at += 500) await judge(16.7, at);
  };
  try {
    // Under the pause panel: on time for long enough, up to the screen's own pixels, step by step.
    await touch(page, cdp, 'pauseButton');
    await waitForState(page, (d) => d.panels.pausePanel === true, 'the pause panel');
    const climbed = [await ratio()];
    for (let i = 0; i < 12 && climbed[climbed.length - 1] < pixelRatio; i++) {
      await onTimeFor(3500);
      climbed.push(await ratio());
    }
    const top = await poll(page, (w) => document.getElementById('canvas').width === w, dense.w, 5000);
    check(climbed[climbed.length - 1] === pixelRatio && !!top,
      `frames on time bring the drawing up to the screen's pixels (${climbed.map((r) => r.toFixed(2)).join(' → ')}, ${await width()} wide)`);
    // Late: coarser at once, by as much as they are late. The display's frames across the change
    // (its pictures are made anew, a few a frame, the old ones drawn stretched meanwhile): printed.
    const across = frameIntervals(page, 1500);
    await sleep(100);
    await judge(50, at);
    at += 500;
    const acrossMs = await across;
    console.log(`across the change of size from ${dense.w} wide: longest frame ${Math.max(...acrossMs).toFixed(0)} ms, ` +
      `median ${median(acrossMs).toFixed(1)} ms (${acrossMs.length} frames)`);
    const late = await ratio();
    const coarse = await poll(page, (w) => document.getElementById('canvas').width < w, dense.w, 5000);
    check(late < pixelRatio * 0.6 && !!coarse, `frames of 50 ms make it coarser at once (${late.toFixed(2)}, ${await width()} wide)`);
    // On time again: finer again, but the size that was too much is held back a while.
    await onTimeFor(3500);
    const back = await ratio();
    check(back > late && back < pixelRatio, `on time again it gets finer (${back.toFixed(2)}), not at once back to the size that failed`);
    await touch(page, cdp, 'resumeButton');
    await waitForState(page, (d) => d.panels.pausePanel === false, 'the run to go on');
    // During a run: a little late changes nothing (a change would show), much too late does; on time
    // never makes it finer until the run stops.
    const inRun = await ratio();
    await judge(25, at);
    at += 500;
    const little = await ratio();
    await onTimeFor(5000);
    const calm = await ratio();
    await judge(45, at);
    at += 500;
    const much = await ratio();
    check(little === inRun && calm === inRun && much < inRun,
      `in a run only much too late frames change the size (${inRun.toFixed(2)}: 25 ms → ${little.toFixed(2)}, on time → ${calm.toFixed(2)}, 45 ms → ${much.toFixed(2)})`);
  } finally {
    await page.evaluate(() => flockup.pixels.judgeDisplay(true));
  }
}

async function leaving(page, cdp) {
  section('leaving');
  const ways = [
    {
      what: 'hidden',
      go: () => page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }),
      back: () => page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }),
    },
    {
      what: 'without the focus',
      go: () => page.evaluate(() => window.dispatchEvent(new Event('blur'))),
      back: () => page.evaluate(() => window.dispatchEvent(new Event('focus'))),
    },
    {
      what: 'held upright',
      go: () => page.setViewportSize({ width: phone.height, height: phone.width }),
      back: () => page.setViewportSize(phone),
    },
    {
      what: 'frozen in the background',
      go: () => page.evaluate(() => document.dispatchEvent(new Event('freeze'))),
      back: () => page.evaluate(() => window.dispatchEvent(new Event('pageshow'))),
    },
  ];
  for (const way of ways) {
    let state = await dump(page);
    if (state.state !== 'Playing') state = await startRun(page);
    if (state.panels.pausePanel) {
      await touch(page, cdp, 'resumeButton');
      await waitForState(page, (d) => d.panels.pausePanel === false, 'the run to go on');
    }
    const saves = await page.evaluate(() => flockup.saves());
    await way.go();
    await sleep(100);
    const gone = await dump(page);
    await sleep(1000);
    const later = await dump(page);
    const saved = await poll(page, (n) => flockup.saves() > n, saves, 6000);
    const notice = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    if (way.what === 'held upright') {
      await page.screenshot({ path: path.join(artefacts, 'web-upright.png') });
      check(notice !== 'none', 'held upright the page asks to be turned');
    }
    await way.back();
    state = await waitForState(page, (d) => d.frame > later.frame, 'frames after coming back', 5000).catch(() => null);
    check(later.frame === gone.frame && later.camera.x === gone.camera.x,
      `${way.what}: nothing runs or draws while away (frame ${gone.frame} → ${later.frame})`);
    check(!!saved, `${way.what}: the game saves`);
    check(!!state && state.panels.pausePanel === true, `${way.what}: back, the run stands paused`);
    if (way.what === 'held upright') {
      const sideways = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
      check(sideways === 'none', 'sideways again the notice goes');
    }
  }
}

async function offline(context, url, server, port) {
  section('installable and offline');
  const page = (await openGame(context, url)).page;
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const m = await (await fetch(link.href)).json();
    const touchIcon = document.querySelector('link[rel="apple-touch-icon"]');
    const sizes = [];
    for (const icon of m.icons.filter((i) => i.type === 'image/png')) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      await img.decode();
      sizes.push(`${icon.sizes}:${img.naturalWidth}x${img.naturalHeight}`);
    }
    return { m, sizes, touchIcon: !!touchIcon && (await fetch(touchIcon.href)).ok };
  });
  const m = manifest.m;
  check(m.name === 'Flockup' && m.display === 'fullscreen' && m.orientation === 'landscape' && !!m.theme_color && !!m.start_url,
    `the manifest names the game, full screen, landscape, a theme colour (${m.display}, ${m.orientation}, ${m.theme_color})`);
  check(manifest.sizes.includes('192x192:192x192') && manifest.sizes.includes('512x512:512x512'),
    `PNG icons of 192 and 512 pixels (${manifest.sizes.join(', ')})`);
  check(manifest.touchIcon, 'a touch icon');
  const controlled = await poll(page, () => navigator.serviceWorker && navigator.serviceWorker.controller
    ? true : navigator.serviceWorker.ready.then(() => false), null, 15000);
  const workerReady = await page.evaluate(() => navigator.serviceWorker.ready.then((r) => !!r.active));
  check(workerReady, `a service worker keeps the files (${controlled ? 'controlling the page' : 'active'})`);
  const version = await page.evaluate(() => flockup.version);
  const kept = await page.evaluate(async (v) => {
    const cache = await caches.open('flockup-' + v);
    return (await cache.keys()).map((r) => new URL(r.url).pathname + new URL(r.url).search);
  }, version);
  check(['flockup.wasm', 'flockup.data', 'flockup.js', 'flockup.data.js'].every((f) => kept.some((k) => k.startsWith('/' + f + '?v='))),
    `the kept files are this build's (${kept.length} of them)`);

  // The pictures the game made are kept in the browser's storage (the storage folder's database)
  // a moment after the last of them, so that the next start reads them instead of making them.
  const keptPictures = () => page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open('/libsdl');
    open.onerror = () => resolve(0);
    open.onsuccess = () => {
      const db = open.result;
      try {
        const keys = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => {
          db.close();
          resolve(keys.result.filter((k) => /^\/libsdl\/cache\/pictures\/.*\.pixels$/.test(String(k))).length);
        };
        keys.onerror = () => { db.close(); resolve(0); };
      } catch {
        db.close();
        resolve(0);
      }
    };
  }));
  let pictures = 0;
  for (const end = Date.now() + 10000; !pictures && Date.now() < end; await sleep(250)) pictures = await keptPictures();
  check(pictures > 0, `the pictures made are kept in the browser's storage for the next start (${pictures} of them)`);
  await sleep(2000); // those of this page's size too
  await poll(page, () => !flockup.saving(), null, 5000);

  // a second start: from the kept files
  const served = [];
  const count = (req) => served.push(new URL(req.url, 'http://127.0.0.1').pathname);
  server.on('request', count);
  await page.reload();
  const repeatMs = await waitForTitle(page);
  server.off('request', count);
  const marks = await page.evaluate(() => flockup.marks());
  console.log(`title shown ${Math.round(repeatMs)} ms after navigation (repeat visit, from the service worker; ` +
    `files in at ${Math.round(marks.loaded)} ms, the game started at ${Math.round(marks.started)} ms)`);
  const fromNetwork = served.filter((p) => /flockup\.(wasm|data|js)/.test(p));
  check(fromNetwork.length === 0, `a second start fetches none of the game's files (${fromNetwork.join(', ') || 'none'})`);

  // no network at all: the server is gone
  await new Promise((r) => server.close(r));
  server.closeAllConnections?.();
  await page.reload();
  const offlineTitle = await waitForTitle(page).then(() => true, () => false);
  check(offlineTitle, 'with the server gone a reload still reaches the title');
  if (offlineTitle) {
    const cdp = await context.newCDPSession(page);
    const state = await startRun(page).catch(() => null);
    if (state) await touch(page, cdp, 'callButton');
    check(!!state, 'and plays');
  }

  // a new build on the same address: the page and its files are the new build's
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'flockup-site-'));
  for (const f of fs.readdirSync(site)) fs.copyFileSync(path.join(site, f), path.join(next, f));
  fs.appendFileSync(path.join(next, 'flockup.data.js'), '\n// the next build\n');
  const nextBuild = stamp(next, templates);
  const again = await startServer(next, port);
  await page.reload();
  await waitForTitle(page);
  const now = await page.evaluate(() => flockup.version);
  const keptNext = await poll(page, (v) => caches.has('flockup-' + v), nextBuild.version, 10000);
  check(now === nextBuild.version && !!keptNext, `a reload plays the new build and keeps its files (${version} → ${now})`);

  // What an older build kept goes once the worker takes over. (A worker replaced by a newer one in
  // the same profile is not shown here: under the test's browser driver the update never starts.)
  const fresh = await context.browser().newContext(phoneContext);
  const p2 = await fresh.newPage();
  await p2.goto(url + 'icon.svg');
  await p2.evaluate(async () => (await caches.open('flockup-0lderbuild')).put('/flockup.wasm?v=0lder', new Response('old')));
  await p2.goto(url);
  await waitForTitle(p2);
  const tidy = await poll(p2, (v) => caches.keys().then((k) => (k.length === 1 && k[0] === 'flockup-' + v ? k : null)),
    nextBuild.version, 15000);
  const names = await p2.evaluate(() => caches.keys());
  check(!!tidy, `the worker removes what older builds kept (kept now: ${names.join(', ')})`);
  await fresh.close();
  await page.close();
  return { server: again.server, cleanup: () => fs.rmSync(next, { recursive: true, force: true }) };
}

async function loadingHonest(browser, url) {
  section('loading');
  const context = await browser.newContext({ ...phoneContext, serviceWorkers: 'block' });
  try {
    const page = await context.newPage();
    const messages = watchConsole(page);
    await page.addInitScript(() => {
      window.__bars = [];
      document.addEventListener('DOMContentLoaded', () => {
        const bar = document.querySelector('#bar > div');
        new MutationObserver(() => window.__bars.push(parseFloat(bar.style.width))).observe(bar, { attributes: true });
      });
    });
    await page.goto(url);
    await waitForTitle(page);
    const load = await page.evaluate(() => ({
      bars: window.__bars,
      status: document.getElementById('status').textContent,
      files: JSON.parse(document.querySelector('script:not([src])').textContent.match(/var build = (\{.*?\});\n/)[1]).files,
    }));
    const total = ['flockup.wasm', 'flockup.data', 'flockup.js', 'flockup.data.js'].reduce((n, f) => n + load.files[f].bytes, 0);
    const steps = load.bars.filter((w) => w > 0 && w < 100).length;
    const rising = load.bars.every((w, i) => i === 0 || w >= load.bars[i - 1]);
    check(steps >= 3 && rising && load.status.includes(`of ${(total / 1048576).toFixed(1)} MB`),
      `one bar rises over every byte: the machine code, the data and the scripts (${steps} steps, "${load.status}")`);
    check(messages.filter((m) => /^(error|page error)/.test(m)).length === 0, 'no errors on the way');
    await page.close();

    for (const fault of [
      { file: 'flockup.wasm', how: '404', expect: /flockup\.wasm could not be loaded \(404/ },
      { file: 'flockup.data', how: 'cut', expect: /flockup\.data arrived cut short/ },
      { file: 'flockup.js', how: 'none', expect: /flockup\.js could not be loaded/ },
    ]) {
      const p = await context.newPage();
      let failing = true;
      await p.route(`**/${fault.file}?*`, async (route) => {
        if (!failing) return route.continue();
        if (fault.how === '404') return route.fulfill({ status: 404, body: 'not found' });
        if (fault.how === 'none') return route.abort('connectionrefused');
        const response = await route.fetch();
        const body = await response.body();
        return route.fulfill({ response, body: body.subarray(0, body.length >> 1) });
      });
      await p.goto(url);
      const shown = await poll(p, () => {
        const problem = document.getElementById('problem');
        const retry = document.getElementById('retry');
        return problem.offsetParent && retry.offsetParent ? problem.textContent : null;
      }, null, 15000);
      check(!!shown && fault.expect.test(shown), `a ${fault.how === 'cut' ? 'cut' : fault.how === '404' ? 'missing' : 'unreachable'} ${fault.file} is named, with a Retry ("${shown}")`);
      if (fault.file === 'flockup.wasm') await p.screenshot({ path: path.join(artefacts, 'web-failed.png') });
      failing = false;
      await p.click('#retry');
      const retried = await waitForTitle(p).then(() => true, () => false);
      check(retried, `Retry loads the game once ${fault.file} comes`);
      await p.close();
    }
  } finally {
    await context.close();
  }
}

async function savingHonest(browser, url) {
  section('saving');
  // progress across a reload and a closed tab, and two tabs
  {
    const context = await browser.newContext(phoneContext);
    try {
      let { page } = await openGame(context, url);
      const cdp = await context.newCDPSession(page);
      await touch(page, cdp, 'soundToggle');
      await waitForState(page, (d) => d.settings.enableSound === false, 'the sound switch to go off');
      await poll(page, () => flockup.saves() > 0 && !flockup.saving(), null, 6000);
      await page.reload();
      await waitForTitle(page);
      let state = await dump(page);
      check(state.settings.enableSound === false, 'after a reload the sound is still off');
      await page.close();
      ({ page } = await openGame(context, url));
      state = await dump(page);
      check(state.settings.enableSound === false, 'after the tab was closed the sound is still off');

      // a second tab reads what is saved and saves nothing, and says so; the first goes on saving
      const second = await openGame(context, url);
      const told = await poll(second.page, () => flockup.told().kinds.elsewhere, null, 5000);
      const title = (await dump(second.page)).title;
      check(!!told && !!title && /does not save/.test(title.notSaving || ''),
        `a second tab says it plays without saving ("${told}"; its title: "${title && title.notSaving}")`);
      const first = await page.evaluate(() => flockup.told().kinds);
      const firstTitle = (await dump(page)).title;
      check(!first.elsewhere && firstTitle && firstTitle.notSaving === null, 'the first tab says nothing of the kind');
      const cdp2 = await context.newCDPSession(second.page);
      await touch(second.page, cdp2, 'soundToggle');
      await waitForState(second.page, (d) => d.settings.enableSound === true, 'the second tab\'s sound on');
      await sleep(500);
      check(await second.page.evaluate(() => flockup.saves() === 0 && !flockup.saving()), 'the second tab saves nothing');
      const cdp1 = await context.newCDPSession(page);
      const savesBefore = await page.evaluate(() => flockup.saves());
      await touch(page, cdp1, 'shakeToggle');
      check(!!(await poll(page, (n) => flockup.saves() > n, savesBefore, 6000)), 'the first tab still saves');
      await second.page.close();
      await page.reload();
      await waitForTitle(page);
      state = await dump(page);
      check(state.settings.enableSound === false && state.settings.enableVibrate === false,
        'what the first tab saved stands; the second tab changed nothing');
      await page.close();
    } finally {
      await context.close();
    }
  }

  // storage that fails: told once, the game goes on, saving() never sticks
  const faults = [
    {
      what: 'a full storage',
      kind: /full|lost/,
      prepare: async (context, page) => {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin, quotaSize: 1 });
      },
      init: null,
    },
    {
      what: 'a storage the browser refuses',
      kind: /blocked/,
      init: () => {
        IDBFactory.prototype.open = function () {
          throw new DOMException('access to the Indexed Database API is denied in this context', 'SecurityError');
        };
      },
    },
    {
      what: 'a browser without IndexedDB',
      kind: /none/,
      init: () => {
        Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
      },
    },
  ];
  for (const fault of faults) {
    const context = await browser.newContext(phoneContext);
    try {
      const page = await context.newPage();
      const messages = watchConsole(page);
      if (fault.init) await page.addInitScript(fault.init);
      if (fault.prepare) await fault.prepare(context, page);
      await page.goto(url);
      const reached = await waitForTitle(page).then(() => true, () => false);
      const cdp = await context.newCDPSession(page);
      // two changes, each saved (or not)
      if (reached) {
        for (const name of ['soundToggle', 'shakeToggle']) {
          await touch(page, cdp, name);
          await sleep(200);
        }
      }
      const told = await poll(page, () => (flockup.told().shown > 0 ? flockup.told() : null), null, 12000);
      const settled = await poll(page, () => !flockup.saving(), null, 12000);
      const kinds = told ? Object.keys(told.kinds).join(',') : 'nothing';
      check(reached && !!told && told.shown === 1 && fault.kind.test(kinds),
        `${fault.what}: the player is told once (${kinds}: "${told && Object.values(told.kinds)[0]}")`);
      check(!!settled, `${fault.what}: saving() does not stick`);
      const state = reached ? await startRun(page).catch(() => null) : null;
      check(!!state, `${fault.what}: the game goes on`);
      if (fault.kind.test('none')) await page.screenshot({ path: path.join(artefacts, 'web-nosave.png') });
      const ended = messages.filter((m) => /has ended|Aborted/.test(m));
      check(ended.length === 0, `${fault.what}: nothing ends the game`);
    } finally {
      await context.close();
    }
  }
}

async function safeArea(browser, url) {
  section('safe area');
  const context = await browser.newContext(phoneContext);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const insets = { top: 0, left: 47, bottom: 21, right: 47 };
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await page.goto(url);
    await waitForTitle(page);
    await startRun(page);
    const c = await canvasSize(page);
    const pause = await page.evaluate(() => flockup.locate('pauseButton'));
    const call = await page.evaluate(() => flockup.locate('callButton'));
    await page.screenshot({ path: path.join(artefacts, 'web-notch.png') });
    check(c.left === insets.left && c.cssW === phone.width - insets.left - insets.right && c.cssH === phone.height - insets.bottom,
      `the game keeps to the safe area (${c.cssW} x ${c.cssH} at ${c.left}, ${c.top})`);
    check(pause.x > insets.left && call.x > insets.left && call.x < phone.width - insets.right,
      `the controls lie inside it (pause at ${pause.x.toFixed(0)}, call at ${call.x.toFixed(0)})`);
  } finally {
    await context.close();
  }
}

async function timings(browser, url) {
  section('timings (measured, not asserted)');
  const context = await browser.newContext(phoneContext);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.goto(url);
    const titleMs = await waitForTitle(page, 60000);
    console.log(`CPU x4: title shown ${Math.round(titleMs)} ms after navigation`);
    await sleep(4000); // the drawing settles on the title
    await startRun(page);
    const calls = setInterval(() => touch(page, cdp, 'callButton').catch(() => {}), 1000);
    const frames = await frameIntervals(page, 20000);
    clearInterval(calls);
    const work = await page.evaluate(() => flockup.frameTimes().slice(-600));
    const c = await canvasSize(page);
    const over = (ms) => frames.filter((f) => f > ms).length;
    console.log(
      `CPU x4, 20 s of play with a call a second, drawn at ${c.w} x ${c.h}: frames median ${median(frames).toFixed(1)} ms, ` +
        `p95 ${quantile(frames, 0.95).toFixed(1)} ms, longest ${Math.max(...frames).toFixed(0)} ms, ${over(20)} over 20 ms, ` +
        `${over(100)} over 100 ms (${frames.length} frames); work in a frame median ${median(work).toFixed(1)} ms, ` +
        `p95 ${quantile(work, 0.95).toFixed(1)} ms`,
    );
    const state = await dump(page);
    check(state.frame > 0, 'the game ran throughout the measurement');
  } finally {
    await context.close();
  }
}

async function main() {
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
    throw new Error(`no web build in ${site}: run ./tools/web-build.sh`);
  }
  fs.mkdirSync(artefacts, { recursive: true });
  let { server, url } = await startServer(site, 0);
  const port = server.address().port;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--autoplay-policy=user-gesture-required',
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
    ],
  });
  const cleanups = [];
  let exitCode = 1;
  try {
    const context = await browser.newContext(phoneContext);
    const { page, cdp, messages } = await playByTouch(context, url);
    await sharpness(page, cdp);
    await leaving(page, cdp);
    const errors = messages.filter((m) => /^(error|page error)/.test(m));
    await page.close();
    const moved = await offline(context, url, server, port);
    server = moved.server;
    cleanups.push(moved.cleanup);
    await context.close();
    await loadingHonest(browser, url);
    await savingHonest(browser, url);
    await safeArea(browser, url);
    await timings(browser, url);
    check(errors.length === 0, `no errors in the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
    exitCode = failed === 0 ? 0 : 1;
  } catch (e) {
    console.log(`FAILED: ${e.stack || e.message}`);
    failed++;
  } finally {
    await browser.close();
    server.close();
    for (const c of cleanups) c();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(exitCode);
}

// However the browser behaves, the test ends.
setTimeout(() => {
  console.log('FAILED: the browser test took more than 10 minutes');
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
}, 600000).unref();

main().catch((e) => {
  console.log(`FAILED: ${e.stack || e}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
