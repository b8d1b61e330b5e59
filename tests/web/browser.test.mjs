// The web build in headless Chromium at a phone's viewport: loads clean, plays level 1 by touch,
// keeps progress over a reload, plays by itself from the query string, starts offline, keeps the
// game's keys on the canvas, speaks to a screen reader, and holds still while hidden.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { gzipSync, crc32 } from 'node:zlib';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serveSite } from './serve.mjs';
import { launchChromium, PHONE, seedDataFolder, watchConsole } from './chromium.mjs';

const SITE = process.env.SPINDLE_WEB_SITE || path.resolve(import.meta.dirname, '../../build/web');
const ROOT = path.resolve(import.meta.dirname, '../..');
// Game-time budgets are the autoplay's own; these only stop a hung browser from hanging CI.
const LEVEL_TIMEOUT = 240_000;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server, origin, browser, profile;

before(async () => {
  server = await serveSite(SITE);
  origin = `http://127.0.0.1:${server.address().port}`;
  profile = mkdtempSync(path.join(tmpdir(), 'spindle-chromium-'));
  browser = await launchChromium(puppeteer, profile);
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// Opens the site with the given query on a phone-sized page whose taps are real touches.
async function openGame(page, query) {
  await page.emulate(PHONE);
  await page.evaluateOnNewDocument(() => {
    window.spindleTaps = [];
    // The game hands each tap it wants to the page (?external-taps); the test performs it by touch.
    window.Module = { onSpindleTap: (x, y) => window.spindleTaps.push([x, y]) };
  });
  const log = watchConsole(page);
  await page.goto(`${origin}/${query}`, { waitUntil: 'load' });
  return log;
}

// Performs the game's requested taps (by touch, or with the mouse) until `pattern` shows in the console.
async function tapUntil(page, log, pattern, timeout, by = 'touch') {
  const end = Date.now() + timeout;
  while (!log.find(pattern)) {
    assert.ok(Date.now() < end, `no "${pattern}" within ${timeout} ms; last lines:\n${log.tail()}`);
    const tap = await page.evaluate(() => window.spindleTaps.shift());
    if (tap && by === 'mouse') await page.mouse.click(tap[0], tap[1]);
    else if (tap) await page.touchscreen.tap(tap[0], tap[1]);
    else await new Promise((r) => setTimeout(r, 10));
  }
  return log.find(pattern);
}

// The buttons as the game lays them out now: name, left, top, width, height in CSS pixels.
async function touchAreas(page, log) {
  const before = log.lines.length;
  await page.evaluate(() => Module._spindle_log_touch_areas());
  const line = await log.waitFor(/^I touch areas:/, 10_000).then(() => log.lines.slice(before).find((l) => /^I touch areas:/.test(l)));
  return line.replace(/^I touch areas:/, '').split(';').map((a) => a.trim()).filter(Boolean)
    .map((a) => { const [name, ...n] = a.split(' '); const [x, y, w, h] = n.map(Number); return { name, x, y, w, h }; });
}

// What the page sees when the browser hides it (another tab in front, the phone locked) or shows it again.
function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The game stops after its autoplay and writes its data folder back to IndexedDB.
async function waitSaved(page, log) {
  const stopped = await log.waitFor(/spindle stopped with exit code/, LEVEL_TIMEOUT);
  assert.match(stopped, /exit code 0$/, log.tail());
  await page.waitForFunction(() => Module._spindle_saving() === 0, { timeout: 30_000 });
}

test('level 1 played by touch, the progress kept over reloads, then played offline with the mouse', async () => {
  const page = await browser.newPage();
  let log = await openGame(page, '?autoplay=1&seed=1&external-taps');
  await log.waitFor(/ProcedureGamePlay:Enter/, 60_000);
  const size = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return [Module.canvas.width, Module.canvas.height, r.width, r.height];
  });
  // A three-times screen gets two canvas pixels per CSS pixel, the canvas filling the page.
  assert.deepEqual(size, [390 * 2, 844 * 2, 390, 844], 'the canvas draws at most two pixels per CSS pixel');
  const won = await tapUntil(page, log, /^level 1: won/, LEVEL_TIMEOUT);
  assert.match(won, /^level 1: won in \d+ moves/);
  await waitSaved(page, log);
  assert.deepEqual(log.errors(), [], 'console errors during level 1');

  // The service worker has the site by now; the next visit must not need the network.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30_000 });

  // A reload in the middle of play, with nothing waited for: what was won stays won.
  log = await openGame(page, '?autoplay=2&seed=1&external-taps');
  const second = await tapUntil(page, log, /^level \d+: won/, LEVEL_TIMEOUT);
  assert.match(second, /^level 2: won/, 'the reload starts at the level after the one won');
  assert.deepEqual(log.errors(), [], 'console errors on level 2');
  log = await openGame(page, '?autoplay=1&seed=1&external-taps');
  const third = await tapUntil(page, log, /^level \d+: won/, LEVEL_TIMEOUT);
  assert.match(third, /^level 3: won/, 'a reload during play keeps the level won before it');
  await waitSaved(page, log);
  assert.deepEqual(log.errors(), [], 'console errors after the reloads');

  // Offline, played with the mouse this time.
  await page.setOfflineMode(true);
  log = await openGame(page, '?autoplay=1&seed=1&external-taps');
  const offline = await tapUntil(page, log, /^level \d+: won/, LEVEL_TIMEOUT, 'mouse');
  assert.match(offline, /^level 4: won/, 'offline, the game starts and plays on from the saved level');
  await waitSaved(page, log);
  assert.deepEqual(log.errors(), [], 'console errors offline');
  await page.setOfflineMode(false);
  await page.close();
});

