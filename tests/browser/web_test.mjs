// The web page in a real browser (Debian's chromium, driven by playwright-core) against the
// real program without its window, with the recording plug-in: the live strip follows a
// light show, the buttons start and stop modes, a row added on the page is played and
// saved, two pages see each other's changes, the token is asked for and kept, and the
// page fits a phone. Run: node web_test.mjs --build <build dir> --plugins <plug-in dir>
// [--screenshot <png>].
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import dgram from 'node:dgram';

// Installed by scripts/install-deps --with-tests; without it the test is skipped (77).
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  console.log('playwright-core is not installed (scripts/install-deps --with-tests): skipped');
  process.exit(77);
}

const { values: args } = parseArgs({
  options: { build: { type: 'string' }, plugins: { type: 'string' }, screenshot: { type: 'string' } },
});

// The browser on PATH, or the one named by CHROMIUM.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, check, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('gave up waiting for ' + what);
    await sleep(50);
  }
}

// A program folder of its own, the program started without its window on a free port.
class Program {
  static async start(settings = '', network = false) {
    const p = new Program();
    p.root = fs.mkdtempSync(path.join(os.tmpdir(), 'blinkora-web-'));
    fs.mkdirSync(path.join(p.root, 'Plugins'));
    for (const name of ['blinkora', 'blinkora-headless']) fs.copyFileSync(path.join(args.build, name), path.join(p.root, name));
    fs.chmodSync(path.join(p.root, 'blinkora'), 0o755);
    fs.chmodSync(path.join(p.root, 'blinkora-headless'), 0o755);
    fs.copyFileSync(path.join(args.plugins, 'Recorder.xdll'), path.join(p.root, 'Plugins', 'Recorder.xdll'));
    if (network) fs.copyFileSync(path.join(args.build, 'Plugins', 'Network.xdll'), path.join(p.root, 'Plugins', 'Network.xdll'));
    p.port = await freePort();
    fs.writeFileSync(path.join(p.root, 'Settings.ini'), `[Settings]\r\nPlay=-1\r\n[Web]\r\nPort=${p.port}\r\n${settings}`);
    p.log = path.join(p.root, 'calls.log');
    fs.mkdirSync(path.join(p.root, 'runtime'), { mode: 0o700 });
    await p.launch();
    return p;
  }

  // The program of this folder started (again, after stop()).
  async launch() {
    const env = { ...process.env, RECORDER_LOG: this.log, XDG_RUNTIME_DIR: path.join(this.root, 'runtime'), HOME: this.root,
      XDG_CONFIG_HOME: path.join(this.root, 'config'), XDG_DATA_HOME: path.join(this.root, 'data') };
    for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'PULSE_SERVER']) delete env[name];
    this.proc = spawn(path.join(this.root, 'blinkora'), ['--headless'], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    this.stderr = '';
    this.proc.stderr.on('data', (d) => { this.stderr += d; });
    this.url = `http://127.0.0.1:${this.port}/`;
    await until('the program to answer', async () => {
      try { return (await fetch(this.url)).ok; } catch { return false; }
    });
  }

  token() {
    return /Token=([0-9a-f]+)/.exec(fs.readFileSync(path.join(this.root, 'Settings.ini'), 'latin1'))[1];
  }

  // The states the plug-in got.
  states() {
    if (!fs.existsSync(this.log)) return [];
    return fs.readFileSync(this.log, 'utf8').split('\n').filter((l) => l.startsWith('Recorder.xdll SetLED '))
      .map((l) => l.slice('Recorder.xdll SetLED '.length));
  }

  async api(method, what, body, headers = {}) {
    const r = await fetch(this.url + 'api/' + what, {
      method, headers: { 'Content-Type': 'application/json', ...headers }, body: body && JSON.stringify(body),
    });
    return { status: r.status, body: await r.json().catch(() => ({})) };
  }

  // Ends it as systemd does, and returns the settings file it saved.
  async stop() {
    if (this.proc.exitCode === null) {
      const ended = new Promise((r) => this.proc.once('exit', r));
      this.proc.kill('SIGTERM');
      await ended;
    }
    return fs.readFileSync(path.join(this.root, 'Settings.ini'), 'latin1');
  }

  async remove() {
    await this.stop();
    fs.rmSync(this.root, { recursive: true, force: true });
  }
}

let browser;
let program;

before(async () => {
  browser = await chromium.launch({ executablePath: chromiumPath() });
  program = await Program.start();
});

