// A small driver for Debian's chromium over its DevTools protocol on a pipe
// (--remote-debugging-pipe: JSON messages, each ended by a NUL byte, written to the browser's
// fd 3 and read from its fd 4), so the browser test needs nothing beyond node and chromium.
'use strict';
const { spawn } = require('child_process');

class Browser {
  // Starts headless chromium on about:blank with a profile folder of its own.
  static async launch({ executable, profile, args = [] }) {
    const child = spawn(executable, [
      '--headless', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      ...(process.getuid() === 0 ? ['--no-sandbox'] : []), // the sandbox refuses root
      ...args, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child);
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child) {
    this.child = child;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = '';
    this.closed = false;
    child.stderr.on('data', (chunk) => { this.stderr = (this.stderr + chunk).slice(-4000); });
    let pending = '';
    child.stdio[4].on('data', (chunk) => {
      pending += chunk.toString('utf8');
      let end;
      while ((end = pending.indexOf('\0')) >= 0) {
        const text = pending.slice(0, end);
        pending = pending.slice(end + 1);
        this.receive(JSON.parse(text));
      }
    });
    // A test that stops half-way leaves no browser behind.
    process.on('exit', () => { if (!this.closed) child.kill('SIGKILL'); });
    child.on('exit', (code, signal) => {
      this.closed = true;
      const error = new Error(`chromium ended (${signal || code}): ${this.stderr.trim()}`);
      for (const { reject } of this.waiting.values()) reject(error);
      this.waiting.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      if (!call) return;
      this.waiting.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners)
      if (listener.method === message.method && listener.sessionId === message.sessionId)
        listener.handler(message.params);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error(`chromium is closed (${method})`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { method, resolve, reject });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(method, handler, sessionId = undefined) {
    this.listeners.push({ method, handler, sessionId });
  }

  // The first tab, attached to, with its console and errors handed to onLine.
  async firstPage({ width, height, onLine }) {
    let target;
    for (let tries = 0; tries < 100 && !target; tries++) {
      const { targetInfos } = await this.send('Target.getTargets');
      target = targetInfos.find((info) => info.type === 'page');
      if (!target) await new Promise((resolve) => setTimeout(resolve, 50));
    }
    if (!target) throw new Error('chromium opened no tab');
    const { sessionId } = await this.send('Target.attachToTarget',
                                          { targetId: target.targetId, flatten: true });
    const page = new Page(this, sessionId);
    this.on('Runtime.consoleAPICalled', (params) => onLine(params.args.map((arg) =>
      arg.value !== undefined ? String(arg.value) : arg.description || '').join(' ')), sessionId);
    this.on('Runtime.exceptionThrown', (params) => {
      const details = params.exceptionDetails;
      onLine('pageerror: ' + ((details.exception && details.exception.description) || details.text));
    }, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride',
                    { width, height, deviceScaleFactor: 1, mobile: false });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 10 });
    return page;
  }

  async close() {
    if (this.closed) return;
    const ended = new Promise((resolve) => this.child.once('exit', resolve));
    this.send('Browser.close').catch(() => {});
    const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await ended;
    clearTimeout(timer);
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async goto(url) {
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new Error(`${url}: ${errorText}`);
  }

  reload() {
    return this.send('Page.reload');
  }

  // The value of an expression (a promise's once it settles).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate',
      { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails)
      throw new Error(`${expression}: ${(exceptionDetails.exception &&
                                         exceptionDetails.exception.description) ||
                                        exceptionDetails.text}`);
    return result.value;
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // A touch phase: `points` are the fingers on the page after it ({x, y, id} in page pixels).
  touch(type, points) {
    return this.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p) => ({ ...p, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  mouse(type, x, y) {
    return this.send('Input.dispatchMouseEvent', {
      type, x, y, button: type === 'mouseMoved' ? 'none' : 'left', clickCount: 1,
    });
  }
}

module.exports = { Browser };