// Every line the live region shows, as a screen reader would hear them one after another.
function hearLiveRegion(page) {
  return page.evaluateOnNewDocument(() => {
    window.spindleHeard = [];
    document.addEventListener('DOMContentLoaded', () => {
      const region = document.getElementById('announcer');
      new MutationObserver(() => {
        if (region.textContent) window.spindleHeard.push(region.textContent);
      }).observe(region, { childList: true, characterData: true, subtree: true });
    });
  });
}

test('a screen reader hears the keys, the screens and the move that wins level 1 by touch', async () => {
  // A site of its own: level 1 whatever the tests before it saved.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await hearLiveRegion(page);
  const log = await openGame(page, '?autoplay=1&seed=1&external-taps');
  await log.waitFor(/ProcedureGamePlay:Enter/, 60_000);
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { focused: document.activeElement === c, role: c.getAttribute('role'), label: c.getAttribute('aria-label'),
             lang: document.documentElement.lang, live: document.getElementById('announcer').getAttribute('aria-live') };
  });
  assert.deepEqual(canvas, { focused: true, role: 'application', label: 'Spindle, a puzzle game', lang: 'en', live: 'polite' });
  // The main screen's title, with the keys said once on the page's first focus.
  await page.waitForFunction(() => window.spindleHeard.some((l) => l.startsWith('SPINDLE')), { timeout: 30_000 });
  let heard = await page.evaluate(() => window.spindleHeard);
  assert.equal(heard.filter((l) => l.includes('Keys: arrows choose a stick')).length, 1, heard.join('\n'));

  await tapUntil(page, log, /^level 1: won/, LEVEL_TIMEOUT);
  await page.waitForFunction(() => window.spindleHeard.some((l) => l.startsWith('Moved')), { timeout: 10_000 });
  heard = await page.evaluate(() => window.spindleHeard);
  assert.ok(heard.includes('LEVEL 1'), heard.join('\n'));
  // Level 1 is won in one move: one line says the move, the stick it fills and the win.
  const moves = heard.filter((l) => l.startsWith('Moved'));
  assert.equal(moves.length, 1, heard.join('\n'));
  assert.match(moves[0], /^Moved [13] red dot from stick [12] to stick [12]\. Stick [12] finished\. Level won\. Moves: 1, best possible: 1$/);
  assert.deepEqual(log.errors(), [], 'console errors');
  await context.close();
});

test('the keys the game uses stay on the canvas: none scrolls the page or moves the focus, and a tap focuses it again', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const log = await openGame(page, '?external-taps');
  await log.waitFor(/ProcedureGamePlay:Enter/, 60_000);
  assert.ok(await page.evaluate(() => document.activeElement === document.getElementById('canvas')), 'the canvas is focused on load');
  // What the browser would do with each key: its default action, unless the page prevented it.
  await page.evaluate(() => {
    window.spindleKeys = [];
    window.addEventListener('keydown', (e) => window.spindleKeys.push([e.code, e.defaultPrevented]));
  });
  const keys = ['ArrowDown', 'ArrowUp', 'ArrowRight', 'ArrowLeft', 'Space', 'Tab', 'Backspace', 'Enter', 'KeyZ', 'Digit1'];
  for (const key of keys) await page.keyboard.press(key);
  const after = await page.evaluate(() => ({
    keys: window.spindleKeys, scroll: [window.scrollY, document.scrollingElement.scrollTop],
    focused: document.activeElement === document.getElementById('canvas'),
  }));
  assert.deepEqual(after.keys, keys.map((k) => [k, true]));
  assert.deepEqual(after.scroll, [0, 0]);
  assert.ok(after.focused, 'Tab left the canvas');

  await page.evaluate(() => document.getElementById('canvas').blur());
  await page.touchscreen.tap(195, 300);
  assert.ok(await page.evaluate(() => document.activeElement === document.getElementById('canvas')), 'a tap gives the canvas the focus back');
  assert.deepEqual(log.errors(), [], 'console errors');
  await context.close();
});

