// Debian's chromium under puppeteer-core, headless with WebGL 2 on SwiftShader, the console
// watcher the web tests read the game's log lines from, and a data folder put in place beforehand.
export const PHONE = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36',
};

export function launchChromium(puppeteer, userDataDir) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
}

// Puts files into the game's data folder as IDBFS keeps it (one record per path in the mount's
// database) before the game's first visit: `files` maps names to their bytes.
export async function seedDataFolder(page, origin, files) {
  await page.goto(`${origin}/spindle.webmanifest`);
  await page.evaluate(async (files) => {
    const dir = '/home/web_user/.local/share/spindle';
    const db = await new Promise((resolve, reject) => {
      const req = indexedDB.open(dir, 21);
      req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction('FILE_DATA', 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      const now = new Date();
      store.put({ timestamp: now, mode: 0o40755 }, dir);
      for (const [name, bytes] of Object.entries(files))
        store.put({ timestamp: now, mode: 0o100644, contents: new Uint8Array(bytes) }, `${dir}/${name}`);
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    db.close();
  }, files);
}

// Every console line and page error, with waits on a line matching a pattern.
export function watchConsole(page) {
  const lines = [];
  const errs = [];
  const waiters = [];
  const push = (text, isError) => {
    lines.push(text);
    if (isError) errs.push(text);
    for (const w of waiters.slice()) {
      if (!w.pattern.test(text)) continue;
      waiters.splice(waiters.indexOf(w), 1);
      clearTimeout(w.timer);
      w.resolve(text);
    }
  };
  page.removeAllListeners('console');
  page.removeAllListeners('pageerror');
  page.on('console', (m) => push(m.text(), m.type() === 'error'));
  page.on('pageerror', (e) => push(`pageerror: ${e.message}`, true));
  return {
    lines,
    errors: () => errs.slice(),
    find: (pattern) => lines.find((l) => pattern.test(l)),
    tail: (n = 15) => lines.slice(-n).join('\n'),
    waitFor(pattern, timeout) {
      const hit = lines.find((l) => pattern.test(l));
      if (hit) return Promise.resolve(hit);
      return new Promise((resolve, reject) => {
        const w = { pattern, resolve };
        waiters.push(w);
        w.timer = setTimeout(() => {
          const i = waiters.indexOf(w);
          if (i >= 0) { waiters.splice(i, 1); reject(new Error(`no "${pattern}" within ${timeout} ms; last lines:\n${lines.slice(-15).join('\n')}`)); }
        }, timeout);
      });
    },
  };
}