after(async () => {
  if (program && program.proc.exitCode !== null) console.log('the program ended:', program.proc.exitCode, program.proc.signalCode, program.stderr);
  await browser?.close();
  await program?.remove();
});

// A browser whose user has opened every folded section of the page (the page keeps that),
// so that each control can be reached; the folds themselves are tested on their own.
const FOLDS = ['presets-fold', 'sound-fold', 'schemes-fold', 'rows-fold', 'lines-fold', 'plugins-fold'];
async function newContext(options = {}) {
  const context = await browser.newContext(options);
  await context.addInitScript((folds) => localStorage.setItem('blinkora-open', JSON.stringify(folds)), FOLDS);
  return context;
}

async function openPage(url = program.url, viewport = { width: 1000, height: 900 }) {
  const context = await newContext({ viewport });
  const page = await context.newPage();
  page.on('pageerror', (e) => { throw e; });
  await page.goto(url);
  await page.waitForSelector('#app:not([hidden])');
  await page.waitForFunction(() => document.querySelector('#connection').textContent === 'Připojeno');
  return page;
}

// The colours of the LEDs on the page's strip: '' for a dark one.
const stripColours = (page) => page.$$eval('#strip .led', (leds) => leds.map((l) => (l.classList.contains('lit') ? getComputedStyle(l).backgroundColor : '')));

test('the live strip follows a light show in the LEDs colours', async () => {
  const page = await openPage();
  assert.equal((await program.api('POST', 'rows', { rows: ['I=400', '10000000', '01000000'] })).status, 200);
  await page.click('button[data-mode="down"]');
  // LED 1 in clLime, then LED 2 in orange ($000080FF), each state the plug-in got.
  await until('the first state', async () => (await stripColours(page))[0] === 'rgb(0, 255, 0)');
  assert.deepEqual((await stripColours(page)).slice(1), ['', '', '', '', '', '', '']);
  await until('the second state', async () => (await stripColours(page))[1] === 'rgb(255, 128, 0)');
  assert.equal((await stripColours(page))[0], '');
  assert.equal(await page.textContent('#current'), '01000000');
  assert.ok(program.states().includes('10000000') && program.states().includes('01000000'));
  await page.click('#stop');
  await page.context().close();
});

test('palette letters light in their colours and the palette is set on the page', async () => {
  const page = await openPage();
  await page.fill('#format', 'RGb5');
  await page.press('#format', 'Enter');
  // Red, green, blue at half, and LED 4's blue of the list at 50 %.
  await until('the coloured state', async () => (await stripColours(page))[0] === 'rgb(255, 0, 0)');
  assert.deepEqual((await stripColours(page)).slice(0, 4), ['rgb(255, 0, 0)', 'rgb(0, 255, 0)', 'rgb(0, 0, 128)', 'rgb(0, 0, 128)']);
  assert.equal(program.states().at(-1), '1111');  // a plug-in of four functions gets 0 and 1
  // The picker of R: the program's palette, and the strip, follow.
  await page.fill('input[data-letter="R"]', '#102030');
  await until('the palette set', async () => (await program.api('GET', 'palette')).body.palette.R === '#102030');
  await until('the strip in the new red', async () => (await stripColours(page))[0] === 'rgb(16, 32, 48)');
  await page.click('#palette-reset');
  await until('the default red', async () => (await stripColours(page))[0] === 'rgb(255, 0, 0)');
  assert.equal((await program.api('POST', 'palette', { letter: '1', color: '#000000' })).status, 400);
  await page.context().close();
});

test('the mode buttons start and stop the modes, the running one marked', async () => {
  const page = await openPage();
  const pressed = () => page.$$eval('#modes [aria-pressed="true"]', (b) => b.map((x) => x.dataset.mode));
  await page.click('button[data-mode="cpuram"]');
  await until('cpuram marked', async () => (await pressed()).join() === 'cpuram');
  assert.equal((await program.api('GET', 'state')).body.mode, 'cpuram');
  await page.click('button[data-mode="up"]');
  await until('up marked', async () => (await pressed()).join() === 'up');
  await page.click('#stop');
  await until('none marked', async () => (await pressed()).length === 0);
  assert.equal((await program.api('GET', 'state')).body.mode, '');
  // A refusal is shown in Czech: a light show without rows.
  await program.api('POST', 'rows', { rows: [] });
  await page.click('button[data-mode="down"]');
  await until('the refusal', async () => (await page.textContent('#message')) === 'Sestava je prázdná');
  await page.context().close();
});