// The fewest-move plan of a level file, as the level command prints it: [from, to] sticks counted
// from 0, in the file's order.
function plan(file) {
  const tool = path.join(ROOT, 'build/relwithdebinfo/tools/levels/spindle-levels');
  const out = execFileSync(tool, ['solve', path.join(ROOT, 'assets/Assets/GamePlay/DataTable/level', file)], { encoding: 'utf8' });
  const line = out.split('\n').find((l) => l.startsWith('moves:'));
  return line.replace('moves:', '').trim().split(/\s+/).map((m) => m.split('>').map(Number));
}

test('level 3 won with the keyboard alone, the screen reader told of the focus, each move and the win', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // Two levels won first, as a player would have, so that the next visit plays level 3.
  let log = await openGame(page, '?autoplay=2&seed=1&external-taps');
  await tapUntil(page, log, /^level 2: won/, LEVEL_TIMEOUT);
  await waitSaved(page, log);

  await hearLiveRegion(page);
  log = await openGame(page, '');
  await log.waitFor(/ProcedureGamePlay:Enter/, 60_000);
  const heard = () => page.evaluate(() => window.spindleHeard);
  const hear = async (what, pattern) => {
    await page.waitForFunction((src) => window.spindleHeard.some((l) => new RegExp(src).test(l)), { timeout: 20_000 }, pattern.source)
      .catch(async () => assert.fail(`no line for ${what}; heard:\n${(await heard()).join('\n')}`));
  };
  await hear('the main screen', /^SPINDLE/);
  // The main screen opens on its main action once the splash has gone: Enter starts the level.
  await page.waitForFunction(() => !Module._spindle_splash_shown(), { timeout: 60_000 });
  await page.keyboard.press('Enter');
  await hear('the level', /LEVEL 3/);
  // The ring moves once the board takes keys: the stick it lands on is said.
  const end = Date.now() + 20_000;
  while (!(await heard()).some((l) => /^Stick 2 of 5: /.test(l))) {
    assert.ok(Date.now() < end, `the board took no keys; heard:\n${(await heard()).join('\n')}`);
    await page.keyboard.press('Digit2');
    await sleep(200);
    await page.keyboard.press('Digit1');
    await sleep(200);
  }
  await hear('the first stick', /^Stick 1 of 5: /);

  const moves = plan('Lv_3.txt');
  for (const [i, [from, to]] of moves.entries()) {
    // The digit keys count the sticks from 1.
    await page.keyboard.press(`Digit${from + 1}`);
    await page.keyboard.press('Space');
    await page.keyboard.press(`Digit${to + 1}`);
    await page.keyboard.press('Space');
    // What one frame causes is one announcement: the ring's stick and the move may share a line.
    await page.waitForFunction((n) => window.spindleHeard.filter((l) => /Moved \d/.test(l)).length >= n, { timeout: 20_000 }, i + 1)
      .catch(async () => assert.fail(`move ${i + 1} (${from}>${to}) not said; heard:\n${(await heard()).join('\n')}`));
  }
  await hear('the win', new RegExp(`Level won\\. Moves: ${moves.length}, best possible: ${moves.length}$`));
  const said = await heard();
  assert.equal(said.join('\n').match(/Moved \d/g).length, moves.length, 'each move said once:\n' + said.join('\n'));
  assert.deepEqual(log.errors(), [], 'console errors');
  await context.close();
});

test('the autoplay from the query string wins 3 levels', async () => {
  // A fresh browser profile: the autoplay starts from a new install.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const log = await openGame(page, '?autoplay=3&seed=1');
  const summary = await log.waitFor(/^autoplay: /, 3 * LEVEL_TIMEOUT);
  assert.match(summary, /^autoplay: 3 of 3 levels won, 0 error lines/, log.lines.filter((l) => /^[EW] /.test(l)).join('\n'));
  assert.equal(log.lines.filter((l) => /^level \d+: won/.test(l)).length, 3);
  assert.deepEqual(log.errors(), []);
  await context.close();
});

// 10 x 10 blocks of a page screenshot that are black all through: what the page shows where a
// frame was not whole (the game's backgrounds and screens have no such black).
async function blackBlocks(pngBase64) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const g = new OffscreenCanvas(img.width, img.height).getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, img.width, img.height).data;
      let blocks = 0;
      for (let by = 0; by + 10 <= img.height; by += 10) {
        for (let bx = 0; bx + 10 <= img.width; bx += 10) {
          let dark = true;
          for (let y = by; y < by + 10 && dark; y++) {
            for (let x = bx; x < bx + 10; x++) {
              const o = (y * img.width + x) * 4;
              if (d[o] > 8 || d[o + 1] > 8 || d[o + 2] > 8) { dark = false; break; }
            }
          }
          if (dark) blocks++;
        }
      }
      return blocks;
    }, pngBase64);
  } finally {
    await page.close();
  }
}

