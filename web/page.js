// The page: the files and options the user gives, a worker that runs the
// module (module.js) off the page's thread, and the result shown beside what
// it belongs to. No request leaves the page: the worker is made from a Blob
// of the module's and its own source, which also works from a file.
'use strict';

// The worker's whole program; its source text goes into the Blob.
function workerMain(self) {
  const ready = OgdenFitModule().then((m) => {
    m.FS.mkdir('/in');
    m.FS.chdir('/in');
    return m;
  });
  let held = null;  // the request of the fit the module holds, as JSON
  const fitted = (m, request, progress) => {
    held = null;
    const result = m.fit(request, progress);
    held = JSON.stringify(request);
    return result;
  };
  self.onmessage = async (event) => {
    const m = await ready;
    const job = event.data;
    if (job.type === 'files') {
      for (const f of job.files) m.FS.writeFile(f.name, new Uint8Array(f.bytes));
      self.postMessage({type: 'ready', version: m.version(), read: job.read});
    } else if (job.type === 'read') {
      self.postMessage({type: 'read', slot: job.slot, result: m.readTable(job.request, job.slot)});
    } else if (job.type === 'fit') {
      const started = performance.now();
      let result;
      try {
        result = fitted(m, job.request, (done, total) => {
          self.postMessage({type: 'progress', done, total});
        });
      } catch (e) {  // the module's own failure: said as a refusal, never a hang
        result = {status: 'refused', message: `the page's module failed: ${e}`, report: '',
                  warnings: [], chart: '', card: '', comparison: null};
      }
      self.postMessage({type: 'result', result, milliseconds: performance.now() - started});
    } else if (job.type === 'card') {
      // A fresh worker (after a stop) holds no fit: it fits the page's last one again.
      if (held !== JSON.stringify(job.fit)) fitted(m, job.fit, () => {});
      self.postMessage({type: 'card', result: m.card(job.card)});
    }
  };
}

const $ = (id) => document.getElementById(id);
const files = [null, null, null, null];  // per slot: {name, bytes}
let worker = null;
let lastResult = null;
let lastRequest = null;  // the request of lastResult's fit
let pendingRequest = null;  // the request of the fit under way
let cardAsked = false;  // the card's fields changed while a fit ran

// A worker in place of the last, given the page's files; `read` has it read
// the tables again (a fresh worker after a stop has the same files, and the
// page keeps what stands beside them: nothing moves under the pointer).
function startWorker(read) {
  const source = 'var OgdenFitModule = (' + ogdenFitModuleFactory.toString() + ')();\n(' +
                 workerMain.toString() + ')(self);\n';
  const url = URL.createObjectURL(new Blob([source], {type: 'text/javascript'}));
  worker = new Worker(url);
  URL.revokeObjectURL(url);
  worker.onmessage = (event) => handlers[event.data.type](event.data);
  worker.onerror = (event) => {  // the worker itself failed (out of memory, say): a new one
    event.preventDefault();
    worker.terminate();
    finish();
    $('state').textContent = '';
    $('message').textContent = `ogden-fit: the page's worker failed: ${event.message}`;
    $('results').hidden = false;
    startWorker(true);
  };
  sendFiles(read);
}

// Gives the worker the page's files; `read` as for startWorker.
function sendFiles(read) {
  const given = files.filter((f) => f !== null).map((f) => ({name: f.name, bytes: f.bytes.slice(0)}));
  worker.postMessage({type: 'files', files: given, read});
}

function numberOrNull(id) {
  const text = $(id).value.trim();
  return text === '' ? null : Number(text);
}

function request() {
  const columns = $('columns').value.trim().split(',');
  const weights = $('weights').value.split(',').map(Number);
  const form = $('cardForm').value;
  const name = (slot) => (files[slot] ? files[slot].name : '');
  return {
    native: name(3), tables: [name(0), name(1), name(2)],
    strain: $('strain').value, stress: $('stress').value,
    strainColumn: columns.length === 2 ? Number(columns[0]) : 0,
    stressColumn: columns.length === 2 ? Number(columns[1]) : 0,
    terms: Number($('terms').value), error: $('error').value,
    weights: weights.length === 3 ? weights : [1, 1, 1],
    global: $('global').checked, compare: $('compare').checked, details: $('details').checked,
    units: $('units').value,
    card: form === '' ? null : cardRequest(form),
  };
}

function cardRequest(form) {
  return {form, bulk: numberOrNull('bulk'), poisson: numberOrNull('poisson'),
          density: numberOrNull('density')};
}

