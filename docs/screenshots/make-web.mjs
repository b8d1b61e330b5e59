// Takes the web build's pictures in headless Chromium at a phone's viewport (390 × 844 at pixel
// ratio 3): the main screen and level 1 in play with its nuts lifted.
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
  // A few more frames first: the page shows a frame the game drew a little earlier.
  const shot = async (name) => {
    await page.evaluate(() => new Promise((resolve) => {
      let n = 0;
      const tick = () => (++n < 6 ? requestAnimationFrame(tick) : resolve());
      requestAnimationFrame(tick);
    }));
    await page.screenshot({ path: path.join(root, 'docs/screenshots', name) });
  };

  // The autoplay asks again for a tap that has not landed yet: only a new point is a new step
  // (the start button, the first stick, the second stick).
  let last = null;
  const nextStep = async () => {
    for (;;) {
      const tap = await nextTap();
      const same = last && Math.hypot(tap[0] - last[0], tap[1] - last[1]) < 1;
      last = tap;
      if (!same) return tap;
      await page.touchscreen.tap(...tap);
    }
  };
  let tap = await nextStep();
  await shot('web-main.png');
  await page.touchscreen.tap(...tap);
  tap = await nextStep();
  await page.touchscreen.tap(...tap);
  tap = await nextStep();
  // The lift is still rising when the second stick is asked for; a picture wants it at the top.
  await new Promise((r) => setTimeout(r, 1500));
  await shot('web-playing.png');
  console.log('web-main.png and web-playing.png written to docs/screenshots/');
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
