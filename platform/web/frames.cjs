// The page's frame time, screen by screen: the frame scripts (scripts/frames_*.txt) played by
// touch in headless Chromium (SwiftShader WebGL, 1280 × 800), each stretch a `mark` line
// names timed as tools/frames.py times the desktop window's. In the browser the drawing
// happens outside the page's frame function, so a frame's time is the time from its start to
// the previous frame's; the page's own work (update, draw, the hand-over to WebGL) is shown
// beside it. The page's clock is driven, so that every touch lands on the tick it does in a
// window and the games deal the same boards; it runs freely through a script's waits, and a
// frame that had to wait for the driver (after each touch) is left out of the figures.
//   node frames.cjs PAGE_DIR OUT_DIR SCRIPT...
'use strict';
const fs = require('fs');
const path = require('path');
const { openPage, playScript, GameClock, waitUntil, median } = require('./pagekit.cjs');

const [pageDir, outDir, ...scripts] = process.argv.slice(2);
if (!pageDir || !outDir || !scripts.length) {
  console.error('usage: frames.cjs PAGE_DIR OUT_DIR SCRIPT...');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const percentile = (values, fraction) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.round(fraction * (sorted.length - 1)))];
};

// One script on a freshly loaded page: its marks and every frame's start, work and wait for
// the driver, in the page's milliseconds. The page keeps its last 600 frames, so they are gathered as it plays.
async function timeScript(page, log, url, script) {
  log.clear();
  page.forgetLayout();
  await page.goto(url + '&driven');
  if (!await waitUntil(() => log.has('page: first frame'), 60000))
    throw new Error(`${script}: the page drew no first frame`);
  const frames = new Map();
  const gather = async () => {
    for (const [start, work, waited] of await page.evaluate('Module.frames || []'))
      frames.set(start, [work, waited]);
  };
  const marks = [];
  const failures = [];
  let playing = true;
  const gathering = (async () => {
    while (playing) {
      await gather();
      await new Promise((resolve) => setTimeout(resolve, 2000));
    }
  })();
  const clock = new GameClock(page);
  await clock.start();
  await playScript(page, log, script, {
    clock,
    mark: async (name) => marks.push([name, await page.evaluate('performance.now()')]),
    check: (ok, what) => { if (!ok) failures.push(what); },
  });
  playing = false;
  await gathering;
  await gather();
  const starts = [...frames.keys()].sort((a, b) => a - b);
  return { marks, failures, frames: starts.map((start) => [start, ...frames.get(start)]) };
}

// {mark: {gaps: [...], work: [...]}}: a frame belongs to the last mark before it began.
function stretches({ marks, frames }, into) {
  let at = 0;
  for (let i = 1; i < frames.length; i++) {
    const [start, work, waited] = frames[i];
    while (at + 1 < marks.length && marks[at + 1][1] <= start) at++;
    if (!marks.length || start < marks[0][1]) continue;
    const stretch = into.get(marks[at][0]) || { gaps: [], work: [] };
    if (!waited) stretch.gaps.push(start - frames[i - 1][0]);
    stretch.work.push(work);
    into.set(marks[at][0], stretch);
  }
}

async function main() {
  const { page, log, url, close } = await openPage(pageDir);
  const found = new Map();
  const failures = [];
  try {
    for (const script of scripts) {
      console.error(`frames: ${path.basename(script)} on the page`);
      const timed = await timeScript(page, log, url, script);
      failures.push(...timed.failures);
      stretches(timed, found);
    }
  } finally {
    await close();
  }

  const figures = { screens: {}, changes: {} };
  console.log('\nFrame time of the page in headless Chromium (SwiftShader WebGL, 1280 × 800)\n');
  console.log('| screen | frames | median ms | p95 ms | worst ms | page work, median ms |');
  console.log('|---|---|---|---|---|---|');
  for (const [mark, { gaps, work }] of found) {
    if (mark.startsWith('change:')) continue;
    const row = { frames: gaps.length, median: median(gaps), p95: percentile(gaps, 0.95),
                  worst: Math.max(...gaps), work: median(work) };
    figures.screens[mark] = row;
    const ms = (value) => (gaps.length ? value.toFixed(1) : '-');
    console.log(`| ${mark} | ${row.frames} | ${ms(row.median)} | ${ms(row.p95)} | ` +
                `${ms(row.worst)} | ${row.work.toFixed(2)} |`);
  }
  console.log('\n| scene change | worst ms |\n|---|---|');
  for (const [mark, { gaps }] of found) {
    if (!mark.startsWith('change:')) continue;
    const worst = gaps.length ? Math.max(...gaps) : null;
    figures.changes[mark.slice('change:'.length)] = worst;
    console.log(`| ${mark.slice('change:'.length)} | ${worst === null ? '-' : worst.toFixed(1)} |`);
  }
  fs.writeFileSync(path.join(outDir, 'frames.json'), JSON.stringify(figures, null, 1) + '\n');
  for (const what of failures) console.log(`frames: FAILED: ${what}`);
  process.exit(failures.length ? 1 : 0);
}

main().catch((error) => {
  console.error('frames: ' + (error.stack || error));
  process.exit(1);
});
