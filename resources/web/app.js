// Blinkora's web page: the LEDs live, the modes, a state to send, the rows of the light
// show and the condition lines, all through the program's own API. Every text from the
// program goes in as text, never as markup.
'use strict';

const $ = (id) => document.getElementById(id);
const TOKEN_KEY = 'blinkora-token';

// The page's texts are Czech, the program's own language; in English (the program serves
// the page with <html lang="en"> then) each goes through this table.
const ENGLISH = {
  'Připojuji…': 'Connecting…',
  'Přihlášení': 'Log in',
  'Blinkora chce klíč. Otevřete adresu ze stránky Nastavení aplikace (s klíčem za znakem #), nebo klíč vložte sem.':
    'Blinkora asks for a key. Open the address from the Program settings page (with the key after the # sign), or paste the key here.',
  'Klíč nebo celá adresa': 'The key or the whole address',
  'Přihlásit': 'Log in',
  'Stav LEDek': 'The LEDs\' state',
  'LEDky': 'LEDs',
  'Probíhající formát:': 'The state being shown:',
  'Režim': 'Mode',
  'Sestava dolů': 'Sequence down',
  'Sestava nahoru': 'Sequence up',
  'Klávesnice a myš': 'Keyboard and mouse',
  'Hudba': 'Music',
  'CPU a RAM': 'CPU and RAM',
  'Zastavit vše': 'Stop everything',
  'Poslat stav': 'Send a state',
  'Stav LED (1 svítí, 0 nesvítí, ? ponechá, A až Z barva palety)': 'LED state (1 lit, 0 dark, ? as it is, A to Z a palette colour)',
  'Paleta': 'Palette',
  'Písmena A až Z ve stavu svítí barvou palety (malé písmeno na polovinu), číslice 2 až 9 barvou LEDky na 20 až 90 %.':
    'The letters A to Z in a state light in their palette colour (a small letter at half), the digits 2 to 9 in the LED\'s colour at 20 to 90 %.',
  'Výchozí paleta': 'Default palette',
  'Barva písmene %1': 'The colour of the letter %1',
  'Odeslat': 'Send',
  'Vlastní sestava': 'Custom sequence',
  'Řádky sestavy': 'The sequence\'s rows',
  'Řádek: stav LED nebo I=interval v ms': 'Row: an LED state or I=interval in ms',
  '10101010 nebo I=250': '10101010 or I=250',
  '+ Přidat': '+ Add',
  'Změnit': 'Change',
  'Smazat': 'Delete',
  'Posunout nahoru': 'Move up',
  'Posunout dolů': 'Move down',
  '▲ Výš': '▲ Up',
  '▼ Níž': '▼ Down',
  'Podmínky': 'Conditions',
  'Efekty': 'Effects',
  'Hodnoty': 'Values',
  'Výstup': 'Output',
  'Zvuk': 'Sound',
  'Efekt': 'Effect',
  'Řádek:': 'Row:',
  '▶ Přehrát': '▶ Play',
  '+ Přidat jako řádek': '+ Add as a row',
  'dopředu': 'forward',
  'pozpátku': 'reverse',
  'celý pásek': 'the whole strip',
  'Uložit podmínky': 'Save conditions',
  'Klíč neplatí (mohl být mezitím změněn).': 'The key is not valid (it may have been changed meanwhile).',
  'Chyba %1': 'Error %1',
  '%1 číslem': '%1 as a number',
  'Přidat barvu %1': 'Add the colour %1',
  'Schéma %1 už existuje. Nahradit ho?': 'The scheme %1 exists already. Replace it?',
  'Odpojeno, připojuji znovu…': 'Disconnected, connecting again…',
  'Připojeno': 'Connected',
  'Spojení se přerušilo.': 'The connection was broken.',
  'LEDky: svítí %1 z %2': 'LEDs: %1 of %2 lit',
  'Není vybrán žádný řádek!': 'No row is selected!',
  'Nepřihlášeno': 'Not logged in',
  'Interval': 'Interval',
  'Interval běžící sestavy v ms (do jejího dalšího řádku I=).': 'The running sequence\'s interval in ms (until its next I= row).',
  'Schémata': 'Schemes',
  'Předvolby': 'Presets',
  'Noční světlo': 'Nightlight',
  'Uložit a upravit': 'Save and edit',
  'Jméno předvolby': 'Preset name',
  'Uložit současný vzhled': 'Save the current look',
  'Předvolba': 'Preset',
  'Přejmenovat na jméno výše': 'Rename to the name above',
  'Žádná předvolba; uložte, co pásek právě ukazuje.': 'No preset yet; save what the strip shows now.',
  'Předvolba %1 už existuje. Nahradit ji?': 'The preset %1 exists already. Replace it?',
  'Smazat předvolbu %1?': 'Delete the preset %1?',
  'Soubor schématu': 'Scheme file',
  'Otevřít': 'Open',
  'Seznam': 'List',
  'Jméno': 'Name',
  'Večer': 'Evening',
  'Uložit jako schéma': 'Save as a scheme',
  '(dodané)': '(shipped)',
  'Pluginy a výstupy': 'Plug-ins and outputs',
  '(žádné schéma)': '(no scheme)',
  'Výstupní plugin': 'Output plug-in',
  'Vybrat': 'Choose',
  'Uložit nastavení': 'Save the settings',
  'Výstupy': 'Outputs',
  'Nastavit výstupy': 'Set the outputs',
  'Každý výstup svými LEDkami, první je vybraný plugin: PLUGIN@OD-DO, čárkou oddělené.':
    'Each output with its LEDs, the chosen plug-in first: PLUGIN@FROM-TO, separated by commas.',
  '(výstup %1)': '(output %1)',
  'Vybraný plugin.': 'The chosen plug-in.',
  'Další výstup, LEDky %1.': 'A further output, LEDs %1.',
  'Nevybraný plugin.': 'A plug-in not in use.',
  'Barvy LEDek': 'The LEDs\' colours',
  'Číslice 1 ve stavu svítí barvou své LEDky z tohoto seznamu (první LEDka první barvou); LEDky za jeho koncem barvou poslední.':
    'The digit 1 in a state lights in its LED\'s colour from this list (the first LED in the first colour); the LEDs past its end in the last one.',
  '+ Barva': '+ Colour',
  'Barva LEDky %1': 'The colour of LED %1',
  'jako předchozí LEDka': 'as the LED before',
  'Odebrat barvu %1': 'Remove colour %1',
  '%1 podle hodnoty': '%1 following a value',
  'číslo': 'number',
  'Podmínky režimu': 'The mode\'s conditions',
  'Výchozí vstup': 'The default input',
  'Co počítač hraje': 'What the computer plays',
  '+ Do podmínek': '+ To the conditions',
};
const english = document.documentElement.lang === 'en';

