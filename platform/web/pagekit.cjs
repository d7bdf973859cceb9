// What the web tests and the page's frame timing share: the page served as plain static
// files, opened in Debian's headless Chromium over its DevTools pipe, and a play script played
// on it by touch on the game's driven clock.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { Browser } = require('./cdp.cjs');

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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));
const WIDTH = 1280, HEIGHT = 800;

// A script's commands as the runner reads them: one a line, `#` comments, "quoted" names.
function readScript(file) {
  return fs.readFileSync(file, 'utf8').split('\n').map((line, index) => {
    const words = [];
    const pattern = /"([^"]*)"|(\S+)/g;
    const text = line.replace(/^\s*#.*$/, '').replace(/\s+#.*$/, '');
    for (let m; (m = pattern.exec(text));) words.push(m[1] !== undefined ? m[1] : m[2]);
    return { number: index + 1, text: line.trim(), words };
  }).filter((line) => line.words.length);
}

// What the page printed, each line with the time it came (performance.now() of this process).
class PageLog {
  constructor() { this.lines = []; }
  add(text) {
    const line = { text, at: performance.now() };
    if (text.startsWith('{')) {
      try { line.event = JSON.parse(text); } catch (error) { /* a line of the game's own */ }
    }
    this.lines.push(line);
  }
  clear() { this.lines = []; }
  events() { return this.lines.filter((line) => line.event).map((line) => line.event); }
  scenes() { return this.events().filter((e) => e.ev === 'scene').map((e) => e.name); }
  has(prefix) { return this.lines.some((line) => line.text.startsWith(prefix)); }
  volumes() { return this.events().filter((e) => e.ev === 'music' && e.op === 'volume'); }
  // The music playing now, as the runner's expectations see it.
  music() {
    let file = '', playing = false;
    for (const e of this.events().filter((e) => e.ev === 'music')) {
      if (e.op === 'play') { file = e.file; playing = true; }
      else if (e.op === 'stop' || e.op === 'pause') playing = false;
      else if (e.op === 'resume') playing = !!file;
    }
    return playing ? file : '';
  }
}

async function waitUntil(test, ms) {
  for (const end = performance.now() + ms; performance.now() < end; await sleep(20))
    if (test()) return true;
  return test();
}

// The game's clock on a driven page (?driven): it moves only by the ticks allowed here, so a
// touch sent while it stands is taken at the next tick, as in a headless run.
class GameClock {
  constructor(page) { this.page = page; this.due = 0; }
  // From the game's time now, or from a script's start (its first tick is the page's first).
  async start(seconds = undefined) {
    this.due = seconds !== undefined ? seconds : await this.page.evaluate('Module.gameSeconds || 0');
  }
  async frames(count) {
    this.due += count / 60;
    await this.page.evaluate(`new Promise((resolve) => {
      Module.ticksAllowed = Math.max(0, Math.round((${this.due} - (Module.gameSeconds || 0)) * 60));
      const check = () => (Module.gameSeconds || 0) >= ${this.due} - 1e-6 ? resolve() : setTimeout(check, 1);
      check(); })`);
  }
  seconds(seconds) { return this.frames(Math.round(seconds * 60)); }
}