test('what keeps the game from starting is said on the page', async () => {
  const context = await browser.createBrowserContext();
  const errorText = async (page) => {
    await page.waitForSelector('#error', { visible: true, timeout: 60_000 });
    return page.$eval('#error', (e) => e.innerText);
  };
  for (const [query, said] of [
    ['?seed=abc', /seed needs a seed \(a whole number\), not "abc"/],
    ['?width=1e10', /width needs .*, not "1e10"/],
    ['?autoplay=-1', /autoplay needs a level count \(a whole number from 1 to \d+\), not "-1"/],
    ['?shuffle=1', /unknown option "shuffle"/],
  ]) {
    const page = await context.newPage();
    await page.goto(`${origin}/${query}`, { waitUntil: 'load' });
    const text = await errorText(page);
    assert.match(text, said, query);
    assert.doesNotMatch(text.split('\n').slice(0, 2).join('\n'), /--/, `${query}: the flag as the address spells it`);
    await page.close();
  }

  // A browser without WebGL 2.
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) { return type === 'webgl2' ? null : get.call(this, type, ...rest); };
  });
  await page.goto(`${origin}/`, { waitUntil: 'load' });
  assert.match(await errorText(page), /needs WebGL 2/);
  await page.close();

  // A download that fails: a site whose packed assets are missing.
  const broken = mkdtempSync(path.join(tmpdir(), 'spindle-broken-site-'));
  for (const f of readdirSync(SITE)) if (f !== 'spindle.data') symlinkSync(path.join(SITE, f), path.join(broken, f));
  const brokenServer = await serveSite(broken);
  try {
    const p = await context.newPage();
    await p.goto(`http://127.0.0.1:${brokenServer.address().port}/`, { waitUntil: 'load' });
    assert.match(await errorText(p), /could not be downloaded[\s\S]*spindle\.data/);
    await p.close();
  } finally {
    brokenServer.close();
    rmSync(broken, { recursive: true, force: true });
  }
  await context.close();
});

test('a first visit downloads the site once', async () => {
  let sent = 0;
  const counting = await serveSite(SITE, 0, (name, bytes) => { sent += bytes; });
  // What the server sends for the whole site, each file once.
  let site = 0;
  for (const f of readdirSync(SITE)) site += gzipSync(readFileSync(path.join(SITE, f))).length;
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.emulate(PHONE);
    const log = watchConsole(page);
    await page.goto(`http://127.0.0.1:${counting.address().port}/?autoplay=1&seed=1`, { waitUntil: 'load' });
    await log.waitFor(/ProcedureGamePlay:Enter/, 60_000);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30_000 });
    // The worker's cache holds the whole site: the next visit needs no network.
    const cached = await page.evaluate(async () => {
      const names = (await caches.keys()).filter((n) => n.startsWith('spindle-'));
      return names.length === 1 ? (await (await caches.open(names[0])).keys()).length : -names.length;
    });
    assert.equal(cached, 8, 'files in the one cache of the build');
    const ratio = sent / site;
    console.log(`first visit: ${(sent / 1e6).toFixed(2)} MB sent for a ${(site / 1e6).toFixed(2)} MB site (${ratio.toFixed(2)} x)`);
    assert.ok(ratio <= 1.1, `the first visit took ${ratio.toFixed(2)} x the site's size`);
    assert.deepEqual(log.errors(), []);
  } finally {
    await context.close();
    counting.close();
  }
});