// A text of the page in its language, with %1, %2… replaced by the values.
function t(text, ...values) {
  const own = (english && ENGLISH[text]) || text;
  return own.replace(/%(\d)/g, (_, n) => String(values[n - 1]));
}

// The texts written in the page itself: its elements' text and the attributes people read.
function translatePage() {
  if (!english) return;
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.nodeValue.trim();
    if (text && ENGLISH[text]) node.nodeValue = node.nodeValue.replace(text, ENGLISH[text]);
  }
  for (const el of document.querySelectorAll('[aria-label], [placeholder], [title]'))
    for (const name of ['aria-label', 'placeholder', 'title'])
      if (el.hasAttribute(name) && ENGLISH[el.getAttribute(name)]) el.setAttribute(name, ENGLISH[el.getAttribute(name)]);
}

const state = {
  token: null,
  ws: null,
  retry: 500,
  nextId: 1,
  pending: new Map(),
  rows: [],
  selected: -1,
  mode: '',
  modeTable: null,
  leds: [],
  effects: null,
  rules: [],
  colours: [],
  plugins: null,
  controls: null,
};

// The token comes in the address after '#', once: it is kept for this page's address
// alone and taken out of the address bar and the history. A fragment that is no valid
// percent-encoding (any site may link to one) is no token: it is dropped, and the token
// kept before stays.
function takeToken() {
  let hash = '';
  try {
    hash = decodeURIComponent(location.hash.slice(1));
  } catch {
    hash = '';
  }
  if (location.hash) history.replaceState(null, '', location.pathname + location.search);
  if (hash) localStorage.setItem(TOKEN_KEY, hash);
  state.token = localStorage.getItem(TOKEN_KEY);
}

function headers(extra = {}) {
  const h = { ...extra };
  if (state.token) h.Authorization = 'Bearer ' + state.token;
  return h;
}

function say(text) { $('connection').textContent = text; }
function showError(text) { $('message').textContent = text || ''; }

async function connect() {
  let response;
  try {
    response = await fetch('/api/state', { headers: headers(), cache: 'no-store' });
  } catch (e) {
    return reconnectLater();
  }
  if (response.status === 401) return showLogin(state.token ? t('Klíč neplatí (mohl být mezitím změněn).') : '');
  if (!response.ok) {
    say(t('Chyba %1', response.status));
    return reconnectLater();
  }
  showApp();
  const first = await response.json();
  if (!state.controls) {
    await loadControls();
    state.afterControls?.();
  }
  applyState(first);
  openLive();
  if (!state.effects) loadEffects();
  loadSchemes();
  loadPresets();
  loadPlugins();
}

function reconnectLater() {
  say(t('Odpojeno, připojuji znovu…'));
  setTimeout(connect, state.retry);
  state.retry = Math.min(state.retry * 2, 10000);
}

function openLive() {
  const url = new URL('/api/live', location.href);
  url.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
  if (state.token) url.searchParams.set('token', state.token);
  const ws = new WebSocket(url);
  state.ws = ws;
  ws.onopen = () => {
    state.retry = 500;
    say(t('Připojeno'));
  };
  ws.onmessage = (event) => heard(JSON.parse(event.data));
  ws.onclose = () => {
    if (state.ws !== ws) return;
    state.ws = null;
    for (const [, p] of state.pending) p.reject(new Error(t('Spojení se přerušilo.')));
    state.pending.clear();
    reconnectLater();
  };
}

function heard(m) {
  switch (m.type) {
  case 'state': applyState(m); break;
  case 'format': showFormat(m); break;
  case 'mode': showMode(m.mode); showInterval(m.interval); break;
  case 'plugins': loadPlugins(); break;
  case 'presets': loadPresets(); break;
  case 'rows': showRows(m.rows); break;
  case 'lines': showLines(m.mode, m.lines); break;
  case 'error': showError(m.message); break;
  case 'values': showValues(m); break;
  case 'reply': {
    const p = state.pending.get(m.id);
    if (!p) break;
    state.pending.delete(m.id);
    if (m.ok) p.resolve(m); else p.reject(new Error(m.error || t('Chyba %1', m.status)));
    break;
  }
  }
}

// A command over the live stream when it is open, else over HTTP; errors are shown.
async function command(name, args = {}) {
  showError('');
  try {
    if (state.ws && state.ws.readyState === WebSocket.OPEN) {
      const id = state.nextId++;
      const done = new Promise((resolve, reject) => state.pending.set(id, { resolve, reject }));
      state.ws.send(JSON.stringify({ command: name, id, ...args }));
      const reply = await done;
      if (reply.problem) showError(reply.problem);
      return true;
    }
    const response = await fetch('/api/' + name, {
      method: 'POST',
      headers: headers({ 'Content-Type': 'application/json' }),
      body: JSON.stringify(args),
    });
    const body = await response.json().catch(() => ({}));
    if (!response.ok) throw new Error(body.error || t('Chyba %1', response.status));
    if (body.problem) showError(body.problem);
    return true;
  } catch (e) {
    showError(e.message);
    return false;
  }
}