test('two pages see each others changes and those from elsewhere', async () => {
  const one = await openPage();
  const two = await openPage();
  const rows = (page) => page.$$eval('#rows button', (b) => b.map((x) => x.textContent));
  await one.fill('#row', '10011001');
  await one.click('#row-add');
  await until('the row on the other page', async () => (await rows(two)).includes('10011001'));
  // Lines saved on the second page appear on the first.
  await two.fill('#lines-music', '11110000 SND > 5;\n00001111 SND < 5;');
  await two.click('[data-save="music"]');
  await until('the lines on the first page', async () => (await one.inputValue('#lines-music')) === '11110000 SND > 5;\n00001111 SND < 5;');
  // A state sent on one page, and one sent by a script: both pages show it.
  await one.fill('#format', '00000011');
  await one.press('#format', 'Enter');
  await until('the state on the second page', async () => (await two.textContent('#current')) === '00000011');
  await program.api('POST', 'send', { format: '11000000' });
  for (const page of [one, two]) await until('the scripts state', async () => (await page.textContent('#current')) === '11000000');
  await one.context().close();
  await two.context().close();
});

test('the page fits a phone and works from the keyboard', async () => {
  const page = await openPage(program.url, { width: 360, height: 740 });
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(width <= 360, `the page is ${width} pixels wide`);
  // Tab to the first mode button and start it with the keyboard.
  await program.api('POST', 'rows', { rows: ['I=300', '11111111', '00000000'] });
  for (let i = 0; i < 20; i++) {
    await page.keyboard.press('Tab');
    if (await page.evaluate(() => document.activeElement?.dataset?.mode === 'down')) break;
  }
  await page.keyboard.press('Enter');
  await until('the mode started', async () => (await program.api('GET', 'state')).body.mode === 'down');
  // The rows: arrows move the selection, which fills the row field.
  await page.focus('#rows li:first-child button');
  await page.keyboard.press('ArrowDown');
  assert.equal(await page.inputValue('#row'), '11111111');
  await page.click('#stop');
  await page.context().close();
});

test('the effects panel, built from the program\'s table, plays an effect and adds it as a row', async () => {
  const page = await openPage();
  const table = (await program.api('GET', 'effects')).body.effects;
  await until('the effects listed', async () => (await page.$$('#effect option')).length === table.length);
  await page.selectOption('#effect', 'chase');
  // A control for each parameter the table gives chase, and none other.
  const controls = await page.$$eval('#effect-params [data-param]', (c) => c.map((x) => x.dataset.param));
  assert.deepEqual(controls, table.find((e) => e.name === 'chase').params.map((p) => p.name));
  await page.$eval('#effect-speed', (input) => { input.value = '300'; input.dispatchEvent(new Event('input')); });
  assert.equal(await page.inputValue('#effect-speed-number'), '300');  // the number beside the slider follows it
  // A number typed beside the slider moves it.
  await page.fill('#effect-size-number', '1');
  assert.equal(await page.inputValue('#effect-size'), '1');
  assert.equal(await page.textContent('#effect-row'), 'E=chase,speed=300,size=1');
  // A colour by a tap on a palette letter.
  await page.fill('#effect-colors', 'R');
  await page.click('#effect-params .swatches button[data-letter="G"]');
  assert.equal(await page.inputValue('#effect-colors'), 'R.G');
  await page.fill('#effect-colors', '');
  await page.dispatchEvent('#effect-colors', 'input');
  assert.equal(await page.textContent('#effect-row'), 'E=chase,speed=300,size=1');
  // Played now: the plug-in gets a dot that moves.
  const before = program.states().length;
  await page.click('#effect-play');
  await until('the chase moving', async () => new Set(program.states().slice(before).filter((s) => s.includes('1'))).size >= 3);
  assert.ok(program.states().slice(before).every((s) => s.split('1').length - 1 <= 1));
  await page.click('#stop');
  // Added after the selected row, then played by the light show.
  await program.api('POST', 'rows', { rows: ['I=50'] });
  await until('the rows shown', async () => (await page.$$('#rows li')).length === 1);
  await page.click('#rows li:first-child button');
  await page.click('#effect-add');
  await until('the row added', async () => (await program.api('GET', 'state')).body.rows.join() === 'I=50,E=chase,speed=300,size=1');
  const played = program.states().length;
  await page.click('button[data-mode="down"]');
  await until('the row playing', async () => new Set(program.states().slice(played).filter((s) => s.includes('1'))).size >= 3);
  await page.click('#stop');
  // A colour the palette does not have: refused, and the reason shown on the page.
  await page.selectOption('#effect', 'solid');
  await page.fill('#effect-colors', 'R.Q!');
  await page.dispatchEvent('#effect-colors', 'input');
  await page.click('#effect-play');
  await until('the refusal', async () => (await page.textContent('#message')) !== '');
  await page.context().close();
});