function slotNote(slot) { return document.querySelector(`.file[data-slot="${slot}"] .note`); }

// The slot whose file a message names first ("name:line: ..."), or -1.
function slotOf(text) {
  for (let slot = 0; slot < files.length; ++slot) {
    if (files[slot] && (text.startsWith(files[slot].name + ':') ||
                        text.startsWith(`'${files[slot].name}'`))) return slot;
  }
  return -1;
}

// Has each table read, its note replaced when the reader's answer comes, and
// clears the other notes, the native file's included.
function readTables() {
  for (let slot = 0; slot < files.length; ++slot) {
    if (slot < 3 && files[slot]) worker.postMessage({type: 'read', slot, request: request()});
    else slotNote(slot).textContent = '';
  }
}

function line(text, className) {
  const div = document.createElement('div');
  div.className = className;
  div.textContent = text;
  return div;
}

const handlers = {
  ready: (m) => {
    $('version').textContent = m.version;
    if (m.read) readTables();
  },
  read: (m) => {
    const note = slotNote(m.slot);
    note.textContent = '';
    note.appendChild(m.result.read ? line(m.result.note.trim(), 'decision')
                                   : line('ogden-fit: ' + m.result.message, 'refusal'));
  },
  progress: (m) => {
    $('progress').max = Math.max(m.total, 1);
    $('progress').value = m.done;
    $('state').textContent = `${m.done} of ${m.total} steps`;
  },
  result: (m) => {
    finish();
    lastRequest = pendingRequest;
    showResult(m.result);
    $('state').textContent = `done in ${Math.round(m.milliseconds)} ms`;
    askCardAgain();
  },
  card: (m) => {  // the new card and its own warnings in place of the last card's
    lastResult.warnings = lastResult.warnings.filter((w) => !w.card).concat(m.result.warnings);
    lastResult.card = m.result.written ? m.result.text : '';
    lastResult.cardMessage = m.result.message;
    showResult(lastResult);
  },
};

// Whether a fit runs: what would start another (Fit, a comparison's "take
// N") waits for its end, and Stop is there only while it runs.
function setFitting(fitting) {
  $('run').disabled = fitting;
  $('stop').disabled = !fitting;
  for (const take of document.querySelectorAll('#comparison button')) take.disabled = fitting;
}

function finish() {
  setFitting(false);
  $('progress').hidden = true;
}

// Asks the worker for the card the fields give of the fit shown. While a fit
// runs it waits for the fit's end (askCardAgain): a card asked then would be
// of the fit shown before, and would stand beside the new one's report.
function askCard() {
  if (!$('stop').disabled) {
    cardAsked = true;
  } else if (lastResult && lastResult.status === 'fitted' && $('cardForm').value !== '') {
    worker.postMessage({type: 'card', card: cardRequest($('cardForm').value), fit: lastRequest});
  }
}

// The card asked for while a fit ran, now that it has ended.
function askCardAgain() {
  if (!cardAsked) return;
  cardAsked = false;
  askCard();
}

function showResult(result) {
  lastResult = result;
  $('results').hidden = false;
  for (let slot = 0; slot < files.length; ++slot) {
    for (const old of slotNote(slot).querySelectorAll('.warning, .refusal')) old.remove();
  }
  $('message').textContent = '';
  $('warnings').textContent = '';
  $('report').textContent = result.report;
  $('chart').innerHTML = result.status === 'fitted' ? result.chart : '';
  if (result.status === 'refused') {
    const slot = slotOf(result.message);
    const where = slot >= 0 ? slotNote(slot) : $('message');
    where.appendChild(line('ogden-fit: ' + result.message, 'refusal'));
  }
  for (const w of result.warnings) {
    const slot = slotOf(w.text);
    const item = line('ogden-fit: warning: ' + w.text, 'warning');
    if (slot >= 0) slotNote(slot).appendChild(item);
    else $('warnings').appendChild(document.createElement('li')).appendChild(item);
  }
  showComparison(result.comparison);
  showCard(result.card, result.cardMessage || '');
}