// ---- What the program shows ----------------------------------------------------------

// Lit: a digit 1 to 9 or a letter (see the program's state characters); anything else dark.
function isLit(c) { return /[1-9A-Za-z]/.test(c || ''); }

// The palette's 26 colours, each with its picker: made once, their values kept up to date.
function showPalette(palette) {
  const box = $('palette');
  for (const [letter, colour] of Object.entries(palette || {})) {
    let input = box.querySelector(`input[data-letter="${letter}"]`);
    if (!input) {
      const label = document.createElement('label');
      label.className = 'swatch';
      label.textContent = letter;
      input = document.createElement('input');
      input.type = 'color';
      input.dataset.letter = letter;
      input.setAttribute('aria-label', t('Barva písmene %1', letter));
      input.addEventListener('change', () => command('palette', { letter, color: input.value }));
      label.appendChild(input);
      box.appendChild(label);
    }
    if (document.activeElement !== input) input.value = colour;
  }
}

// The live values as the program's table of rule values says to show them: a meter for a
// percentage, a number (the tempo), a mark while a key came (never which one).
function showValues(v) {
  state.lastValues = v;
  const box = $('values');
  for (const { name, label, shown } of state.values || []) {
    let row = box.querySelector(`[data-value="${name}"]`);
    if (!row) {
      row = document.createElement('div');
      row.dataset.value = name;
      const title = document.createElement('span');
      title.textContent = label;
      row.appendChild(title);
      if (shown === 'meter') {
        const meter = document.createElement('meter');
        meter.min = 0;
        meter.max = 100;
        meter.setAttribute('aria-label', label);
        row.appendChild(meter);
      }
      const number = document.createElement('output');
      row.appendChild(number);
      box.appendChild(row);
    }
    const value = Number(v[name] ?? 0);
    const meter = row.querySelector('meter');
    if (meter) meter.value = Math.min(100, Math.max(0, value));
    row.querySelector('output').textContent = shown === 'mark' ? (value ? '●' : '○') : String(value);
  }
}

// ---- Controls ----------------------------------------------------------------------------

// The values of the program's table of controls that the page shows, each in its section:
// a slider with its number for a short range, a number field for a long one, a text field,
// a switch, or a choice. Its id is its key in the state ("ledCount" → "led-count"); each
// sends its command at once, and shows the state's value unless it is being changed here.
async function loadControls() {
  const o = await fetchJson('/api/controls');
  if (!o) return;
  state.controls = o.controls.filter((c) => c.ways.includes('page') && c.section && c.stateKey);
  for (const c of state.controls) buildControl(c);
}

const idOf = (key) => key.replace(/[A-Z]/g, (m) => '-' + m.toLowerCase());

function buildControl(c) {
  const box = document.querySelector(`[data-controls="${c.section}"]`);
  if (!box) return;
  const id = idOf(c.stateKey);
  const row = document.createElement('div');
  row.className = 'param';
  const label = document.createElement('label');
  label.htmlFor = id;
  label.textContent = c.label;
  row.appendChild(label);
  const arg = c.args[0].name;
  // While its own command is on its way, a state that left before it does not undo the
  // user's change on the field.
  let field;
  const send = (value) => {
    field.pending = (field.pending || 0) + 1;
    return command(c.name, { [arg]: value }).then((ok) => {
      field.pending -= 1;
      // Refused: the value in force again.
      if (!ok && state.shownControls) showControls(state.shownControls);
    });
  };
  if (c.kind === 'switch') {
    field = document.createElement('input');
    field.type = 'checkbox';
    field.addEventListener('change', () => send(field.checked ? '1' : '0'));
  } else if (c.kind === 'choice') {
    field = document.createElement('select');
    field.className = 'wide';
    field.addEventListener('change', () => send(field.value));
  } else if (c.kind === 'number' && (c.max - c.min <= 100 || c.step < 1)) {
    field = document.createElement('input');
    field.type = 'range';
    Object.assign(field, { min: c.min, max: c.max, step: c.step });
    const shown = document.createElement('output');
    shown.id = id + '-value';
    field.setAttribute('aria-describedby', shown.id);
    const digits = c.step < 1 ? 1 : 0;
    field.showValue = () => { shown.textContent = Number(field.value).toFixed(digits) + (c.unit === '%' ? ' %' : ''); };
    field.addEventListener('input', () => {
      field.showValue();
      send(field.value);
    });
    row.append(field, shown);
  } else {
    field = document.createElement('input');
    field.className = 'wide';
    if (c.kind === 'number') {
      Object.assign(field, { type: 'number', min: c.min, max: c.max, step: c.step, inputMode: 'numeric' });
    } else {
      Object.assign(field, { autocomplete: 'off', autocapitalize: 'off', spellcheck: false });
    }
    field.addEventListener('change', () => send(field.value));
  }
  field.id = id;
  if (c.hint) field.title = c.hint;
  if (!row.contains(field)) row.appendChild(field);
  box.appendChild(row);
  if (c.name === 'sounddevice') showSoundDevice(-1);
}

// The values of the controls in the state, unless one is being changed here.
function showControls(s) {
  state.shownControls = s;
  for (const c of state.controls || []) {
    const value = s[c.stateKey];
    const field = $(idOf(c.stateKey));
    if (value === undefined || !field || field.pending) continue;
    if (c.kind === 'switch') field.checked = value === true;
    else if (c.name === 'sounddevice') showSoundDevice(value);
    else if (document.activeElement !== field) field.value = value;
    field.showValue?.();
  }
}