// Plays a script on the page by touch, command by command on the game's driven clock as the
// headless runner does, the expect lines checked against the page's log
// at the tick they come at. `until` is the last line to play; `shot(name)` and `mark(name)`
// answer those lines, `check(ok, what)` hears what held and what did not.
async function playScript(page, log, file, { until = Infinity, clock, shot, mark, check }) {
  const frames = (count) => clock.frames(count);
  const framesFor = (seconds) => Math.round(seconds * 60);
  const now = () => log.events().filter((e) => e.t !== undefined).reduce((t, e) => Math.max(t, e.t), 0);

  const fingers = new Map();
  async function touch(phase, x, y, id = 0) {
    const [px, py] = await page.at(x, y);
    if (phase === 'down' || phase === 'move') fingers.set(id, { x: px, y: py, id });
    else fingers.delete(id);
    const type = { down: 'touchStart', move: 'touchMove', up: 'touchEnd', cancel: 'touchCancel' }[phase];
    await page.touch(type, [...fingers.values()]);
  }
  // One move a frame along the polyline at a steady speed, the last point reached at the end.
  async function drag(count, v) {
    const points = [];
    for (let i = 0; i + 1 < v.length; i += 2) points.push([v[i], v[i + 1]]);
    let total = 0;
    for (let i = 1; i < points.length; i++)
      total += Math.hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]);
    await touch('down', ...points[0]);
    await frames(1);
    for (let k = 1; k <= count; k++) {
      let along = total * k / count, segment = 1;
      let length = Math.hypot(points[1][0] - points[0][0], points[1][1] - points[0][1]);
      while (segment + 1 < points.length && along > length) {
        along -= length;
        segment++;
        length = Math.hypot(points[segment][0] - points[segment - 1][0],
                            points[segment][1] - points[segment - 1][1]);
      }
      const f = length > 0 ? Math.min(1, along / length) : 1;
      const [a, b] = [points[segment - 1], points[segment]];
      await touch('move', a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f);
      await frames(1);
    }
    await touch('up', ...points[points.length - 1]);
    await frames(1);
  }

  const scriptName = path.basename(file);
  const started = performance.now();
  let played = 0;
  const lines = readScript(file).filter((line) => line.number <= until);
  for (const line of lines) {
    const [command, ...rest] = line.words;
    const n = rest.map(Number);
    if (command === 'wait') await frames(framesFor(n[0]));
    else if (command === 'frames') await frames(n[0]);
    else if (command === 'tap') {
      await touch('down', n[0], n[1]);
      await frames(1);
      await touch('up', n[0], n[1]);
      await frames(1);
    } else if (command === 'hold') {
      await touch('down', n[1], n[2]);
      await frames(framesFor(n[0]));
      await touch('up', n[1], n[2]);
      await frames(1);
    } else if (command === 'drag') {
      await drag(Math.max(1, framesFor(n[0])), n.slice(1));
    } else if (['down', 'move', 'up', 'cancel'].includes(command)) {
      await touch(command, n[0], n[1], n[2] || 0);
      await frames(1);
    } else if (command === 'background' || command === 'foreground') {
      await page.evaluate(`Module._ilvoraPageHidden(${command === 'background' ? 1 : 0})`);
    } else if (command === 'shot') {
      await shot(rest[0]);
    } else if (command === 'expect') {
      const negated = rest[0] === 'no';
      const [kind, name, seconds] = negated ? rest.slice(1) : rest;
      const within = seconds === undefined ? 1 : Number(seconds);
      const started = (file) => log.events().filter((e) => e.ev === 'effect' && e.op === 'play' &&
                                                          e.file === file).map((e) => e.t);
      // The page's lines of a frame come just before the game's clock moves on; a few
      // milliseconds cover the pipe.
      await sleep(5);
      let holds, found;
      if (kind === 'scene') {
        found = log.scenes().slice(-1)[0];
        holds = found === name;
      } else if (kind === 'music') {
        found = log.music();
        holds = found === name;
      } else if (kind === 'effect') {
        const last = started(name).pop();
        holds = (last !== undefined && last + 1e-6 >= clock.due - within) !== negated;
        found = last === undefined ? 'it never started' : `it last started at ${last} s`;
      } else {
        holds = true; // what is on the screen is the native runs' to check
      }
      if (!holds) {
        check(false, `${scriptName} line ${line.number} at ${clock.due.toFixed(3)} s (page at ${now()} s): ` +
                     `${line.text} (${found})`);
        break;
      }
    } else if (command === 'mark') {
      if (mark) await mark(rest[0]);
    } else if (command !== 'tree') {
      check(false, `${scriptName} line ${line.number}: ${command} is not played in the page`);
      break;
    }
    played++;
  }
  const upTo = until < Infinity ? `, to line ${until}` : '';
  check(played === lines.length,
        `${scriptName} by touch in the page${upTo}: ${played} of ${lines.length} commands`);
  return (performance.now() - started) / 1000;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

// Headless Chromium with the page's first tab, its console lines in `log`; `page.at(x, y)`
// turns design points (1024 × 768, y up) into the page's pixels (the game fills the canvas).
async function openPage(pageDir) {
  const server = await serve(pageDir);
  const url = `http://127.0.0.1:${server.address().port}/index.html?seed=1`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ilvora-chromium-'));
  const browser = await Browser.launch({
    executable: process.env.CHROMIUM || '/usr/bin/chromium', profile,
    args: ['--disable-gpu', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-quic',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=user-gesture-required', `--window-size=${WIDTH},${HEIGHT}`],
  });
  const log = new PageLog();
  const page = await browser.firstPage({ width: WIDTH, height: HEIGHT, onLine: (l) => log.add(l) });
  let box;
  page.at = async (x, y) => {
    box = box || await page.evaluate(
      '(() => { const r = canvas.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()');
    return [box[0] + (x / 1024) * box[2], box[1] + (1 - y / 768) * box[3]];
  };
  // A new load may lay the canvas out afresh.
  page.forgetLayout = () => { box = undefined; };
  async function close() {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return { browser, page, log, url, close };
}

module.exports = { openPage, playScript, GameClock, PageLog, readScript, looksDrawn,
                   waitUntil, sleep, median, WIDTH, HEIGHT };
