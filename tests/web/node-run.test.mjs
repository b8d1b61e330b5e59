// The web build under node plays the same ten levels, line for line, as the desktop build headless,
// and deals the same daily board for a fixed date as `spindle-levels daily` prints.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const ROOT = path.resolve(import.meta.dirname, '../..');
const SITE = process.env.SPINDLE_WEB_SITE || path.join(ROOT, 'build/web');
const NATIVE = process.env.SPINDLE_NATIVE || path.join(ROOT, 'build/relwithdebinfo/spindle');
const FLAGS = ['--headless', '--autoplay', '10', '--seed', '1'];

function run(command, args) {
  const dir = mkdtempSync(path.join(tmpdir(), 'spindle-run-'));
  try {
    return execFileSync(command, [...args, '--data-dir', dir], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
      .split('\n').filter(Boolean);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('node run prints the native build lines', () => {
  const web = run(process.execPath, ['--no-experimental-fetch', path.join(SITE, 'spindle.js'), ...FLAGS]);
  const native = run(NATIVE, FLAGS);
  assert.match(native.at(-1), /^autoplay: 10 of 10 levels won, 0 error lines/);
  assert.deepEqual(web, native);
});

test('node deals the daily board the level command prints for the date', () => {
  const golden = readFileSync(path.join(ROOT, 'tests/tools/levels/data/daily-2026-03-01.txt'), 'utf8')
    .split('\n').filter(Boolean);
  const web = run(process.execPath, ['--no-experimental-fetch', path.join(SITE, 'spindle.js'),
    '--print-daily', '--daily-date', '2026-03-01']);
  assert.equal(golden.length, 2);
  assert.deepEqual(web, golden);
});
