// The web build in headless Chromium at a phone's viewport: loads clean, plays level 1 by touch,
// keeps progress over a reload, plays by itself from the query string, starts offline, and holds
// still while hidden.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serveSite } from './serve.mjs';
import { launchChromium, PHONE, watchConsole } from './chromium.mjs';

const SITE = process.env.SPINDLE_WEB_SITE || path.resolve(import.meta.dirname, '../../build/web');
// Game-time budgets are the autoplay's own; these only stop a hung browser from hanging CI.
const LEVEL_TIMEOUT = 240_000;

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
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [390 * 3, 844 * 3], 'the canvas renders at the device pixel ratio');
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

test('a hidden page holds the game clock and draws nothing, then goes on where it was', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const log = await openGame(page, '?seed=1');
  await log.waitFor(/ProcedureGamePlay:Enter/, 60_000);
  const clock = () => page.evaluate(() => [Module._spindle_game_time_ms(), Module._spindle_frames_drawn()]);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const wait = (ms) => new Promise((r) => setTimeout(r, ms));

  await wait(500);
  const [shownAt] = await clock();
  await wait(500);
  const [stillShown] = await clock();
  assert.ok(stillShown > shownAt, 'the clock runs while the page is seen');

  await setHidden(true);
  await page.waitForFunction(() => Module._spindle_saving() === 0, { timeout: 30_000 });
  const [hiddenAt, drawnAt] = await clock();
  await wait(1000);
  const [hiddenLater, drawnLater] = await clock();
  assert.equal(hiddenLater, hiddenAt, 'the game clock holds while the page is hidden');
  assert.equal(drawnLater, drawnAt, 'nothing is drawn while the page is hidden');

  await setHidden(false);
  await wait(500);
  const [resumed, drawnResumed] = await clock();
  assert.ok(resumed > hiddenLater && resumed - hiddenLater < 1000, `the clock goes on from where it was (${hiddenLater} -> ${resumed} ms)`);
  assert.ok(drawnResumed > drawnLater, 'shown again, the page is drawn');
  assert.deepEqual(log.errors(), []);
  await context.close();
});