test('the output section sets the brightness, the gamma and the LED count', async () => {
  const page = await openPage();
  await page.$eval('#brightness', (input) => { input.value = '40'; input.dispatchEvent(new Event('input')); });
  await until('the brightness', async () => (await program.api('GET', 'state')).body.brightness === 40);
  await page.$eval('#gamma', (input) => { input.value = '1.5'; input.dispatchEvent(new Event('input')); });
  await until('the gamma', async () => (await program.api('GET', 'state')).body.gamma === 1.5);
  await page.fill('#led-count', '12');
  await page.dispatchEvent('#led-count', 'change');
  await until('the LED count', async () => (await program.api('GET', 'state')).body.ledCount === 12);
  await until('the strip of twelve', async () => (await page.$$('#strip .led')).length === 12);
  // A value set elsewhere shows here; a bad one is refused with the program's reason.
  assert.equal((await program.api('POST', 'brightness', { percent: '70' })).status, 200);
  await until('the slider following', async () => (await page.inputValue('#brightness')) === '70');
  assert.equal((await program.api('POST', 'ledcount', { count: 'x' })).status, 400);
  await program.api('POST', 'ledcount', { count: '8' });
  await program.api('POST', 'brightness', { percent: '100' });
  await program.api('POST', 'gamma', { gamma: '2.2' });
  // The switches: ticked here, in force there; set elsewhere, shown here.
  await page.check('#stop-off');
  await until('the stop switch', async () => (await program.api('GET', 'state')).body.stopOff === true);
  assert.equal((await program.api('POST', 'offafterflash', { on: '1' })).status, 200);
  await until('the flash switch shown', async () => page.isChecked('#off-after-flash'));
  await page.uncheck('#stop-off');
  await until('the stop switch off', async () => (await program.api('GET', 'state')).body.stopOff === false);
  await program.api('POST', 'offafterflash', { on: '0' });
  await page.context().close();
});

// A DDP receiver on 127.0.0.1:4048: the RGB bytes of each whole frame (a packet with PUSH).
async function ddpReceiver() {
  const socket = dgram.createSocket('udp4');
  const frames = [];
  socket.on('message', (p) => { if (p[0] & 0x01) frames.push([...p.subarray(10)]); });
  await new Promise((resolve) => socket.bind(4048, '127.0.0.1', resolve));
  return { frames, last: () => frames.at(-1), close: () => socket.close() };
}

// A finger's tap on a control, once it is scrolled to the middle of the screen, clear of the
// bar of mode buttons at its bottom (the browser's own scrolling may leave it under the bar).
async function tap(page, selector) {
  await page.waitForSelector(selector);
  await page.$eval(selector, (e) => e.scrollIntoView({ block: 'center' }));
  await page.tap(selector);
}