function applyState(s) {
  if (s.nightlightMinutes !== undefined) state.nightlightMinutes = s.nightlightMinutes;
  buildModes(s.modeTable || []);
  showControls(s);
  showInterval(s.interval);
  if (s.colorList) showColours(s.colorList);
  if (s.values) showValues(s.values);
  if (s.palette) state.palette = s.palette;
  showPalette(s.palette);
  showFormat(s);
  showMode(s.mode);
  showRows(s.rows);
  for (const [mode, lines] of Object.entries(s.lines || {})) showLines(mode, lines);
}

function showFormat(s) {
  const strip = $('strip');
  const count = Math.max(0, Math.min(s.ledCount, 4096));
  strip.classList.toggle('many', count > 64);
  strip.style.background = s.background;
  while (state.leds.length < count) {
    const led = document.createElement('span');
    led.className = 'led';
    strip.appendChild(led);
    state.leds.push({ el: led, colour: '' });
  }
  while (state.leds.length > count) state.leds.pop().el.remove();
  let lit = 0;
  for (let i = 0; i < count; i++) {
    const on = isLit(s.format[i]);
    const colour = on ? (s.colors[i] || '#000000') : '';
    const led = state.leds[i];
    if (on) lit++;
    if (led.colour === colour) continue;
    led.colour = colour;
    led.el.classList.toggle('lit', on);
    led.el.style.background = colour;
    led.el.style.boxShadow = on ? '0 0 8px ' + colour : '';
  }
  strip.setAttribute('aria-label', t('LEDky: svítí %1 z %2', lit, count));
  $('current').textContent = s.format;
}

// The modes' buttons and line editors, from the program's table (name, label, lines): made
// once, and again only when the table changes.
function buildModes(table) {
  const key = JSON.stringify(table);
  if (key === state.modeTable) return;
  state.modeTable = key;
  const modes = $('modes');
  for (const b of modes.querySelectorAll('[data-mode]')) b.remove();
  const memos = $('lines');
  memos.replaceChildren();
  // The lists a scheme can be saved from: the light show's rows, each mode's lines.
  const lists = $('scheme-mode');
  lists.replaceChildren();
  const sequence = table.find((m) => !m.lines);
  for (const m of [sequence, ...table.filter((m) => m.lines)]) {
    if (!m) continue;
    const option = document.createElement('option');
    option.value = m.name;
    option.textContent = m === sequence ? t('Vlastní sestava') : t(m.label);
    lists.appendChild(option);
  }
  const withLines = $('effect-lines');
  withLines.replaceChildren();
  for (const m of table.filter((m) => m.lines)) {
    const option = document.createElement('option');
    option.value = m.name;
    option.textContent = t(m.label);
    withLines.appendChild(option);
  }
  for (const m of table) {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.mode = m.name;
    b.textContent = t(m.label);
    b.addEventListener('click', () => command('start', { mode: m.name }));
    modes.insertBefore(b, $('stop'));
    if (!m.lines) continue;
    const memo = document.createElement('div');
    memo.className = 'memo';
    const label = document.createElement('label');
    label.htmlFor = 'lines-' + m.name;
    label.textContent = t(m.label);
    const area = document.createElement('textarea');
    area.id = 'lines-' + m.name;
    area.dataset.mode = m.name;
    area.rows = 5;
    area.spellcheck = false;
    area.addEventListener('input', () => memo.classList.add('changed'));
    const save = document.createElement('button');
    save.type = 'button';
    save.dataset.save = m.name;
    save.textContent = t('Uložit podmínky');
    save.addEventListener('click', async () => {
      const lines = area.value === '' ? [] : area.value.split('\n');
      memo.classList.remove('changed');
      if (!(await command('lines', { mode: m.name, lines }))) memo.classList.add('changed');
    });
    memo.append(label, area, save);
    memos.appendChild(memo);
  }
  showMode(state.mode);
}

function showMode(mode) {
  state.mode = mode;
  for (const b of document.querySelectorAll('#modes [data-mode]'))
    b.setAttribute('aria-pressed', String(b.dataset.mode === mode));
}

function showRows(rows) {
  state.rows = rows.slice();
  if (state.selected >= rows.length) state.selected = rows.length - 1;
  const list = $('rows');
  const focused = list.contains(document.activeElement);
  list.replaceChildren();
  rows.forEach((text, i) => {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text === '' ? ' ' : text;
    b.setAttribute('aria-selected', String(i === state.selected));
    b.tabIndex = i === Math.max(state.selected, 0) ? 0 : -1;
    b.addEventListener('click', () => selectRow(i, true));
    b.addEventListener('keydown', (e) => rowKey(e, i));
    li.appendChild(b);
    list.appendChild(li);
  });
  if (focused && state.selected >= 0) list.children[state.selected].firstChild.focus();
}

function selectRow(i, focus) {
  state.selected = i;
  const buttons = $('rows').querySelectorAll('button');
  buttons.forEach((b, k) => {
    b.setAttribute('aria-selected', String(k === i));
    b.tabIndex = k === i ? 0 : -1;
  });
  if (i >= 0 && i < state.rows.length) {
    $('row').value = state.rows[i];
    if (focus) buttons[i].focus();
  }
}

function rowKey(e, i) {
  if (e.key === 'ArrowDown' && i + 1 < state.rows.length) selectRow(i + 1, true);
  else if (e.key === 'ArrowUp' && i > 0) selectRow(i - 1, true);
  else if (e.key === 'Delete') deleteRow();
  else return;
  e.preventDefault();
}

function showLines(mode, lines) {
  const area = document.querySelector(`textarea[data-mode="${mode}"]`);
  if (!area) return;
  const memo = area.closest('.memo');
  // Lines being edited here are not overwritten; they are marked as changed.
  if (memo.classList.contains('changed')) return;
  area.value = lines.join('\n');
}

// The running light show's interval: its field is in use only while the show runs.
function showInterval(ms) {
  const field = $('interval');
  const running = ms !== undefined && ms !== null;
  field.disabled = !running;
  if (running && document.activeElement !== field) field.value = ms;
  if (!running) field.value = '';
}