// The player record of a fresh install with its current level set: the first-run code from the
// desktop build, its progress given a later current level (a repeated field wins over the one before).
function saveAtLevel(spindle, level) {
  const dir = mkdtempSync(path.join(tmpdir(), 'spindle-level-save-'));
  try {
    execFileSync(spindle, ['--headless', '--frames', '3', '--data-dir', dir], { stdio: 'ignore' });
    const code = execFileSync(spindle, ['--export-progress', '--data-dir', dir]).toString().trim().split('\n').pop();
    const alphabet = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
    let bits = 0, buffer = 0;
    const bytes = [];
    for (const c of code.replace(/-/g, '')) {
      buffer = (buffer << 5) | alphabet.indexOf(c);
      bits += 5;
      if (bits >= 8) { bytes.push((buffer >> (bits - 8)) & 255); bits -= 8; }
    }
    const varint = (n) => { const out = []; while (n > 127) { out.push((n & 127) | 128); n >>>= 7; } out.push(n); return out; };
    const readVarint = (b, at) => { let n = 0, shift = 0; for (;;) { const x = b[at++]; n |= (x & 127) << shift; shift += 7; if (x < 128) return [n, at]; } };
    const record = bytes.slice(1, -4);
    const out = [];
    for (let at = 0; at < record.length;) {
      const [key, next] = readVarint(record, at);
      assert.equal(key & 7, 2, 'the record holds only messages and texts');
      const [len, body] = readVarint(record, next);
      let field = record.slice(body, body + len);
      if (key >> 3 === 3) field = [...field, 0x10, ...varint(level)];  // normalData.currLevelId
      out.push(...varint(key), ...varint(field.length), ...field);
      at = body + len;
    }
    const framed = Buffer.from([1, ...out]);
    const crc = crc32(framed);
    const all = Buffer.concat([framed, Buffer.from([crc >>> 24, (crc >>> 16) & 255, (crc >>> 8) & 255, crc & 255])]);
    let symbols = '';
    bits = 0; buffer = 0;
    for (const b of all) {
      buffer = ((buffer << 8) | b) & 0xffff;
      bits += 8;
      while (bits >= 5) { symbols += alphabet[(buffer >> (bits - 5)) & 31]; bits -= 5; }
    }
    if (bits > 0) symbols += alphabet[(buffer << (5 - bits)) & 31];
    execFileSync(spindle, ['--import-progress', symbols, '--data-dir', dir], { stdio: 'ignore' });
    return Object.fromEntries(readdirSync(dir).filter((f) => /^save\./.test(f)).map((f) => [f, [...readFileSync(path.join(dir, f))]]));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('frames per second at 390 x 844 x 3 on level 1 and on a 13-stick board', async (t) => {
  const levels = path.join(ROOT, 'assets/Assets/GamePlay/DataTable/level');
  const sticks = (n) => JSON.parse(readFileSync(path.join(levels, `Lv_${n}.txt`), 'utf8')).data.length;
  const count = readdirSync(levels).filter((f) => /^Lv_\d+\.txt$/.test(f)).length;
  let big = 0;
  for (let n = 1; n <= count && !big; n++) if (sticks(n) === 13) big = n;
  const spindle = process.env.SPINDLE_DESKTOP || path.join(ROOT, 'build/relwithdebinfo/spindle');
  const boards = [['level 1', null]];
  if (big && existsSync(spindle)) boards.push([`level ${big} (13 sticks)`, saveAtLevel(spindle, big)]);
  else t.diagnostic(`no 13-stick board measured: ${big ? `no desktop build at ${spindle}` : 'no shipped level has 13 sticks'}`);
  for (const [what, save] of boards) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    if (save) await seedDataFolder(page, origin, save);
    // Drawing every frame: an idle screen otherwise draws nothing, and the count is of what a frame costs.
    const log = await openGame(page, '?autoplay=1&seed=1&external-taps&redraw-always');
    // Nobody taps: the main screen stands over the board for the count, once the splash that covers
    // it (and costs a fraction of its frame) has gone.
    await page.waitForFunction(() => window.spindleTaps.length > 0 && !Module._spindle_splash_shown(), { timeout: 60_000 });
    if (save) assert.ok(log.find(new RegExp(`^I player record: generation \\d+, level ${big}, \\d+ gems, from the store`)), log.tail());
    const [fps, drawn] = await page.evaluate(() => new Promise((resolve) => {
      const f0 = Module._spindle_frames_drawn();
      const t0 = performance.now();
      setTimeout(() => resolve([(Module._spindle_frames_drawn() - f0) / ((performance.now() - t0) / 1000),
        `${Module.canvas.width} x ${Module.canvas.height}`]), 4000);
    }));
    console.log(`${what}: ${fps.toFixed(1)} frames per second (390 x 844 x 3, drawn at ${drawn}, 4 s)`);
    assert.ok(fps > 0);
    assert.deepEqual(log.errors(), []);
    await context.close();
  }
});

// One game serves two stories here, for the cost of playing a level: a site whose data the browser
// refuses, and page screenshots (not the game's own capture) of every kind of frame.
test('with site data blocked the player is told once and retries back off; every frame the page shows is whole', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // What a profile that blocks site data (or a private window out of quota) does to IndexedDB.
  await page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = function () { throw new DOMException('The user denied permission to access the database.', 'UnknownError'); };
  });
  const loadedAt = Date.now();
  let log = await openGame(page, '?autoplay=2&seed=1&external-taps');
  const notice = /^I save notice shown: This browser does not let Spindle save\. Play goes on/;
  const shots = [];
  const shoot = async (what) => shots.push([what, await page.screenshot({ encoding: 'base64' })]);
  // The autoplay's first tap waits for the main screen to take input.
  await page.waitForFunction(() => window.spindleTaps.length > 0, { timeout: 60_000 });
  for (let i = 0; i < 4; i++) { await sleep(300); await shoot('the idle main screen'); }
  let taps = 0;
  while (!log.find(/^level 1: won/)) {
    const tap = await page.evaluate(() => window.spindleTaps.shift());
    if (!tap) { await sleep(10); continue; }
    await page.touchscreen.tap(tap[0], tap[1]);
    // The second tap of a pair starts a move: the shot lands while its nuts fly.
    if (++taps % 2 === 1 && taps > 1 && shots.length < 8) { await sleep(120); await shoot(`move ${taps >> 1}`); }
  }
  // The taps the autoplay asks for now wait: the level-complete screen stays up.
  await sleep(2500);
  while (shots.length < 12) { await sleep(300); await shoot('the level-complete screen'); }
  // The pause screen over the next level: the autoplay's taps go on until its pause button is up.
  let pause;
  while (!(pause = (await touchAreas(page, log)).find((a) => a.name === 'btnPause'))) {
    const tap = await page.evaluate(() => window.spindleTaps.shift());
    if (tap) await page.touchscreen.tap(tap[0], tap[1]);
    else await sleep(100);
  }
  await page.touchscreen.tap(pause.x + pause.w / 2, pause.y + pause.h / 2);
  while (!(await touchAreas(page, log)).some((a) => a.name === 'btnBack')) await sleep(100);
  // Past the screen's opening animation.
  await sleep(600);
  for (let i = 0; i < 3; i++) { await sleep(300); await shoot('the pause screen'); }
  const broken = [];
  for (const [what, png] of shots) {
    const n = await blackBlocks(png);
    if (n > 0) broken.push(`${what}: ${n} black blocks`);
  }
  assert.deepEqual(broken, [], 'page screenshots with black where the frame has background');
  assert.equal(log.lines.filter((l) => notice.test(l)).length, 1, 'the notice is shown once');

  // A minute of a game that cannot save: each retry one console line, ever less often.
  await sleep(Math.max(0, 60_000 - (Date.now() - loadedAt)));
  const retries = log.lines.filter((l) => /cannot write the saved data to IndexedDB/.test(l)).length;
  console.log(`site data blocked: ${retries} retry lines in 60 s`);
  assert.ok(retries >= 2 && retries <= 8, `${retries} retry lines in 60 s`);
  // The reload starts over, as the notice said it would, and says so again.
  log = await openGame(page, '?autoplay=1&seed=1&external-taps');
  await log.waitFor(notice, 60_000);
  await log.waitFor(/^I player record: none saved yet, a first run/, 60_000);
  await context.close();
});