// A slider moved by a finger: its value, then the events the browser fires.
async function slide(page, selector, value) {
  await page.$eval(selector, (input, v) => {
    input.value = v;
    input.dispatchEvent(new Event('input', { bubbles: true }));
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, String(value));
}

test('on a phone the seldom used sections are folded, the sound section sets the music mode, the page ends above the bar', async () => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => { throw e; });
  await page.goto(program.url);
  await page.waitForSelector('#app:not([hidden])');
  const folded = await page.$$eval('details.fold', (all) => all.filter((d) => !d.open).map((d) => d.id));
  assert.deepEqual(folded.sort(), [...FOLDS].sort());
  assert.ok(!(await page.isVisible('#gain')));
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  // Opened with a tap on its title, and open again after a reload.
  await page.tap('#sound-title');
  await page.waitForSelector('#gain', { state: 'visible' });
  assert.ok((await page.evaluate(() => document.documentElement.scrollHeight)) > height);
  await page.reload();
  await page.waitForSelector('#gain', { state: 'visible' });
  // Each value in force at once, shown again when set elsewhere; a bad one refused with the reason.
  for (const [id, value, key] of [['#gain', '120', 'gain'], ['#max', '5000', 'max'], ['#delay', '40', 'delay']]) {
    await page.fill(id, value);
    await page.dispatchEvent(id, 'change');
    await until(key, async () => (await program.api('GET', 'state')).body[key] === Number(value));
  }
  await page.selectOption('#sound-device', '-2');
  await until('the input', async () => (await program.api('GET', 'state')).body.soundDevice === -2);
  assert.equal((await program.api('POST', 'max', { max: '700' })).status, 200);
  await until('the field following', async () => (await page.inputValue('#max')) === '700');
  await page.fill('#gain', '99999');
  await page.dispatchEvent('#gain', 'change');
  await until('the refusal', async () => (await page.textContent('#message')).includes('32767'));
  assert.equal((await program.api('GET', 'state')).body.gain, 120);
  for (const [command, args] of [['gain', { gain: '0' }], ['max', { max: '10000' }], ['delay', { ms: '0' }], ['sounddevice', { device: '-1' }]])
    assert.equal((await program.api('POST', command, args)).status, 200);
  // Scrolled to the end, the last control stands above the bar of modes.
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  const last = await page.$eval('#plugins-fold summary', (e) => e.getBoundingClientRect().bottom);
  const bar = await page.$eval('#modes', (e) => e.getBoundingClientRect().top);
  assert.ok(last <= bar, `the last section ends at ${last}, the bar begins at ${bar}`);
  await context.close();
});