// The colour list: a picker for each LED's colour, with its number and a button to take it
// out. An entry the page did not change goes back as the program wrote it (a system
// colour stays one); a changed one as #rrggbb.
function showColours(list) {
  state.colours = list.map((c) => ({ text: c.text, rgb: c.rgb }));
  const box = $('color-list');
  const focused = document.activeElement && box.contains(document.activeElement) ? document.activeElement.dataset.index : null;
  box.replaceChildren();
  state.colours.forEach((c, i) => {
    const li = document.createElement('li');
    const input = document.createElement('input');
    input.type = 'color';
    input.value = c.rgb;
    input.dataset.index = String(i);
    input.setAttribute('aria-label', t('Barva LEDky %1', i + 1));
    input.title = c.text || t('jako předchozí LEDka');
    input.addEventListener('change', () => {
      const texts = state.colours.map((e) => e.text);
      texts[i] = input.value;
      command('colors', { colors: texts });
    });
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = '✕';
    remove.dataset.index = String(i);
    remove.setAttribute('aria-label', t('Odebrat barvu %1', i + 1));
    remove.addEventListener('click', () => {
      const texts = state.colours.map((e) => e.text);
      texts.splice(i, 1);
      command('colors', { colors: texts });
    });
    li.append(input, remove);
    box.appendChild(li);
  });
  if (focused !== null) box.querySelector(`input[data-index="${focused}"]`)?.focus();
}

function addColour() {
  const texts = state.colours.map((e) => e.text);
  const last = state.colours[state.colours.length - 1];
  texts.push(last ? last.rgb : '#ffffff');
  command('colors', { colors: texts });
}

// ---- Sound -----------------------------------------------------------------------------

// The music mode's input: the two that are always there, then the inputs the sound server
// has now (asked for when the section is opened, as they come and go).
function showSoundDevice(number) {
  const box = $('sound-device');
  if (!box) return;
  if (!box.options.length) {
    for (const [value, text] of [['-1', 'Výchozí vstup'], ['-2', 'Co počítač hraje']]) {
      const option = document.createElement('option');
      option.value = value;
      option.textContent = t(text);
      box.appendChild(option);
    }
  }
  const value = String(number);
  if (![...box.options].some((o) => o.value === value)) {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = value;
    box.appendChild(option);
  }
  if (document.activeElement !== box) box.value = value;
}

async function loadSoundDevices() {
  if (!$('sound-device')) return;
  const o = await fetchJson('/api/sounddevices');
  if (!o) return;
  const box = $('sound-device');
  const before = box.value;
  for (const option of [...box.options]) if (Number(option.value) >= 0) option.remove();
  for (const d of o.devices) {
    const option = document.createElement('option');
    option.value = String(d.number);
    option.translate = false;  // the device's own name
    option.textContent = d.number + ' ' + d.name;
    box.appendChild(option);
  }
  showSoundDevice(before);
}

// ---- Folded sections and the bar of modes ------------------------------------------------

// What needs the controls built waits for them (they come with the first state).
function loadControlsThen(then) {
  if (state.controls) then();
  else state.afterControls = then;
}

// The sections a phone user seldom opens are folded; each stays as the user left it.
const FOLDS_KEY = 'blinkora-open';
function wireFolds() {
  const opened = new Set(JSON.parse(localStorage.getItem(FOLDS_KEY) || '[]'));
  for (const fold of document.querySelectorAll('details.fold')) {
    if (opened.has(fold.id)) fold.open = true;
    fold.addEventListener('toggle', () => {
      if (fold.open) opened.add(fold.id); else opened.delete(fold.id);
      localStorage.setItem(FOLDS_KEY, JSON.stringify([...opened]));
      if (fold.id === 'sound-fold' && fold.open) loadControlsThen(loadSoundDevices);
    });
  }
  if ($('sound-fold').open) loadControlsThen(loadSoundDevices);
}

// On a phone the bar of modes is fixed at the bottom: the page ends above it, however many
// rows of buttons it has, and a control the browser scrolls to stops clear of it.
function wireModeBar() {
  const bar = $('modes');
  const fit = () => {
    const fixed = getComputedStyle(bar).position === 'fixed';
    const height = fixed ? bar.getBoundingClientRect().height : 0;
    document.body.style.paddingBottom = fixed ? `calc(${height}px + 1rem)` : '';
    document.documentElement.style.scrollPaddingBottom = fixed ? `${height}px` : '';
  };
  new ResizeObserver(fit).observe(bar);
  window.addEventListener('resize', fit);
  fit();
}

// ---- Schemes ---------------------------------------------------------------------------

async function fetchJson(path) {
  try {
    const response = await fetch(path, { headers: headers(), cache: 'no-store' });
    return response.ok ? await response.json() : null;
  } catch {
    return null;
  }
}

// The scheme files, the user's first, each with the mode whose list it holds.
async function loadSchemes(select) {
  const o = await fetchJson('/api/schemes');
  if (!o) return;
  state.schemes = o.schemes;
  const box = $('scheme');
  // The one just saved (by its name, with or without its extension, and its mode), or the one chosen before.
  const saved = select && o.schemes.find((s) => s.mode === select.mode && (s.name === select.name || s.name.replace(/\.[^.]*$/, '') === select.name));
  const before = saved ? saved.name : box.value;
  box.replaceChildren();
  for (const scheme of o.schemes) {
    const option = document.createElement('option');
    option.value = scheme.name;
    option.translate = false;  // a file's name, as it is
    const mode = (JSON.parse(state.modeTable || '[]').find((m) => m.name === scheme.mode) || {}).label;
    option.textContent = scheme.name + (mode ? ' – ' + t(mode) : '') + (scheme.shipped ? ' ' + t('(dodané)') : '');
    box.appendChild(option);
  }
  if (!o.schemes.length) {
    const none = document.createElement('option');
    none.value = '';
    none.textContent = t('(žádné schéma)');
    box.appendChild(none);
  }
  $('scheme-open').disabled = !o.schemes.length;
  if ([...box.options].some((o) => o.value === before)) box.value = before;
}

