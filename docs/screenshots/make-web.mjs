// Takes the web build's pictures in headless Chromium at a phone's viewport (390 × 844 at pixel
// ratio 3): the main screen, level 1 in play with a nut lifted, and its win.
//   node docs/screenshots/make-web.mjs      (after scripts/web)
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const root = path.resolve(import.meta.dirname, '../..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = (await import(require.resolve('puppeteer-core'))).default;
const { serveSite } = await import(path.join(root, 'tests/web/serve.mjs'));
const { launchChromium, PHONE } = await import(path.join(root, 'tests/web/chromium.mjs'));

const server = await serveSite(path.join(root, 'build/web'));
const profile = mkdtempSync(path.join(tmpdir(), 'spindle-shots-'));
const browser = await launchChromium(puppeteer, profile);
try {
  const page = await browser.newPage();
  await page.emulate(PHONE);
  await page.evaluateOnNewDocument(() => {
    window.spindleTaps = [];
    window.Module = { onSpindleTap: (x, y) => window.spindleTaps.push([x, y]) };
  });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  await page.goto(`http://127.0.0.1:${server.address().port}/?autoplay=1&seed=1&external-taps`);
  const nextTap = async () => {
    const handle = await page.waitForFunction(() => window.spindleTaps.shift(), { timeout: 120_000, polling: 50 });
    return handle.jsonValue();
  };
  const shot = (name) => page.screenshot({ path: path.join(root, 'docs/screenshots', name) });

  // Each picture is taken when the autoplay, waiting for the screen to settle, asks for its next tap.
  let tap = await nextTap();
  await shot('web-main.png');
  await page.touchscreen.tap(...tap);
  tap = await nextTap();              // the first stick, once the board takes taps
  await page.touchscreen.tap(...tap);
  tap = await nextTap();              // the second stick: the nut is up
  await shot('web-playing.png');
  await page.touchscreen.tap(...tap);
  while (!lines.some((l) => /^level 1: won/.test(l))) {
    const t = await nextTap();
    if (!lines.some((l) => /^level 1: won/.test(l))) await shot('web-level-complete.png');
    await page.touchscreen.tap(...t);
  }
  console.log('web-main.png, web-playing.png and web-level-complete.png written to docs/screenshots/');
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