test('on a phone every control of the page works by touch, the strip follows on a DDP receiver', async () => {
  const own = await Program.start('[Colour]\r\nBrightness=100\r\n', true);
  const receiver = await ddpReceiver();
  const context = await newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  try {
    const page = await context.newPage();
    page.on('pageerror', (e) => { throw e; });
    await page.goto(own.url);
    await page.waitForSelector('#app:not([hidden])');
    await page.waitForFunction(() => document.querySelector('#connection').textContent === 'Připojeno');
    const state = async () => (await own.api('GET', 'state')).body;
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 390, `the page is ${width} pixels wide`);
    // Every control has a name a screen reader says.
    const unnamed = await page.$$eval('#app button, #app input, #app select, #app textarea', (controls) => controls
      .filter((c) => !(c.getAttribute('aria-label') || c.labels?.length || (c.tagName === 'BUTTON' && c.textContent.trim())))
      .map((c) => c.outerHTML.slice(0, 80)));
    assert.deepEqual(unnamed, []);

    // The output: the network plug-in chosen and set to DDP on the page, a red strip on it.
    await until('the plug-ins listed', async () => (await page.$$('#plugin option')).length === 2);
    await page.selectOption('#plugin', 'Network.xdll');
    await tap(page, '#plugin-choose');
    await until('the plug-in chosen', async () => (await own.api('GET', 'plugins')).body.outputs[0] === 'Network.xdll');
    await until('its settings shown', async () => (await page.$$('#plugin-keys [data-key="Protocol"]')).length === 1);
    await page.selectOption('#plugin-key-Protocol', 'DDP');
    await page.fill('#plugin-key-Host', '127.0.0.1');
    await tap(page, '#plugin-save');
    await until('DDP set', async () => (await own.api('GET', 'plugins')).body.plugins.find((p) => p.file === 'Network.xdll').settings.Protocol === 'DDP');
    await page.fill('#format', 'RRRRRRRR');
    await tap(page, '#send-form button');
    await until('red on the receiver', async () => receiver.last()?.slice(0, 3).join() === '255,0,0');

    // The brightness slider: the receiver's red dims at once, with no new state.
    const sent = own.states().length;
    await slide(page, '#brightness', 50);
    await until('a dimmer red', async () => { const f = receiver.last(); return f[0] > 0 && f[0] < 255 && f[1] === 0; });
    await slide(page, '#gamma', 1.6);
    await until('the gamma', async () => (await state()).gamma === 1.6);
    await slide(page, '#brightness', 100);
    await until('full red again', async () => receiver.last()?.[0] === 255);
    assert.equal(own.states().length, sent);  // the recorder is no output now

    // The LED count and the off state.
    await page.fill('#led-count', '10');
    await page.dispatchEvent('#led-count', 'change');
    await until('ten LEDs', async () => (await page.$$('#strip .led')).length === 10);
    await page.fill('#off-format', '0000000000');
    await page.dispatchEvent('#off-format', 'change');
    await until('the off state', async () => (await state()).offFormat === '0000000000');

    // The colour list: LED 1's colour picked, one added, one taken out; the strip's '1' follows.
    await page.fill('#format', '1000000000');
    await tap(page, '#send-form button');
    await page.fill('#color-list input[data-index="0"]', '#0000ff');
    await until('LED 1 blue on the receiver', async () => receiver.last()?.slice(0, 3).join() === '0,0,255');
    const colours = (await state()).colorList.length;
    await tap(page, '#color-add');
    await until('a colour added', async () => (await state()).colorList.length === colours + 1);
    await tap(page, `#color-list button[data-index="${colours}"]`);
    await until('a colour taken out', async () => (await state()).colorList.length === colours);
    assert.equal((await state()).colorList[0].text, 'clBlue');
    // A palette letter.
    await page.fill('input[data-letter="G"]', '#00ff80');
    await until('the palette', async () => (await state()).palette.G === '#00ff80');

    // An effect played from the panel: a rainbow moving on the receiver.
    await page.selectOption('#effect', 'rainbow');
    await slide(page, '#effect-speed', 400);
    await tap(page, '#effect-play');
    const played = receiver.frames.length;
    await until('the rainbow moving', async () => new Set(receiver.frames.slice(played).map((f) => f.slice(0, 3).join())).size >= 5);
    // A parameter following a value goes into a mode's lines.
    await page.selectOption('#effect-params [data-follow="speed"]', 'BPM');
    assert.equal(await page.textContent('#effect-row'), 'E=rainbow,speed=BPM');
    await page.selectOption('#effect-lines', 'music');
    await tap(page, '#effect-line');
    await page.type('#lines-music', 'SND > 0;');
    await tap(page, '[data-save="music"]');
    await until('the line saved', async () => (await state()).lines.music.at(-1) === 'E=rainbow,speed=BPM SND > 0;');

    // The rows, then the modes from the bar at the bottom (within reach while scrolled).
    await own.api('POST', 'rows', { rows: [] });
    await until('no rows', async () => (await page.$$('#rows li')).length === 0);
    for (const row of ['I=80', 'GGGG000000', '0000GGGGG0', '1']) {
      await page.fill('#row', row);
      await tap(page, '#row-add');
    }
    await until('four rows', async () => (await page.$$('#rows li')).length === 4);
    await tap(page, '#rows li:nth-child(2) button');
    await tap(page, '#row-up');
    await until('moved up', async () => (await state()).rows.join() === 'GGGG000000,I=80,0000GGGGG0,1');
    await tap(page, '#row-down');
    await tap(page, '#rows li:nth-child(3) button');
    await page.fill('#row', '0000GGGGGG');
    await tap(page, '#row-change');
    await tap(page, '#rows li:nth-child(4) button');
    await tap(page, '#row-delete');
    await until('the rows', async () => (await state()).rows.join() === 'I=80,GGGG000000,0000GGGGGG');
    await page.$eval('#schemes-title', (h) => h.scrollIntoView());
    const bar = await page.$eval('#stop', (b) => b.getBoundingClientRect().bottom);
    assert.ok(bar <= 844, `the mode bar ends at ${bar}`);
    for (const mode of ['up', 'keyboard', 'music', 'cpuram', 'down']) {
      await tap(page, `button[data-mode="${mode}"]`);
      await until(mode, async () => (await state()).mode === mode);
    }
    // The running light show's interval.
    await until('the interval field in use', async () => !(await page.isDisabled('#interval')));
    await page.fill('#interval', '60');
    await page.dispatchEvent('#interval', 'change');
    await until('the interval', async () => (await state()).interval === 60);
    await tap(page, '#stop');
    await until('stopped', async () => (await state()).mode === '');
    await until('the interval field out of use', async () => page.isDisabled('#interval'));

    // A scheme saved from the rows and opened again after they changed.
    await page.selectOption('#scheme-mode', 'down');
    await page.fill('#scheme-name', 'Telefon');
    await tap(page, '#scheme-save-button');
    await until('the scheme listed and chosen', async () => (await page.inputValue('#scheme')) === 'Telefon.cl');
    const before = (await state()).rows;
    await own.api('POST', 'rows', { rows: ['1'] });
    await tap(page, '#scheme-open');
    await until('the scheme opened', async () => (await state()).rows.join() === before.join());
    // A name with a path is refused, its reason beside the controls.
    await page.fill('#scheme-name', '../ven');
    await tap(page, '#scheme-save-button');
    await until('the refusal', async () => (await page.textContent('#message')) !== '');

    // Two outputs: LEDs 1-5 to the receiver, 6-10 to the recorder.
    await page.fill('#outputs', 'Network.xdll@1-5,Recorder.xdll@6-10');
    await tap(page, '#outputs-set');
    await until('two outputs', async () => (await own.api('GET', 'plugins')).body.outputs.join() === 'Network.xdll@1-5,Recorder.xdll@6-10');
    await page.fill('#format', 'RRRRR11010');
    await tap(page, '#send-form button');
    await until('the recorder\'s five', async () => own.states().at(-1) === '11010');
    await until('the receiver\'s five', async () => receiver.last()?.length === 15);

    await page.evaluate(() => window.scrollTo(0, 0));
    if (args.screenshot) await page.screenshot({ path: args.screenshot });
  } finally {
    await context.close();
    receiver.close();
    await own.remove();
  }
});

