// The web build's download size (gzipped, as served) and, in headless Chromium at a phone's
// viewport, the time to the first board frame and the frames per second on level 1's board and on
// level 471's (13 sticks of 6, among the largest), reached by the desktop build's autoplay and its
// saved record handed to the page's IndexedDB.
//   node bench/web/measure.mjs [SITE]   (after scripts/web and the relwithdebinfo build)
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const root = path.resolve(import.meta.dirname, '../..');
const site = path.resolve(process.argv[2] || path.join(root, 'build/web'));
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = (await import(require.resolve('puppeteer-core'))).default;
const { serveSite } = await import(path.join(root, 'tests/web/serve.mjs'));
const { launchChromium, PHONE, seedDataFolder } = await import(path.join(root, 'tests/web/chromium.mjs'));

const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
let total = 0;
for (const name of ['spindle.wasm', 'spindle.data', 'spindle.js', 'index.html', 'sw.js', 'spindle.webmanifest']) {
  const raw = readFileSync(path.join(site, name));
  const gz = gzipSync(raw, { level: 9 }).length;
  total += gz;
  console.log(`${name.padEnd(20)} ${mb(raw.length).padStart(9)} raw, ${mb(gz).padStart(9)} gzipped`);
}
console.log(`${'all'.padEnd(20)} ${' '.repeat(14)} ${mb(total).padStart(9)} gzipped`);

const server = await serveSite(site);
const profile = mkdtempSync(path.join(tmpdir(), 'spindle-measure-'));
const browser = await launchChromium(puppeteer, profile);
function level471Save() {
  const dir = mkdtempSync(path.join(tmpdir(), 'spindle-measure-save-'));
  execFileSync(path.join(root, 'build/relwithdebinfo/spindle'), ['--headless', '--autoplay', '499', '--seed', '1', '--data-dir', dir],
               { stdio: 'ignore' });
  const bytes = readFileSync(path.join(dir, 'save.db'));
  rmSync(dir, { recursive: true, force: true });
  return bytes;
}

try {
  const origin = `http://127.0.0.1:${server.address().port}`;
  for (const visit of ['first visit', 'second visit (cached by the service worker)', 'level 471']) {
    const context = visit === 'level 471' ? await browser.createBrowserContext() : browser.defaultBrowserContext();
    const page = await context.newPage();
    if (visit === 'level 471') await seedDataFolder(page, origin, { 'save.db': [...level471Save()] });
    await page.emulate(PHONE);
    // The autoplay asks for its first tap once the main screen with level 1's board takes input;
    // nobody taps, so the board stays on screen for the frame count.
    await page.evaluateOnNewDocument(() => {
      window.Module = { onSpindleTap: () => { window.spindleReady ??= performance.now(); } };
    });
    let boardAt = 0;
    const start = Date.now();
    page.on('console', (m) => { if (!boardAt && /ProcedureGamePlay:Enter/.test(m.text())) boardAt = Date.now() - start; });
    await page.goto(`${origin}/?autoplay=1&seed=1&external-taps`);
    await page.waitForFunction(() => window.spindleReady !== undefined, { timeout: 120_000 });
    const fps = await page.evaluate(() => new Promise((resolve) => {
      let frames = 0;
      const t0 = performance.now();
      const tick = (t) => (t - t0 < 5000 ? (frames++, requestAnimationFrame(tick)) : resolve(frames / ((t - t0) / 1000)));
      requestAnimationFrame(tick);
    }));
    const ready = await page.evaluate(() => window.spindleReady);
    console.log(`${visit}: board built ${boardAt} ms after navigation, main screen taking taps at ${Math.round(ready)} ms, ` +
                `${fps.toFixed(1)} frames per second on its board (5 s)`);
    await page.close();
    if (context !== browser.defaultBrowserContext()) await context.close();
  }
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