test('one tab writes the save: a second shows the notice, takes over with its button, and nothing is lost, not even to a tab no lock stops', async () => {
  const context = await browser.createBrowserContext();
  const a = await context.newPage();
  const logA = await openGame(a, '?autoplay=3&seed=1&external-taps');
  await logA.waitFor(/ProcedureGamePlay:Enter/, 60_000);
  const b = await context.newPage();
  const logB = await openGame(b, '?external-taps');
  await logB.waitFor(/^I another tab has the save: this one shows its notice/, 60_000);
  // D is a browser without Web Locks: nothing but the save's generation keeps it from writing the
  // save as it loads it now over the newer one A and B are about to make.
  const d = await context.newPage();
  await d.evaluateOnNewDocument(() => Object.defineProperty(Navigator.prototype, 'locks', { value: undefined }));
  let logD = await openGame(d, '?external-taps');
  await logD.waitFor(/^I player record: /, 60_000);

  // A wins two levels and saves them; its autoplay then waits on the level-complete screen.
  await a.bringToFront();
  await tapUntil(a, logA, /^level 2: won/, 2 * LEVEL_TIMEOUT);
  await sleep(500);
  await a.waitForFunction(() => Module._spindle_saving() === 0, { timeout: 30_000 });

  // B comes to the front and takes the game with the notice's button (the middle of the screen,
  // 155 of the screens' 1080 units of width below its centre).
  await b.bringToFront();
  const unit = PHONE.viewport.width / 1080;
  await b.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height / 2 + 155 * unit);
  await logA.waitFor(/^I another tab takes the save/, 30_000);
  // The record as loaded: level 3, with the gems the two wins paid.
  const record = (log) => log.waitFor(/^I \{"goldCount":[1-9]\d*,"currLevelId":3\b/, 60_000)
    .then(() => log.find(/^I player record: .*level 3, \d+ gems, from the store/));
  assert.ok(await record(logB), 'B starts again from the level A reached');
  // A, back in front (a page in the background draws nothing), shows the notice.
  await a.bringToFront();
  await logA.waitFor(/^I another tab has the save: this one shows its notice/, 30_000);

  // D, hidden, saves what it has once B's saves have landed (a later one of B's would hide a loss):
  // the write-back finds the newer save, says so once, and D shows the notice, whose button loads
  // the newer save.
  await sleep(500);
  await b.waitForFunction(() => Module._spindle_saving() === 0, { timeout: 30_000 });
  await setHidden(d, true);
  await logD.waitFor(/^E IndexedDB holds a newer save/, 30_000);
  await setHidden(d, false);
  await d.bringToFront();
  await logD.waitFor(/^I another tab has the save: this one shows its notice/, 30_000);
  assert.deepEqual(logD.errors().map((l) => l.replace(/\d+/g, 'N')),
    ["E IndexedDB holds a newer save (generation N) than this tab's (generation N), written by another tab; this tab writes nothing more"]);
  const logD2 = watchConsole(d);
  await d.touchscreen.tap(PHONE.viewport.width / 2, PHONE.viewport.height / 2 + 155 * unit);
  assert.ok(await record(logD2), 'D after its button');

  // A reload of A and a third tab see the same progress, under the notice.
  await a.bringToFront();
  const logA2 = watchConsole(a);
  await a.reload({ waitUntil: 'load' });
  assert.ok(await record(logA2), 'a reload of A');
  await logA2.waitFor(/^I another tab has the save: this one shows its notice/, 60_000);
  const c = await context.newPage();
  const logC = await openGame(c, '');
  assert.ok(await record(logC), 'a third tab');
  assert.deepEqual([...logA.errors(), ...logB.errors(), ...logC.errors(), ...logD2.errors()], []);
  await context.close();
});

