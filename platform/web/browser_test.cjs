// The page in headless Chromium (Debian's, driven over its DevTools pipe): it loads and draws
// the title, passes the parental check and sets the music volume by mouse, and after a reload
// still has that volume; then the tour (scripts/tour.txt) is played on it by touch on the
// game's clock, its expect lines checked against the page's log (the game's event lines on
// the console) and, given the native run's log, its scenes and sounds against those. Last the
// page runs on its own clock while the world map turns, for its frame times. Screenshots must
// not be blank. The page's figures go to OUT_DIR/figures.json.
//   [TOUR_UNTIL=LINE] [TOUR_NATIVE_EVENTS=FILE] node browser_test.cjs PAGE_DIR OUT_DIR [TOUR_SCRIPT]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { openPage, playScript, GameClock, looksDrawn, waitUntil, sleep, median } =
  require('./pagekit.cjs');

const [pageDir, outDir, tourScript = path.join(__dirname, '../../scripts/tour.txt')] =
  process.argv.slice(2);
// The whole tour (six minutes of play; ten or so here, as a software-drawn frame in headless
// Chromium takes several ticks' time). TOUR_UNTIL=LINE stops after that line of it.
const tourUntil = Number(process.env.TOUR_UNTIL || Infinity);
// The native runner's event log of the same tour, to compare with the page's.
const nativeEvents = process.env.TOUR_NATIVE_EVENTS;
if (!pageDir || !outDir) {
  console.error('usage: browser_test.cjs PAGE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const failures = [];
function check(ok, what) {
  console.log(`browser: ${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

async function main() {
  const { page, log, url, close } = await openPage(pageDir);
  const clock = new GameClock(page);
  async function click(x, y, hold = 4) {
    const [px, py] = await page.at(x, y);
    await page.mouse('mouseMoved', px, py);
    await page.mouse('mousePressed', px, py);
    await clock.frames(hold);
    await page.mouse('mouseReleased', px, py);
    await clock.frames(4);
  }
  async function shot(name) {
    const png = await page.screenshot();
    fs.writeFileSync(path.join(outDir, name + '.png'), png);
    const seen = looksDrawn(png);
    check(seen.colours > 50 && seen.litShare > 0.3,
          `${name} is drawn (${seen.colours} colours, ${(seen.litShare * 100).toFixed(0)} % lit)`);
    return png;
  }
  async function firstFrame() {
    check(await waitUntil(() => log.has('page: first frame'), 60000), 'a first frame');
    return page.evaluate('window.ilvoraFirstFrameMs');
  }

  // By mouse: the parents' page behind the check (63 with seed 1), the music volume on its
  // slider, home; written to the browser's storage, then a reload must keep it.
  await page.goto(url + '&driven');
  const firstMs = await firstFrame();
  check(log.scenes().includes('MainScene'), 'the title (MainScene) in the log');
  await clock.start();
  await clock.seconds(1.5);
  await shot('title');
  await click(52, 42);
  await clock.seconds(0.6);
  await click(558, 357);
  await click(558, 248);
  await click(653, 248);
  check(log.lines.some((l) => l.text.includes('parental check: right answer')),
        'the parental check passed by mouse');
  await clock.seconds(0.9);
  const volumesBefore = log.volumes().length;
  await click(600, 325);
  check(log.volumes().length > volumesBefore, 'the music slider set a volume');
  const setVolume = log.volumes().length ? log.volumes().slice(-1)[0].value : undefined;
  await shot('parents');
  await click(512, 103); // home
  await clock.seconds(0.8);
  check(await page.evaluate('window.ilvoraFlush()'), 'the storage was written');

  log.clear();
  page.forgetLayout();
  await page.reload();
  const reloadMs = await firstFrame();
  const restored = log.volumes()[0];
  check(setVolume !== undefined && restored && restored.value === setVolume,
        `the reload kept the music volume (${setVolume} set, ${restored && restored.value} after)`);

  // By touch: the tour from the reloaded title.
  await clock.start(0);
  const tourSeconds = await playScript(page, log, tourScript, {
    until: tourUntil, clock, check,
    shot: async (name) => {
      if (['tour_title', 'tour_world', 'tour_AbcWriteCapital', 'tour_title_again'].includes(name))
        await shot(name);
    },
  });

  fs.writeFileSync(path.join(outDir, 'tour-console.log'), log.lines.map((l) => l.text).join('\n') + '\n');
  // With the native run's log of the same tour: the same scenes, music and sounds in the same
  // order, each within a few ticks of the native one's, as far as the page played (the page
  // sets its kept volumes at the start).
  if (nativeEvents) {
    const heard = (e) => ['scene', 'music', 'effect'].includes(e.ev) && e.op !== 'volume' &&
                         e.t < clock.due - 0.2;
    const what = (e) => JSON.stringify([e.ev, e.op, e.file, e.name]);
    const native = fs.readFileSync(nativeEvents, 'utf8').split('\n').filter(Boolean)
      .map((l) => JSON.parse(l)).filter(heard);
    const page = log.events().filter(heard);
    const first = native.findIndex((e, i) => !page[i] || what(e) !== what(page[i]) ||
                                             Math.abs(e.t - page[i].t) > 0.1);
    const show = (e) => e ? `${what(e)} at ${e.t} s` : 'nothing';
    check(first < 0 && native.length === page.length,
          `the page's scenes and sounds are the native run's to ${clock.due.toFixed(2)} s ` +
          `(${page.length} events` + (first < 0 ? ')' : `; first difference: native ` +
          `${show(native[first])}, page ${show(page[first])})`));
  }

  // The page on its own clock: the world map's frames while the right arrow turns it (the
  // page's own work per frame, and the time from one frame to the next).
  log.clear();
  page.forgetLayout();
  await page.goto(url);
  await firstFrame();
  const [px, py] = await page.at(512, 82);
  await page.mouse('mousePressed', px, py);
  await sleep(100);
  await page.mouse('mouseReleased', px, py);
  check(await waitUntil(() => log.scenes().includes('LavelScreen'), 20000), 'the world map on the page\'s own clock');
  await sleep(6000);
  const [ax, ay] = await page.at(976, 384);
  const before = await page.evaluate('Module.frameCount');
  await page.mouse('mousePressed', ax, ay);
  await sleep(3000);
  const [count, frameList] = await page.evaluate('[Module.frameCount, Module.frames]');
  await page.mouse('mouseReleased', ax, ay);
  const riding = frameList.slice(-Math.min(frameList.length, count - before));
  const work = riding.map((f) => f[1]);
  const gaps = riding.slice(1).map((f, i) => f[0] - riding[i][0]);
  await shot('world_riding');

  const gz = (name) => zlib.gzipSync(fs.readFileSync(path.join(pageDir, name)), { level: 9 }).length;
  const size = (name) => fs.statSync(path.join(pageDir, name)).size;
  const mb = (bytes) => +(bytes / 1e6).toFixed(2);
  const figures = {
    wasmMB: mb(size('index.wasm')), wasmGzipMB: mb(gz('index.wasm')),
    jsGzipKB: +(gz('index.js') / 1e3).toFixed(0),
    dataMB: mb(size('index.data')), dataGzipMB: mb(gz('index.data')),
    firstFrameMs: Math.round(firstMs), firstFrameAfterReloadMs: Math.round(reloadMs),
    worldRidingFrames: work.length,
    worldRidingWorkMs: +median(work).toFixed(2),
    worldRidingFrameGapMs: +median(gaps).toFixed(2),
    tourSeconds: +tourSeconds.toFixed(1),
  };
  console.log('browser: figures ' + JSON.stringify(figures));
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  fs.writeFileSync(path.join(outDir, 'console.log'),
                   log.lines.map((l) => `${(l.at / 1000).toFixed(3)} ${l.text}`).join('\n') + '\n');
  await close();
  if (failures.length) {
    console.log(`browser: ${failures.length} checks failed; the page's log is in ${outDir}`);
    process.exit(1);
  }
  console.log('browser: every check passed');
}

main().catch((error) => {
  console.error('browser: ' + (error.stack || error));
  process.exit(1);
});