function showComparison(comparison) {
  const box = $('comparison');
  box.textContent = '';
  if (!comparison) return;
  const table = box.appendChild(document.createElement('table'));
  table.innerHTML = '<tr><th>N</th><th>RMS residual</th><th>stable</th><th>determined</th><th></th></tr>';
  for (const row of comparison.rows) {
    const tr = table.insertRow();
    tr.innerHTML = `<td>${row.terms}</td><td>${row.rms.toPrecision(6)}</td>` +
                   `<td>${row.stable ? 'yes' : 'no'}</td><td>${row.determined ? 'yes' : 'no'}</td>`;
    const take = tr.insertCell().appendChild(document.createElement('button'));
    take.textContent = row.terms === comparison.recommended ? `take N = ${row.terms} (chosen)`
                                                            : `take N = ${row.terms}`;
    take.onclick = () => { $('terms').value = String(row.terms); $('compare').checked = false; run(); };
  }
}

function showCard(text, message) {
  $('cardBox').hidden = text === '' && message === '';
  $('card').textContent = text !== '' ? text : message;
}

// Why the option fields cannot be taken, as the command line's options would
// say; empty when they can.
function fieldProblem() {
  const columns = $('columns').value.trim();
  const whole = /^[1-9]\d*$/;
  if (columns !== '') {
    const [s, t, more] = columns.split(',');
    if (more !== undefined || !whole.test(s || '') || !whole.test(t || '') || s === t) {
      return `columns need two different columns S,T (whole numbers from 1), found '${columns}'`;
    }
  }
  const weights = $('weights').value.split(',');
  if (weights.length !== 3 || weights.some((w) => w.trim() === '' || !(Number(w) >= 0))) {
    return `weights need three weights WU,WP,WE of 0 or more, found '${$('weights').value}'`;
  }
  for (const id of ['bulk', 'poisson', 'density']) {
    const text = $(id).value.trim();
    if (text !== '' && !Number.isFinite(Number(text))) {
      return `the card's ${$(id).parentElement.textContent.trim()} needs a number, found '${text}'`;
    }
  }
  return '';
}

function run() {
  const problem = fieldProblem();
  if (problem !== '') {  // refused as the command line refuses: no result of an earlier fit
    showResult({status: 'refused', message: problem, report: '', warnings: [], chart: '', card: '',
                comparison: null});
    return;
  }
  $('message').textContent = '';
  setFitting(true);
  cardAsked = false;  // the fit takes the card's fields as they are now
  $('progress').hidden = !($('global').checked || $('compare').checked);
  $('progress').value = 0;
  $('state').textContent = 'fitting';
  pendingRequest = request();
  worker.postMessage({type: 'fit', request: pendingRequest});
}

function stop() {
  worker.terminate();
  finish();
  $('state').textContent = 'stopped';
  startWorker(false);
  askCardAgain();
}

function fileBox(slot) { return document.querySelector(`.file[data-slot="${slot}"]`); }

// Keeps `file` for `slot`. The input is the tables or the native file, never
// both, as on the command line: a native file replaces the tables, a table the
// native file.
async function take(slot, file) {
  const bytes = await file.arrayBuffer();
  for (let other = 0; other < files.length; ++other) {
    if ((slot === 3) !== (other === 3) && files[other]) {
      files[other] = null;
      fileBox(other).querySelector('.name').textContent = '';
      fileBox(other).querySelector('input').value = '';
    }
  }
  files[slot] = {name: file.name, bytes};
  fileBox(slot).querySelector('.name').textContent = file.name;
  sendFiles(true);
}

// The file extension each solver's input takes.
const cardExtensions = {abaqus: 'inp', ansys: 'mac', lsdyna: 'k'};

function download(name, text) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 0);
}

function wire() {
  for (const box of document.querySelectorAll('.file')) {
    const slot = Number(box.dataset.slot);
    box.querySelector('input').onchange = (e) => e.target.files[0] && take(slot, e.target.files[0]);
    box.ondragover = (e) => { e.preventDefault(); box.classList.add('over'); };
    box.ondragleave = () => box.classList.remove('over');
    box.ondrop = (e) => {
      e.preventDefault();
      box.classList.remove('over');
      if (e.dataTransfer.files[0]) take(slot, e.dataTransfer.files[0]);
    };
  }
  for (const id of ['strain', 'stress', 'columns']) $(id).onchange = readTables;
  $('run').onclick = run;
  $('stop').onclick = stop;
  // The card follows its form and its K, ν and density fields.
  for (const id of ['cardForm', 'bulk', 'poisson', 'density']) $(id).onchange = askCard;
  $('copyCard').onclick = () => navigator.clipboard.writeText($('card').textContent);
  $('downloadCard').onclick = () => {
    const form = $('cardForm').value;
    download(`ogden_${form}.${cardExtensions[form]}`, $('card').textContent);
  };
}

wire();
startWorker(false);