test('every button takes touches over at least 44 x 44 CSS pixels on a 390 x 844 phone; the pause screen copies the code to the system', async () => {
  const context = await browser.createBrowserContext();
  await context.overridePermissions(origin, ['clipboard-read', 'clipboard-sanitized-write']);
  const page = await context.newPage();
  const log = await openGame(page, '?external-taps');
  const areas = () => touchAreas(page, log);
  // Taps the middle of button `name` until a screen with button `next` is up (the splash may still
  // lie over the main screen; screens open with a short animation), and gives that screen's areas.
  const tapUntil = async (list, name, next) => {
    for (let tries = 0; tries < 10; tries++) {
      const b = list.find((a) => a.name === name);
      assert.ok(b, `no ${name} among ${list.map((a) => a.name).join(', ')}`);
      await page.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
      for (let i = 0; i < 10; i++) {
        await sleep(300);
        if ((await areas()).some((a) => a.name === next)) { await sleep(600); return areas(); }
      }
    }
    assert.fail(`no ${next} after tapping ${name}`);
  };
  await log.waitFor(/ProcedureGamePlay:Enter/, 60_000);
  await sleep(1000);
  const screens = [['the main screen', await areas()]];
  screens.push(['the playing screen', await tapUntil(screens[0][1], 'btnTapToStart', 'btnPause')]);
  screens.push(['the pause screen', await tapUntil(screens[1][1], 'btnPause', 'btnBack')]);
  const small = [];
  for (const [where, list] of screens) {
    assert.ok(list.length >= 2, `${where}: ${JSON.stringify(list)}`);
    const least = Math.min(...list.map((a) => Math.min(a.w, a.h)));
    console.log(`${where}: ${list.length} buttons, the least touch side ${least.toFixed(1)} CSS px (${list.map((a) => a.name).join(', ')})`);
    for (const a of list) if (a.w < 44 - 0.01 || a.h < 44 - 0.01) small.push(`${where}: ${a.name} ${a.w} x ${a.h}`);
  }
  assert.deepEqual(small, [], 'buttons a fingertip cannot be sure to hit');

  // The progress code copied on the pause screen reaches the system's clipboard, not only the page's.
  const copy = screens[2][1].find((a) => a.name === 'btnCopyCode');
  assert.ok(copy, 'the pause screen has its copy button');
  await page.touchscreen.tap(copy.x + copy.w / 2, copy.y + copy.h / 2);
  let copied = '';
  for (let i = 0; i < 20 && !copied; i++) { await sleep(200); copied = await page.evaluate(() => navigator.clipboard.readText()); }
  assert.match(copied, /^[0-9A-HJKMNP-TV-Z]{4}([ -][0-9A-HJKMNP-TV-Z]{1,4})+$/, 'a progress code on the clipboard');
  assert.deepEqual(log.errors(), []);
  await context.close();
});

