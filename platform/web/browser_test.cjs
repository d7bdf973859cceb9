// The page in headless Chromium (Debian's, driven by playwright-core): it loads, draws the
// title, passes the parental check, sets the music volume, plays, turns the world, opens a
// game, and after a reload still has the volume. Screenshots must not be blank, and the page's
// log (the game's event lines on the console) must show the expected scenes.
//   node browser_test.cjs PAGE_DIR OUT_DIR
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require(process.env.PLAYWRIGHT_CORE || 'playwright-core');

const [pageDir, outDir] = process.argv.slice(2);
if (!pageDir || !outDir) {
  console.error('usage: browser_test.cjs PAGE_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

// Plain static files, as any host serves them: no special headers.
function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.resolve(root, name === '/' ? 'index.html' : '.' + name);
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404);
      return response.end();
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// RGB(A) pixels of an 8-bit, non-interlaced PNG (what Chromium's screenshots are).
function decodePng(buffer) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('unexpected PNG kind');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = (value + predicted) & 255;
    }
  }
  return { width, height, channels, pixels };
}

// A drawn screen has many colours over most of its area; a blank or black one does not.
function looksDrawn(png) {
  const { width, height, channels, pixels } = decodePng(png);
  const colours = new Set();
  let lit = 0;
  for (let i = 0; i < width * height; i += 7) {
    const r = pixels[i * channels], g = pixels[i * channels + 1], b = pixels[i * channels + 2];
    colours.add((r << 16) | (g << 8) | b);
    if (r + g + b > 60) lit++;
  }
  return { colours: colours.size, litShare: lit / Math.ceil(width * height / 7) };
}

const failures = [];
function check(ok, what) {
  console.log(`browser: ${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

async function main() {
  const server = await serve(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/index.html?seed=1`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ilvora-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    chromiumSandbox: process.getuid() !== 0, // Chromium's sandbox refuses root
    viewport: { width: 1280, height: 800 },
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'],
  });
  const page = context.pages()[0] || await context.newPage();
  let lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push('pageerror: ' + error.message));

  const events = () => lines.filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
  const scenes = () => events().filter((e) => e.ev === 'scene').map((e) => e.name);
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  async function waitFor(test, what, ms = 20000) {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(50))
      if (test()) return check(true, what);
    check(false, what);
    return false;
  }
  // Design points (1024 × 768, y up) to the page's pixels.
  async function at(x, y) {
    const box = await page.locator('#canvas').boundingBox();
    return [box.x + (x / 1024) * box.width, box.y + (1 - y / 768) * box.height];
  }
  async function tap(x, y) {
    const [px, py] = await at(x, y);
    await page.mouse.move(px, py);
    await page.mouse.down();
    await sleep(60);
    await page.mouse.up();
    await sleep(120);
  }
  async function hold(seconds, x, y) {
    const [px, py] = await at(x, y);
    await page.mouse.move(px, py);
    await page.mouse.down();
    await sleep(seconds * 1000);
    await page.mouse.up();
  }
  async function shot(name) {
    const png = await page.screenshot({ path: path.join(outDir, name + '.png') });
    const seen = looksDrawn(png);
    check(seen.colours > 50 && seen.litShare > 0.3,
          `${name} is drawn (${seen.colours} colours, ${(seen.litShare * 100).toFixed(0)} % lit)`);
    return png;
  }
  const firstFrame = async () => {
    await waitFor(() => lines.some((l) => l.startsWith('page: first frame')), 'a first frame', 60000);
    return page.evaluate(() => window.ilvoraFirstFrameMs);
  };

  await page.goto(url);
  const firstMs = await firstFrame();
  await waitFor(() => scenes().includes('MainScene'), 'the title (MainScene) in the log');
  await sleep(1500);
  await shot('title');

  // The parents' page behind the check (63 with seed 1), and the music volume on its slider.
  await tap(52, 42);
  await sleep(600);
  await tap(558, 357);
  await tap(558, 248);
  await tap(653, 248);
  await waitFor(() => lines.some((l) => l.includes('parental check: right answer')),
                'the parental check passed');
  await sleep(900);
  const volumesBefore = events().filter((e) => e.ev === 'music' && e.op === 'volume').length;
  await tap(600, 325);
  await waitFor(() => events().filter((e) => e.ev === 'music' && e.op === 'volume').length >
                volumesBefore, 'the music slider set a volume');
  const setVolume = events().filter((e) => e.ev === 'music' && e.op === 'volume').pop()?.value;
  await shot('parents');
  await tap(512, 103); // home
  await sleep(800);

  // Play: the world map, turned by its right arrow, then the station on top.
  await tap(512, 82);
  await waitFor(() => scenes().includes('LavelScreen'), 'the world map (LavelScreen) in the log');
  await sleep(6000);
  const world = await shot('world');
  const frameMs = await page.evaluate(() => (window.Module.frameMs || []).slice(-120));
  const frameGaps = await page.evaluate(() => new Promise((resolve) => {
    const gaps = [];
    let last = performance.now();
    const step = (now) => {
      gaps.push(now - last);
      last = now;
      if (gaps.length < 120) requestAnimationFrame(step); else resolve(gaps);
    };
    requestAnimationFrame(step);
  }));
  await hold(1.5, 976, 384);
  await sleep(1500);
  const turned = await shot('world_turned');
  check(!turned.equals(world), 'the world turned under the right arrow');
  const stations = ['SelectLetterCapital', 'SelectLetterSmall', 'SelectLetter', 'ConnectLetters',
                    'FindPictures', 'TouchLetter', 'BallonPop', 'CardMatch', 'JIgShowPuzzle',
                    'CarRide', 'AlphabetPictures'];
  const opened = () => scenes().slice(scenes().lastIndexOf('LavelScreen') + 1)
                                 .find((name) => stations.includes(name));
  // A turn may stop between two stations: nudge it on until one is at the top.
  for (let tries = 0; tries < 8 && !opened(); tries++) {
    await tap(512, 420);
    for (const end = Date.now() + 2500; Date.now() < end && !opened();) await sleep(50);
    if (!opened()) await hold(0.3, 976, 384);
  }
  check(!!opened(), `a station opened (${opened() || 'none'})`);
  if (opened() && opened().startsWith('SelectLetter')) {
    await sleep(1500);
    await tap(190.63, 597.29); // the first letter
    await waitFor(() => scenes().length && !scenes()[scenes().length - 1].startsWith('SelectLetter'),
                  'a game after the letter picker');
  }
  await sleep(2500);
  await shot('game');
  const gameScene = scenes()[scenes().length - 1];
  check(stations.includes(gameScene) || /^(AbcWrite|Alphabet)/.test(gameScene),
        `a game is running (${gameScene})`);

  // A reload keeps the volume: it was stored, and the storage written out before it.
  check(await page.evaluate(() => window.ilvoraFlush()), 'the storage was written');
  lines = [];
  await page.reload();
  const secondMs = await firstFrame();
  const restored = events().find((e) => e.ev === 'music' && e.op === 'volume');
  check(setVolume !== undefined && restored && restored.value === setVolume,
        `the reload kept the music volume (${setVolume} set, ${restored && restored.value} after)`);
  await shot('title_again');

  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
  };
  const figures = {
    firstFrameMs: Math.round(firstMs), firstFrameAfterReloadMs: Math.round(secondMs),
    worldFrameWorkMs: +median(frameMs).toFixed(2), worldFrameIntervalMs: +median(frameGaps).toFixed(2),
  };
  console.log('browser: figures ' + JSON.stringify(figures));
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  fs.writeFileSync(path.join(outDir, 'console.log'), lines.join('\n') + '\n');
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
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
