// The web build played in headless Chromium as a phone held sideways: the page loads from 127.0.0.1,
// the title shows, a finger taps Play and calls birds, the state is read through the page's hook
// (the same JSON as the native dump), and the progress is still there after a reload and after the
// tab was closed. Screenshots are kept as artefacts; the load and frame times are printed.
//   node tests/web/play.mjs SITE_DIR ARTEFACT_DIR
// Chromium: FLOCKUP_CHROMIUM, else chromium (or chromium-browser) on PATH.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { startServer } from '../../tools/web/serve.mjs';

const site = process.argv[2];
const artefacts = process.argv[3] || 'build-web/artefacts';
const phone = { width: 844, height: 390 };
const pixelRatio = Number(process.env.FLOCKUP_WEB_DPR || 3);

let passed = 0;
let failed = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (ok) passed++;
  else failed++;
  return ok;
};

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

const median = (xs) => {
  if (!xs.length) return NaN;
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls the page's state until `test(dump)` holds; the last dump.
async function waitForState(page, test, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await page.evaluate(() => (window.flockup && window.Module && Module.calledRun ? flockup.dump() : null));
    if (last && test(last)) return last;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last)?.slice(0, 400)}`);
}

// A finger on the control of that name, held for `holdMs` and lifted.
async function touch(page, cdp, name, holdMs = 60) {
  const at = await page.evaluate((n) => flockup.locate(n), name);
  if (!at.found || !at.visible) throw new Error(`${name} is not on the screen: ${JSON.stringify(at)}`);
  const point = { x: at.x, y: at.y, radiusX: 4, radiusY: 4, force: 1, id: 1 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await sleep(holdMs);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function openGame(context, url) {
  const page = await context.newPage();
  const messages = [];
  page.on('console', (m) => messages.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => messages.push(`page error: ${e.message}`));
  await page.goto(url);
  return { page, messages, titleMs: await waitForTitle(page) };
}

// A promise that fails after `ms` unless it settles first.
function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms waiting for ${what}`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function waitForTitle(page) {
  // The title: the game scene runs and its start panel is up. performance.now() counts from the
  // navigation's start.
  const titleMs = await within(30000, 'the title', page.evaluate(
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

async function main() {
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
    throw new Error(`no web build in ${site}: run ./tools/web-build.sh`);
  }
  fs.mkdirSync(artefacts, { recursive: true });
  const { server, url } = await startServer(site, 0);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'flockup-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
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
    ],
    viewport: phone,
    screen: phone,
    deviceScaleFactor: pixelRatio,
    isMobile: true,
    hasTouch: true,
  });
  let exitCode = 1;
  try {
    // ---- first visit: the title
    let { page, messages, titleMs } = await openGame(context, url);
    const cdp = await context.newCDPSession(page);
    console.log(`title shown ${Math.round(titleMs)} ms after navigation (device pixel ratio ${pixelRatio})`);
    await page.screenshot({ path: path.join(artefacts, 'web-title.png') });
    let state = await page.evaluate(() => flockup.dump());
    check(state.scene === 1 && state.panels.startPanel, 'the title shows');
    check(state.player.isNewer === true && state.settings.enableSound === true, 'a first visit starts afresh');
    const quit = await page.evaluate(() => flockup.locate('quitButton'));
    check(quit.found && !quit.visible, 'the title offers no quit in a page');
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { w: c.width, h: c.height, cssW: r.width, cssH: r.height };
    });
    console.log(`canvas ${canvas.cssW} x ${canvas.cssH} CSS pixels, drawn at ${canvas.w} x ${canvas.h}`);
    check(canvas.cssW === phone.width && canvas.cssH === phone.height, 'the game fills the page');

    // ---- held upright, the page asks to be turned; the full-screen control is there
    await page.setViewportSize({ width: phone.height, height: phone.width });
    const upright = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    await page.setViewportSize(phone);
    const sideways = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    check(upright !== 'none' && sideways === 'none', 'held upright the page asks to be turned, sideways it does not');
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

    // ---- a switch of the title, kept in the preference store
    await touch(page, cdp, 'soundToggle');
    state = await waitForState(page, (d) => d.settings.enableSound === false, 'the sound switch to go off');
    check(state.title && state.title.soundToggle === 'off', `a finger turns the sound off and its switch shows it (${JSON.stringify(state.title)})`);

    // ---- Play, by a quick tap, then calls by finger
    const play = await page.evaluate(() => flockup.locate('startClick'));
    await page.touchscreen.tap(play.x, play.y);
    state = await waitForState(page, (d) => d.state === 'Playing', 'the run to start');
    check(state.panels.hudPanel === true, 'a tap on Play starts the run and shows the controls');
    const sound = await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    check(sound === 'running', `the sound runs once a finger touched the page (${sound})`);
    for (let i = 0; i < 3; i++) {
      await touch(page, cdp, 'callButton');
      await sleep(150);
    }
    state = await waitForState(
      page,
      (d) => d.calledBirds.length + d.flyingBirds >= 3 || d.state !== 'Playing',
      'three called birds',
    );
    check(state.calledBirds.length + state.flyingBirds >= 3, `three calls bring three birds (${state.state})`);
    // Frame times while playing.
    await page.evaluate(() => {
      window.__intervals = [];
      let last = performance.now();
      const tick = (t) => {
        window.__intervals.push(t - last);
        last = t;
        if (window.__intervals.length < 400) requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await sleep(2500);
    await page.screenshot({ path: path.join(artefacts, 'web-play.png') });
    const timing = await page.evaluate(() => ({
      work: flockup.frameTimes().slice(-150),
      intervals: window.__intervals.slice(5),
      drawn: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    }));
    console.log(
      `frames while playing, drawn at ${timing.drawn.join(' x ')}: median ${median(timing.intervals).toFixed(1)} ms ` +
        `from one frame to the next (${timing.intervals.length} frames), median ${median(timing.work).toFixed(1)} ms ` +
        'of work in a frame',
    );
    // The first-run flag as the game left it, to be found again.
    state = await page.evaluate(() => flockup.dump());
    const isNewer = state.player.isNewer;

    // ---- a hidden page saves the progress
    await within(10000, 'the progress to be saved', page.waitForFunction(() => !flockup.saving(), null, { polling: 50 }));
    const savedWhenHidden = await page.evaluate(() => {
      const set = (v) => Object.defineProperty(document, 'visibilityState', { value: v, configurable: true });
      set('hidden');
      document.dispatchEvent(new Event('visibilitychange'));
      const saving = flockup.saving();
      set('visible');
      document.dispatchEvent(new Event('visibilitychange'));
      return saving;
    });
    check(savedWhenHidden, 'a page going out of sight saves the progress');

    // ---- a reload keeps the progress (once the browser's storage has it)
    await within(10000, 'the progress to be saved', page.waitForFunction(() => !flockup.saving(), null, { polling: 50 }));
    messages.length = 0;
    await page.reload();
    titleMs = await waitForTitle(page);
    state = await page.evaluate(() => flockup.dump());
    check(state.settings.enableSound === false, 'after a reload the sound is still off');
    check(state.player.isNewer === isNewer, 'after a reload the first-run flag is as it was');
    console.log(`title shown ${Math.round(titleMs)} ms after navigation (second visit)`);

    // ---- a closed tab keeps it too
    await page.close();
    ({ page, messages } = await openGame(context, url));
    state = await page.evaluate(() => flockup.dump());
    check(state.settings.enableSound === false, 'after the tab was closed the sound is still off');

    // ---- the same state the native dump writes
    for (const key of ['time', 'frame', 'scene', 'state', 'player', 'settings', 'panels', 'hud', 'audio', 'ads']) {
      if (!(key in state)) check(false, `the page's state has "${key}"`);
    }
    const errors = messages.filter((m) => /^(error|page error)/.test(m));
    check(errors.length === 0, `no errors in the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
    await page.close();
    exitCode = failed === 0 ? 0 : 1;
  } catch (e) {
    console.log(`FAILED: ${e.message}`);
    failed++;
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(exitCode);
}

// However the browser behaves, the test ends.
setTimeout(() => {
  console.log('FAILED: the browser test took more than 5 minutes');
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
}, 300000).unref();

main().catch((e) => {
  console.log(`FAILED: ${e.stack || e}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