test('an update replaces the whole cached site at once, and a page of the build before keeps its files', async () => {
  // Builds of one site: each next one differs in its page, manifest and worker (so in its cache's
  // name, which the page also asks for its files by).
  const dir = mkdtempSync(path.join(tmpdir(), 'spindle-update-site-'));
  const own = ['index.html', 'sw.js', 'spindle.webmanifest'];
  for (const f of readdirSync(SITE)) {
    if (own.includes(f)) writeFileSync(path.join(dir, f), readFileSync(path.join(SITE, f)));
    else symlinkSync(path.join(SITE, f), path.join(dir, f));
  }
  const manifest = JSON.parse(readFileSync(path.join(SITE, 'spindle.webmanifest'), 'utf8'));
  const publish = (suffix) => {
    writeFileSync(path.join(dir, 'index.html'), readFileSync(path.join(SITE, 'index.html'), 'utf8')
      .replace(/var BUILD = '([^']*)'/, `var BUILD = '$1${suffix}'`) + `<!-- build ${suffix} -->\n`);
    writeFileSync(path.join(dir, 'sw.js'), readFileSync(path.join(SITE, 'sw.js'), 'utf8').replace(/'spindle-([^']*)'/, `'spindle-$1${suffix}'`));
    writeFileSync(path.join(dir, 'spindle.webmanifest'), JSON.stringify({ ...manifest, description: `build ${suffix}` }));
  };
  const server = await serveSite(dir);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const origin = `http://127.0.0.1:${server.address().port}`;
    const cacheNames = () => page.evaluate(async () => (await caches.keys()).filter((n) => n.startsWith('spindle-')));
    const waitForCaches = async (want) => {
      const end = Date.now() + 60_000;
      let names = await cacheNames();
      while (names.join() !== want.join()) {
        assert.ok(Date.now() < end, `caches ${names.join(', ')}, not ${want.join(', ')}`);
        await sleep(200);
        names = await cacheNames();
      }
    };
    // ?help: the page and its worker, without starting a game.
    await page.goto(`${origin}/?help`, { waitUntil: 'load' });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60_000 });
    const [a] = await cacheNames();
    assert.ok(a);
    const build = a.slice('spindle-'.length);
    const pageBuild = await page.evaluate(() => BUILD);
    assert.equal(pageBuild, build, 'the page names the build its worker caches');

    const served = (query) => page.evaluate(async (q) => (await (await fetch(`spindle.webmanifest${q}`)).json()).description, query);
    // The new worker is in charge once what it serves unasked is its own build's.
    const waitForBuild = async (description) => {
      const end = Date.now() + 60_000;
      while (await served('') !== description) {
        assert.ok(Date.now() < end, `still not ${description}`);
        await sleep(200);
      }
    };
    publish('b');
    await page.goto(`${origin}/?help`, { waitUntil: 'load' });  // the browser checks the worker on navigation
    await waitForBuild('build b');
    await waitForCaches([a, `${a}b`]);
    // The new cache holds B's files only, every one of them.
    const held = await page.evaluate(async (name) => {
      const cache = await caches.open(name);
      const text = async (f) => (await (await cache.match(f)).text());
      return { count: (await cache.keys()).length, page: await text('index.html'), manifest: JSON.parse(await text('spindle.webmanifest')).description };
    }, `${a}b`);
    assert.deepEqual([held.count, held.page.endsWith('<!-- build b -->\n'), held.manifest], [8, true, 'build b']);
    // What a page of each build gets from the worker now in charge: a page of A that was still
    // loading when B came in gets A's files, never B's.
    assert.deepEqual([await served(`?build=${build}`), await served(`?build=${build}b`), await served('')],
                     [manifest.description, 'build b', 'build b']);
    await page.reload({ waitUntil: 'load' });
    assert.match(await page.content(), /build b/, 'the page after the update is B');

    // The next update drops A's files, keeping B's for a page of B still loading.
    publish('c');
    await page.goto(`${origin}/?help`, { waitUntil: 'load' });
    await waitForBuild('build c');
    await waitForCaches([`${a}b`, `${a}c`]);
  } finally {
    await context.close();
    server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a hidden page holds the game clock and draws nothing, then goes on where it was', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const log = await openGame(page, '?seed=1');
  await log.waitFor(/ProcedureGamePlay:Enter/, 60_000);
  const clock = () => page.evaluate(() => [Module._spindle_game_time_ms(), Module._spindle_frames_drawn()]);
  const wait = (ms) => new Promise((r) => setTimeout(r, ms));

  await wait(500);
  const [shownAt] = await clock();
  await wait(500);
  const [stillShown] = await clock();
  assert.ok(stillShown > shownAt, 'the clock runs while the page is seen');

  await setHidden(page, true);
  await page.waitForFunction(() => Module._spindle_saving() === 0, { timeout: 30_000 });
  const [hiddenAt, drawnAt] = await clock();
  await wait(1000);
  const [hiddenLater, drawnLater] = await clock();
  assert.equal(hiddenLater, hiddenAt, 'the game clock holds while the page is hidden');
  assert.equal(drawnLater, drawnAt, 'nothing is drawn while the page is hidden');

  await setHidden(page, false);
  await wait(500);
  const [resumed, drawnResumed] = await clock();
  assert.ok(resumed > hiddenLater && resumed - hiddenLater < 1000, `the clock goes on from where it was (${hiddenLater} -> ${resumed} ms)`);
  assert.ok(drawnResumed > drawnLater, 'shown again, the page is drawn');
  assert.deepEqual(log.errors(), []);
  await context.close();
});