async function saveScheme(event) {
  event.preventDefault();
  const name = $('scheme-name').value.trim();
  const mode = $('scheme-mode').value;
  // A scheme of the user's of that name is replaced only when the user says so; a shipped
  // one never (the program says why).
  const same = (state.schemes || []).find((s) => !s.shipped && s.mode === mode &&
    (s.name === name || s.name.replace(/\.[^.]*$/, '') === name));
  if (same && !confirm(t('Schéma %1 už existuje. Nahradit ho?', same.name))) return;
  if (await command(same ? 'replacescheme' : 'savescheme', { name, mode })) {
    $('scheme-name').value = '';
    loadSchemes({ name, mode: $('scheme-mode').value });
  }
}

// ---- Presets ---------------------------------------------------------------------------

// The presets, each a button that recalls it in one tap, and in the list to rename or delete.
async function loadPresets() {
  const o = await fetchJson('/api/presets');
  if (!o) return;
  state.presets = o.presets;
  const grid = $('presets');
  const chosen = $('preset-chosen');
  const before = chosen.value;
  grid.replaceChildren();
  chosen.replaceChildren();
  for (const p of o.presets) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = p.name;
    button.translate = false;  // the user's own name, as it is
    button.addEventListener('click', () => command('preset', { name: p.name }));
    grid.appendChild(button);
    const option = document.createElement('option');
    option.value = option.textContent = p.name;
    option.translate = false;
    chosen.appendChild(option);
  }
  if (!o.presets.length) {
    const none = document.createElement('p');
    none.className = 'hint';
    none.textContent = t('Žádná předvolba; uložte, co pásek právě ukazuje.');
    grid.appendChild(none);
  }
  $('preset-rename').disabled = $('preset-delete').disabled = !o.presets.length;
  if ([...chosen.options].some((o) => o.value === before)) chosen.value = before;
}

async function savePreset(event) {
  event.preventDefault();
  const name = $('preset-name').value.trim();
  if ((state.presets || []).some((p) => p.name === name) && !confirm(t('Předvolba %1 už existuje. Nahradit ji?', name))) return;
  if (await command('savepreset', { name })) {
    $('preset-name').value = '';
    loadPresets();
  }
}

async function renamePreset() {
  const to = $('preset-name').value.trim();
  if (await command('renamepreset', { from: $('preset-chosen').value, to })) {
    $('preset-name').value = '';
    loadPresets();
  }
}

async function deletePreset() {
  const name = $('preset-chosen').value;
  if (!confirm(t('Smazat předvolbu %1?', name))) return;
  if (await command('deletepreset', { name })) loadPresets();
}

// ---- Outputs ---------------------------------------------------------------------------

// The plug-ins found, the outputs they drive, and the settings of each that has them.
async function loadPlugins() {
  const o = await fetchJson('/api/plugins');
  if (!o) return;
  state.plugins = o;
  const box = $('plugin');
  const before = box.value;
  box.replaceChildren();
  let current = '';
  for (const p of o.plugins) {
    const option = document.createElement('option');
    option.value = p.file;
    option.translate = false;  // the plug-in's own name, as it gives it
    option.textContent = p.file + ' – ' + p.name + (p.output > 0 ? ' ' + t('(výstup %1)', p.output) : '');
    box.appendChild(option);
    if (p.output === 1) current = p.file;
  }
  box.value = before && o.plugins.some((p) => p.file === before) ? before : current;
  if (document.activeElement !== $('outputs')) $('outputs').value = o.outputs.join(',');
  showPlugin();
}

function chosenPlugin() { return (state.plugins?.plugins || []).find((p) => p.file === $('plugin').value); }

// A control for each of the chosen plug-in's settings, by its kind.
function showPlugin() {
  const p = chosenPlugin();
  const keys = $('plugin-keys');
  // What is being edited and not yet saved stays when the list comes anew (another page or
  // a choice of an output sent it): only a saved change or another plug-in replaces it.
  const edits = new Map();
  if (p && keys.dataset.plugin === p.file)
    for (const input of keys.querySelectorAll('[data-key]')) {
      const value = input.type === 'checkbox' ? (input.checked ? '1' : '0') : input.value;
      if (value !== input.dataset.was) edits.set(input.dataset.key, value);
    }
  keys.dataset.plugin = p ? p.file : '';
  keys.replaceChildren();
  $('plugin-settings').hidden = !p || !(p.keys || []).length;
  $('plugin-about').textContent = p ? (p.output === 1 ? t('Vybraný plugin.') : p.output > 1 ? t('Další výstup, LEDky %1.', p.range) : t('Nevybraný plugin.')) : '';
  if (!p) return;
  for (const k of p.keys || []) {
    const id = 'plugin-key-' + k.key;
    const { box, label } = paramBox(k.key, k.meaning, id);
    const value = (p.settings || {})[k.key] ?? k.default;
    let input;
    if (k.kind === 'choice') {
      input = document.createElement('select');
      for (const choice of k.range.split('|')) {
        const o = document.createElement('option');
        o.value = choice;
        o.textContent = choice;
        input.appendChild(o);
      }
      input.value = value;
    } else if (k.kind === 'boolean') {
      input = document.createElement('input');
      input.type = 'checkbox';
      input.checked = value === '1';
    } else {
      input = document.createElement('input');
      input.autocomplete = 'off';
      input.spellcheck = false;
      if (k.kind === 'integer') {
        input.type = 'number';
        input.inputMode = 'numeric';
        const [min, max] = k.range.split('..');
        input.min = min;
        input.max = max;
      }
      input.value = value;
    }
    input.id = id;
    input.className = 'wide';
    input.title = k.meaning;
    input.dataset.key = k.key;
    input.dataset.was = value;
    if (edits.has(k.key) && edits.get(k.key) !== value) {
      if (input.type === 'checkbox') input.checked = edits.get(k.key) === '1';
      else input.value = edits.get(k.key);
    }
    box.append(label, input);
    keys.appendChild(box);
  }
}