test('a row added on the page is played and saved with the settings', async () => {
  const page = await openPage();
  await program.api('POST', 'rows', { rows: ['I=100', '00000000'] });
  await until('the rows shown', async () => (await page.$$('#rows li')).length === 2);
  await page.fill('#row', '10101010');
  await page.click('#row-add');
  // Selected, edited, moved: the rows as the page left them.
  await page.fill('#row', '10101011');
  await page.click('#row-change');
  await page.click('#row-up');
  await until('the rows changed', async () => (await program.api('GET', 'state')).body.rows.join() === 'I=100,10101011,00000000');
  await page.click('button[data-mode="down"]');
  await until('the row played', async () => program.states().includes('10101011'));
  await page.click('#stop');
  const saved = await program.stop();
  assert.match(saved, /\[>Sestava<\]\r\nI=100\r\n10101011\r\n00000000\r\n/);
  await page.context().close();
});

test('a preset saved on the page is a button that recalls it, and comes back after a restart, at a DDP receiver', async () => {
  const own = await Program.start('', true);
  const receiver = await ddpReceiver();
  // The strip: the network plug-in in DDP to the receiver, kept with the settings.
  const toTheStrip = async () => {
    assert.equal((await own.api('POST', 'plugin', { name: 'Network.xdll' })).status, 200);
    assert.equal((await own.api('POST', 'pluginset', { plugin: 'Network.xdll', settings: ['Protocol=DDP', 'Host=127.0.0.1'] })).status, 200);
  };
  const look = [255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0].join();
  try {
    await toTheStrip();
    let page = await openPage(own.url);
    await until('the shipped presets', async () => (await page.$$('#presets button')).length === 6);
    await own.api('POST', 'send', { format: 'RRGGBB00' });
    await page.fill('#preset-name', 'Moje');
    await page.click('#preset-save-button');
    await until('its button', async () => (await page.$$eval('#presets button', (b) => b.map((x) => x.textContent))).includes('Moje'));
    // Saved elsewhere (the command line, the bus): the page lists it at once.
    assert.equal((await own.api('POST', 'savepreset', { name: 'Odjinud' })).status, 200);
    await until('the preset saved elsewhere', async () => (await page.$$eval('#presets button', (b) => b.map((x) => x.textContent))).includes('Odjinud'));
    assert.equal((await own.api('POST', 'deletepreset', { name: 'Odjinud' })).status, 200);
    await until('and gone', async () => !(await page.$$eval('#presets button', (b) => b.map((x) => x.textContent))).includes('Odjinud'));
    await page.click('#presets button:text-is("Duha")');
    await until('the rainbow playing', async () => (await own.api('GET', 'state')).body.format !== 'RRGGBB00');
    // A name a preset cannot have is refused with the reason, on the page.
    await page.fill('#preset-name', 'two words');
    await page.click('#preset-save-button');
    await until('the refusal shown', async () => (await page.textContent('#message')).includes('two words'));
    await page.context().close();
    await own.stop();
    assert.ok(fs.readFileSync(path.join(own.root, 'Presets.json'), 'utf8').includes('"Moje"'));
    await own.launch();
    page = await openPage(own.url);
    await until('the saved one back', async () => (await page.$$eval('#presets button', (b) => b.map((x) => x.textContent))).includes('Moje'));
    receiver.frames.length = 0;
    await page.click('#presets button:text-is("Moje")');
    await until('its look on the strip', async () => (await own.api('GET', 'state')).body.format === 'RRGGBB00');
    // At the receiver: R R G G B B and two dark LEDs, in the palette's colours (gamma 2.2 keeps 0 and 255).
    await until('its look at the DDP receiver', async () => receiver.last()?.slice(0, 24).join() === look);
    // The README's picture of the presets: the section as a phone shows it.
    if (args.screenshot) {
      await page.setViewportSize({ width: 390, height: 844 });
      await (await page.$('section[aria-labelledby="presets-title"]')).screenshot({ path: path.join(path.dirname(args.screenshot), 'web-presets.png') });
    }
    await page.context().close();
  } finally {
    receiver.close();
    await own.remove();
  }
});