// The settings changed here, as key=value lines, for the chosen plug-in.
function savePluginSettings(event) {
  event.preventDefault();
  const p = chosenPlugin();
  if (!p) return;
  const settings = [];
  for (const input of $('plugin-keys').querySelectorAll('[data-key]')) {
    const value = input.type === 'checkbox' ? (input.checked ? '1' : '0') : input.value;
    if (value !== input.dataset.was) settings.push(input.dataset.key + '=' + value);
  }
  if (settings.length) command('pluginset', { plugin: p.file, settings }).then((ok) => ok && loadPlugins());
}

function setOutputs(event) {
  event.preventDefault();
  const outputs = $('outputs').value.split(',').map((o) => o.trim()).filter((o) => o);
  command('outputs', { outputs }).then((ok) => ok && loadPlugins());
}

// ---- What the user does -----------------------------------------------------------------

function setRows(rows, select) {
  state.selected = select;
  return command('rows', { rows });
}

function addRow(event) {
  event.preventDefault();
  const text = $('row').value;
  const rows = state.rows.slice();
  const at = state.selected >= 0 ? state.selected + 1 : rows.length;
  rows.splice(at, 0, text);
  setRows(rows, at);
}

function changeRow() {
  if (state.selected < 0) return showError(t('Není vybrán žádný řádek!'));
  const rows = state.rows.slice();
  rows[state.selected] = $('row').value;
  setRows(rows, state.selected);
}

function deleteRow() {
  if (state.selected < 0) return showError(t('Není vybrán žádný řádek!'));
  const rows = state.rows.slice();
  rows.splice(state.selected, 1);
  setRows(rows, Math.min(state.selected, rows.length - 1));
}

function moveRow(by) {
  const i = state.selected, j = i + by;
  if (i < 0) return showError(t('Není vybrán žádný řádek!'));
  if (j < 0 || j >= state.rows.length) return;
  const rows = state.rows.slice();
  [rows[i], rows[j]] = [rows[j], rows[i]];
  setRows(rows, j);
}

// ---- Effects ---------------------------------------------------------------------------

// The program's table of effects: each effect with its parameters, their kinds and ranges.
async function loadEffects() {
  try {
    const response = await fetch('/api/effects', { headers: headers(), cache: 'no-store' });
    if (!response.ok) return;
    const table = await response.json();
    state.effects = table.effects;
    state.rules = table.rules || [];
    state.values = table.values || [];
    if (state.lastValues) showValues(state.lastValues);
  } catch {
    return;
  }
  const select = $('effect');
  select.replaceChildren();
  for (const e of state.effects) {
    const option = document.createElement('option');
    option.value = e.name;
    option.textContent = e.name;
    select.appendChild(option);
  }
  showEffect();
}

// A row of a named value: its label (the name, its meaning as the tip) for the control of id.
function paramBox(name, meaning, id) {
  const box = document.createElement('div');
  box.className = 'param';
  const label = document.createElement('label');
  label.textContent = name;
  label.title = meaning;
  label.htmlFor = id;
  return { box, label };
}

function chosenEffect() { return (state.effects || []).find((e) => e.name === $('effect').value); }

// One control a parameter: a slider for a number, a text of colours, a choice of direction,
// an LED range; the row gets only what differs from the defaults.
function paramControl(e, p) {
  const id = 'effect-' + p.name;
  const { box, label } = paramBox(p.name, p.meaning, id);
  let input;
  if (p.kind === 'number') {
    box.classList.add('follows');
    input = document.createElement('input');
    // A slider where its range fits one; a number field for times of up to an hour.
    input.type = p.max - p.min <= 10000 && p.name !== 'hold' ? 'range' : 'number';
    input.min = p.min;
    input.max = p.max;
    input.step = 1;
    input.value = p.default;
    input.dataset.default = String(p.default);
    // Beside a slider, a field to type its number: a finger is not that precise on a phone.
    let shown = null;
    if (input.type === 'range') {
      shown = document.createElement('input');
      shown.type = 'number';
      shown.inputMode = 'numeric';
      shown.min = p.min;
      shown.max = p.max;
      shown.step = 1;
      shown.value = input.value;
      shown.id = id + '-number';
      shown.className = 'number';
      shown.setAttribute('aria-label', t('%1 číslem', p.name));
      shown.addEventListener('input', () => {
        if (shown.value === '') return;
        input.value = String(Math.min(p.max, Math.max(p.min, Math.round(Number(shown.value)))));
        showEffectRow();
      });
      shown.addEventListener('change', () => { shown.value = input.value; });
    }
    input.addEventListener('input', () => { if (shown) shown.value = input.value; showEffectRow(); });
    // Or a rule value the number follows, scaled to the parameter's range (in a mode's lines).
    const follow = document.createElement('select');
    follow.className = 'follow';
    follow.dataset.follow = p.name;
    follow.setAttribute('aria-label', t('%1 podle hodnoty', p.name));
    for (const rule of ['', ...state.rules]) {
      const o = document.createElement('option');
      o.value = rule;
      o.textContent = rule || t('číslo');
      follow.appendChild(o);
    }
    follow.addEventListener('change', () => {
      input.disabled = follow.value !== '';
      if (shown) shown.disabled = input.disabled;
      showEffectRow();
    });
    box.append(label, input, ...(shown ? [shown] : []), follow);
  } else if (p.kind === 'direction') {
    input = document.createElement('select');
    for (const [value, text] of [['fwd', 'dopředu'], ['rev', 'pozpátku']]) {
      const o = document.createElement('option');
      o.value = value;
      o.textContent = t(text);
      input.appendChild(o);
    }
    input.dataset.default = 'fwd';
    input.className = 'wide';
    input.addEventListener('change', showEffectRow);
    box.append(label, input);
  } else {
    input = document.createElement('input');
    input.autocomplete = 'off';
    input.autocapitalize = 'characters';
    input.spellcheck = false;
    input.className = 'wide';
    const fallback = p.kind === 'colors' ? e.colors : '';
    input.value = fallback;
    input.dataset.default = fallback;
    input.placeholder = p.kind === 'colors' ? 'R.G.B' : t('celý pásek');
    input.addEventListener('input', showEffectRow);
    box.append(label, input);
    // The colours also by a tap on the palette's letters, as the window's dialog has them.
    if (p.kind === 'colors') {
      const swatches = document.createElement('div');
      swatches.className = 'swatches wide';
      for (const [letter, colour] of Object.entries(state.palette || {})) {
        const b = document.createElement('button');
        b.type = 'button';
        b.className = 'colour';
        b.dataset.letter = letter;
        b.style.background = colour;
        b.textContent = letter;
        b.setAttribute('aria-label', t('Přidat barvu %1', letter));
        b.addEventListener('click', () => {
          input.value = input.value ? input.value + '.' + letter : letter;
          showEffectRow();
        });
        swatches.appendChild(b);
      }
      box.appendChild(swatches);
    }
  }
  input.id = id;
  input.dataset.param = p.name;
  input.title = p.meaning;
  return box;
}