test('on the network the page asks for the token, keeps it and forgets it from the address', async () => {
  const lan = await Program.start('Lan=1\r\n');
  try {
    const token = lan.token();
    const context = await newContext();
    const page = await context.newPage();
    await page.goto(lan.url);
    await page.waitForSelector('#login:not([hidden])');
    await page.fill('#token', '0'.repeat(32));
    await page.click('#login-form button');
    await until('the refusal', async () => (await page.textContent('#login-error')).includes('Klíč neplatí'));
    // The address from the settings page: in, and the token gone from the address bar.
    await page.goto(lan.url + '#' + token);
    await page.waitForSelector('#app:not([hidden])');
    await page.waitForFunction(() => document.querySelector('#connection').textContent === 'Připojeno');
    assert.equal(page.url(), lan.url);
    await page.reload();
    await page.waitForFunction(() => document.querySelector('#connection').textContent === 'Připojeno');
    await page.click('button[data-mode="cpuram"]');
    await until('cpuram', async () => (await lan.api('GET', 'state', undefined, { Authorization: 'Bearer ' + token })).body.mode === 'cpuram');
    // A link with a fragment that is no valid percent-encoding is no token: the page
    // connects with the one it kept, and the fragment is gone.
    await page.goto(lan.url + '#%E0%A4%A');
    await page.waitForFunction(() => document.querySelector('#connection').textContent === 'Připojeno');
    assert.equal(page.url(), lan.url);
    await context.close();
  } finally {
    await lan.remove();
  }
});

test('a page reloaded hundreds of times connects every time', async () => {
  const own = await Program.start();
  try {
    const page = await openPage(own.url);
    for (let i = 0; i < 300; ++i) {
      await page.reload();
      await page.waitForFunction(() => document.querySelector('#connection').textContent === 'Připojeno', null, { timeout: 5000 });
    }
    await page.context().close();
  } finally {
    await own.remove();
  }
});

test('in English the page and the program\'s messages speak English', async () => {
  const en = await Program.start('[Main]\r\nLanguage=en\r\n');
  try {
    const context = await newContext();
    const page = await context.newPage();
    page.on('pageerror', (e) => { throw e; });
    await page.goto(en.url);
    await page.waitForSelector('#app:not([hidden])');
    await page.waitForFunction(() => document.querySelector('#connection').textContent === 'Connected');
    // Every text of the page, the hidden login form's and the attributes read aloud too;
    // not the names of files and plug-ins, which are as they are (marked translate="no").
    const texts = await page.evaluate(() => [[...document.body.querySelectorAll('*')]
      .filter((el) => el.closest('[translate="no"]') === null)
      .flatMap((el) => [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.nodeValue)).join('\n'),
      ...[...document.querySelectorAll('[aria-label], [placeholder], [title]')]
        .flatMap((el) => ['aria-label', 'placeholder', 'title'].map((a) => el.getAttribute(a) || ''))].join('\n'));
    assert.doesNotMatch(texts, /[áčďéěíňóřšťúůýž]/i);
    assert.match(texts, /Stop everything/);
    // The live values as the program's table of rule values names them, in its language.
    await page.waitForSelector('#values [data-value="KEY"]');
    assert.deepEqual(await page.$$eval('#values > div > span', (s) => s.map((e) => e.textContent)),
      ['Sound', 'Bass', 'Middle', 'Treble', 'Tempo (BPM)', 'CPU', 'RAM', 'Key pressed']);
    assert.equal(await page.$$eval('#values meter', (m) => m.length), 6);
    await page.click('#row-change');
    assert.equal(await page.textContent('#message'), 'No row is selected!');
    const refused = await en.api('POST', 'start', { mode: 'nope' });
    assert.equal(refused.status, 400);
    assert.match(refused.body.error, /^Unknown mode “nope”/);
    await context.close();
  } finally {
    await en.remove();
  }
});