function showEffect() {
  const e = chosenEffect();
  const params = $('effect-params');
  params.replaceChildren();
  if (!e) return;
  $('effect-meaning').textContent = e.meaning;
  for (const p of e.params) params.appendChild(paramControl(e, p));
  showEffectRow();
}

// The effect as a row: E=name and each parameter that is not at its default.
function effectRow() {
  const e = chosenEffect();
  if (!e) return '';
  let row = 'E=' + e.name;
  for (const input of $('effect-params').querySelectorAll('[data-param]')) {
    const follow = input.parentElement.querySelector('[data-follow]');
    if (follow && follow.value) {
      row += ',' + input.dataset.param + '=' + follow.value;
      continue;
    }
    const value = input.value.trim();
    if (value === '' || value === input.dataset.default) continue;
    row += ',' + input.dataset.param + '=' + value;
  }
  return row;
}

function showEffectRow() { $('effect-row').textContent = effectRow(); }

// The effect as the state of a new line of a mode's conditions: its condition is typed after it.
function addEffectLine() {
  const row = effectRow();
  const area = document.querySelector(`textarea[data-mode="${$('effect-lines').value}"]`);
  if (!row || !area) return;
  area.value += (area.value && !area.value.endsWith('\n') ? '\n' : '') + row + ' ';
  area.closest('.memo').classList.add('changed');
  area.focus();
  area.setSelectionRange(area.value.length, area.value.length);
}

function addEffectRow() {
  const row = effectRow();
  if (!row) return;
  const rows = state.rows.slice();
  const at = state.selected >= 0 ? state.selected + 1 : rows.length;
  rows.splice(at, 0, row);
  setRows(rows, at);
}

function showLogin(error) {
  $('app').hidden = true;
  $('login').hidden = false;
  $('login-error').textContent = error || '';
  say(t('Nepřihlášeno'));
  $('token').focus();
}

function showApp() {
  $('login').hidden = true;
  $('app').hidden = false;
}

function login(event) {
  event.preventDefault();
  let text = $('token').value.trim();
  const hash = text.indexOf('#');
  if (hash >= 0) text = text.slice(hash + 1);
  localStorage.setItem(TOKEN_KEY, text);
  state.token = text;
  $('token').value = '';
  connect();
}

function wire() {
  $('stop').addEventListener('click', () => command('stop'));
  $('palette-reset').addEventListener('click', () => command('resetpalette'));
  $('send-form').addEventListener('submit', (e) => {
    e.preventDefault();
    command('send', { format: $('format').value });
  });
  $('row-form').addEventListener('submit', addRow);
  $('row-change').addEventListener('click', changeRow);
  $('row-delete').addEventListener('click', deleteRow);
  $('row-up').addEventListener('click', () => moveRow(-1));
  $('row-down').addEventListener('click', () => moveRow(1));
  $('login-form').addEventListener('submit', login);
  $('effect').addEventListener('change', showEffect);
  // Sent as they move, each value at once on the strip; the program checks them.
  $('interval').addEventListener('change', () => command('interval', { ms: $('interval').value }));
  $('color-add').addEventListener('click', addColour);
  $('scheme-open').addEventListener('click', () => command('openscheme', { name: $('scheme').value }));
  $('scheme-save').addEventListener('submit', saveScheme);
  $('preset-save').addEventListener('submit', savePreset);
  $('preset-rename').addEventListener('click', renamePreset);
  $('preset-delete').addEventListener('click', deletePreset);
  $('nightlight').addEventListener('click', () => command('nightlight', { minutes: String(state.nightlightMinutes ?? 30), preset: '' }));
  $('plugin').addEventListener('change', showPlugin);
  $('plugin-choose').addEventListener('click', () => command('plugin', { name: $('plugin').value }));
  $('plugin-settings').addEventListener('submit', savePluginSettings);
  $('outputs-form').addEventListener('submit', setOutputs);
  $('effect-play').addEventListener('click', () => command('send', { format: effectRow() }));
  $('effect-add').addEventListener('click', addEffectRow);
  $('effect-line').addEventListener('click', addEffectLine);
}

// An address with a token opened over this page (pasted into the same tab).
function tokenArrived() {
  if (!location.hash) return;
  takeToken();
  const ws = state.ws;
  state.ws = null;
  ws?.close();
  connect();
}

translatePage();
takeToken();
wire();
wireFolds();
wireModeBar();
window.addEventListener('hashchange', tokenArrived);
connect();
