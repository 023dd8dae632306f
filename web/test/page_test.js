// The page in a real browser: Chromium headless, driven by puppeteer-core,
// loads the built page from a file and is checked against the command line.
//   node page_test.js PAGE_DIR OGDEN_FIT EXAMPLES_DIR OUT_DIR
// Exits 77 (skipped, with a message) when Chromium or puppeteer-core is
// missing; CHROMIUM names the browser when it is not `chromium` on PATH.
'use strict';
const assert = require('node:assert/strict');
const {execFileSync, spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const kSkipped = 77;
const kPageTimeoutMs = 120000;       // a step of the page's, the large file's fit included
const kLargePoints = 200000;         // points of the large table
// The large table's read and fit, at most: measured 0.9 s here (0.2 s for the
// command line); the bound catches a hang or a read that grows with the square
// of the points, not a slow CI machine.
const kLargeFitBudgetMs = 60000;
const kChartMinPixels = 2000;        // non-white pixels a drawn chart has at least
// The card's full-digit constants may differ from the command line's in their
// last digits: the module's C library's pow is not glibc's (docs/web.md). On
// the laboratory example they differ by 1.3e-14 relatively; this bound is far
// below any difference a fault would make and far above the measured one.
const kCardRelativeTolerance = 1e-12;

function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(kSkipped);
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return null;
}

let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  skip('puppeteer-core is not installed (npm ci in web/test)');
}
const chromium = findChromium();
if (!chromium) skip('no chromium on PATH and no CHROMIUM setting');

const [pageDir, ogdenFit, examples, outDir] = process.argv.slice(2).map((p) => path.resolve(p));
const laboratory = path.join(examples, 'laboratory');
const tables = ['uniaxial.csv', 'planar.csv', 'equibiaxial.csv'];

// The command line's stdout, stderr and status for `args`, run in `cwd`.
function cli(args, cwd = laboratory) {
  const run = spawnSync(ogdenFit, args, {cwd, encoding: 'utf8'});
  return {stdout: run.stdout, stderr: run.stderr, status: run.status};
}

function tableArgs(extra) {
  return ['--uniaxial', tables[0], '--planar', tables[1], '--equibiaxial', tables[2],
          '--strain', 'percent', ...extra];
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ogden-page-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, headless: true, args,
                                          ignoreDefaultArgs: true});
  return {browser, profile};
}

// Every request the page makes; any but file:, data: and blob: fails the test.
function watchRequests(page, outside) {
  page.on('request', (r) => {
    if (!/^(file|data|blob):/.test(r.url())) outside.push(r.url());
  });
}

async function result(page) {
  await page.waitForFunction(() => !document.getElementById('run').disabled &&
                                    document.getElementById('state').textContent.startsWith('done'),
                             {timeout: kPageTimeoutMs});
  return page.evaluate(() => ({
    report: document.getElementById('report').textContent,
    warnings: [...document.querySelectorAll('.warning')].map((w) => w.textContent),
    besideFiles: [...document.querySelectorAll('.file .warning')].length,
    card: document.getElementById('card').textContent,
    state: document.getElementById('state').textContent,
  }));
}

async function runFit(page) {
  await page.evaluate(() => { document.getElementById('state').textContent = ''; });
  await page.click('#run');
  return result(page);
}

// Drops `bytes` as a file called `name` on the slot's box, as a user's drop does.
async function drop(page, slot, name, bytes) {
  await page.evaluate((slot, name, data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], name));
    const box = document.querySelector(`.file[data-slot="${slot}"]`);
    box.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
                                             cancelable: true}));
  }, slot, name, [...bytes]);
}

async function notes(page, count) {
  await page.waitForFunction((n) => document.querySelectorAll('.note .decision, .note .refusal')
                                        .length >= n, {timeout: kPageTimeoutMs}, count);
  return page.evaluate(() => [...document.querySelectorAll('.file .note')].map((n) => n.textContent));
}

// The laboratory's three tables, dropped: first as nominal strain, which warns
// beside each file that it looks like percent, then as percent.
async function checkLaboratory(page) {
  for (let slot = 0; slot < 3; ++slot) {
    await drop(page, slot, tables[slot], fs.readFileSync(path.join(laboratory, tables[slot])));
  }
  const details = cli(tableArgs(['--terms', '2', '--details'])).stdout;
  const shown = await notes(page, 3);
  for (let slot = 0; slot < 3; ++slot) {
    assert.ok(details.includes(shown[slot] + '\n'), `the reader's decision on ${tables[slot]}`);
  }
  const nominal = ['--uniaxial', tables[0], '--planar', tables[1], '--equibiaxial', tables[2]];
  await checkRun(page, nominal.concat(['--terms', '2']), 3);
  await page.select('#strain', 'percent');
  await notes(page, 3);
  await checkRun(page, tableArgs(['--terms', '2']), 0);
}

// A run of the page against the command line's with `args`: its report, its
// warnings, `beside` of them beside the file they name.
async function checkRun(page, args, beside) {
  const expected = cli(args);
  const got = await runFit(page);
  assert.equal(got.report, expected.stdout, `the report of ${args.join(' ')}`);
  const stderr = expected.stderr.split('\n').filter((l) => l !== '');
  assert.deepEqual([...got.warnings].sort(), [...stderr].sort(), 'the command line\'s warnings');
  assert.equal(got.besideFiles, beside, 'the warnings beside their files');
}

// Keeps every text the progress line shows, in window.progressSeen.
async function watchProgress(page) {
  await page.evaluate(() => {
    window.progressSeen = [];
    const state = document.getElementById('state');
    new MutationObserver(() => window.progressSeen.push(state.textContent))
        .observe(state, {childList: true, characterData: true, subtree: true});
  });
}

async function checkCompareAndSwitch(page) {
  await page.click('#compare');
  await page.click('#global');
  await watchProgress(page);
  const compared = await runFit(page);
  const seen = await page.evaluate(() => window.progressSeen);
  assert.ok(seen.some((t) => /^[1-9]\d* of \d+ steps$/.test(t)), `the progress shown: ${seen}`);
  assert.equal(compared.report, cli(tableArgs(['--terms', '2', '--global', '--compare'])).stdout);
  const progressMax = await page.$eval('#progress', (p) => p.max);
  assert.ok(progressMax > 1, 'the progress counts the comparison\'s steps');
  await page.evaluate(() => { document.getElementById('state').textContent = ''; });
  // The click and what it leaves in one script, so that the fit cannot end between them.
  const takes = await page.evaluate(() => {
    const buttons = [...document.querySelectorAll('#comparison button')];
    buttons.find((b) => b.textContent.startsWith('take N = 3')).click();
    return buttons.map((b) => b.disabled);
  });
  assert.deepEqual(takes, takes.map(() => true), 'no "take N" while the fit of one runs');
  const switched = await result(page);
  assert.equal(switched.report, cli(tableArgs(['--terms', '3', '--global'])).stdout, 'N switched to 3');
}


// The card section of the command line's report: what follows its blank line.
function cardOf(report) {
  return report.slice(report.indexOf('\n\n') + 2);
}

// Whether two cards agree: the same lines, the numbers of each within
// kCardRelativeTolerance.
function assertSameCard(got, expected) {
  const a = got.split('\n');
  const b = expected.split('\n');
  assert.equal(a.length, b.length, 'the card has the command line\'s lines');
  for (let k = 0; k < a.length; ++k) {
    const pattern = /-?\d+(\.\d+)?([eE][-+]?\d+)?/g;
    assert.equal(a[k].replace(pattern, '#'), b[k].replace(pattern, '#'), `card line ${k + 1}`);
    const x = a[k].match(pattern) || [];
    const y = b[k].match(pattern) || [];
    x.forEach((v, i) => {
      const scale = Math.max(Math.abs(Number(y[i])), Number.MIN_VALUE);
      assert.ok(Math.abs(Number(v) - Number(y[i])) <= kCardRelativeTolerance * scale,
                `card line ${k + 1}: ${v} against ${y[i]}`);
    });
  }
}

// The card copied with the Copy button: what the clipboard holds afterwards.
async function copiedCard(page) {
  await page.evaluate(() => navigator.clipboard.writeText(''));
  await page.click('#copyCard');
  await page.waitForFunction(async () => (await navigator.clipboard.readText()) !== '',
                             {timeout: kPageTimeoutMs});
  return page.evaluate(() => navigator.clipboard.readText());
}

async function checkCard(page, downloads) {
  await page.evaluate(() => { document.getElementById('card').textContent = ''; });
  await page.select('#cardForm', 'abaqus');
  await page.waitForFunction(() => document.getElementById('card').textContent !== '',
                             {timeout: kPageTimeoutMs});
  await page.click('#downloadCard');
  const file = path.join(downloads, 'ogden_abaqus.inp');  // the page's name for an Abaqus card
  for (let k = 0; k < 100 && !fs.existsSync(file); ++k) await new Promise((r) => setTimeout(r, 50));
  const downloaded = fs.readFileSync(file, 'utf8');
  assert.equal(downloaded, await page.$eval('#card', (c) => c.textContent), 'the download is the card');
  assert.equal(await copiedCard(page), downloaded, 'the copy is the card');
  assertSameCard(downloaded, cardOf(cli(tableArgs(['--terms', '3', '--global', '--card', 'abaqus'])).stdout));
}

// The non-white pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced).
function inkPixels(png) {
  const zlib = require('node:zlib');
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const channels = png[25] === 6 ? 4 : 3;
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    if (png.toString('latin1', at + 4, at + 8) === 'IDAT') chunks.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  let previous = Buffer.alloc(stride);
  let ink = 0;
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? row[x - channels] : 0;
      const up = previous[x];
      const corner = x >= channels ? previous[x - channels] : 0;
      const p = left + up - corner;
      const near = Math.abs(p - left) <= Math.abs(p - up) && Math.abs(p - left) <= Math.abs(p - corner)
                       ? left : Math.abs(p - up) <= Math.abs(p - corner) ? up : corner;
      const add = [0, left, up, (left + up) >> 1, near][filter];
      row[x] = (row[x] + add) & 0xff;
    }
    for (let x = 0; x < stride; x += channels) {
      if (row[x] < 200 || row[x + 1] < 200 || row[x + 2] < 200) ++ink;
    }
    previous = row;
  }
  return ink;
}

async function checkChart(page) {
  assert.ok(await page.$('#chart svg'), 'the chart is drawn');
  const chart = await page.$('#chart');
  const ink = inkPixels(Buffer.from(await chart.screenshot({type: 'png'})));
  assert.ok(ink >= kChartMinPixels, `the chart's screenshot shows ${ink} drawn pixels`);
  fs.mkdirSync(outDir, {recursive: true});
  await page.screenshot({path: path.join(outDir, 'page.png'), fullPage: true});
}

// Records, in window.moved, every change beside the files that leaves a
// note empty or moves the Fit button, and counts the version's writes (one
// a worker that starts) in window.started.
async function watchLayout(page) {
  await page.evaluate(() => {
    const run = document.getElementById('run');
    const y = run.getBoundingClientRect().y;
    window.moved = [];
    window.started = 0;
    new MutationObserver(() => {
      const empty = [...document.querySelectorAll('.file')].filter(
          (f) => f.querySelector('.name').textContent !== '' && f.querySelector('.note').textContent === '');
      const now = run.getBoundingClientRect().y;
      if (empty.length > 0 || now !== y) window.moved.push(`${empty.length} notes empty, Fit at ${now} from ${y}`);
    }).observe(document.getElementById('data'), {childList: true, subtree: true, characterData: true});
    new MutationObserver(() => ++window.started)
        .observe(document.getElementById('version'), {childList: true, characterData: true, subtree: true});
  });
}

// A comparison stopped while it runs: the page says so at once, the fresh
// worker that replaces the stopped one changes nothing on the page (a click
// on Fit just after a stop once landed where the button had been), and it
// fits again.
async function checkStop(page) {
  await page.select('#cardForm', '');  // the report without the card's full digits
  await page.click('#run');
  await page.waitForFunction(() => / of \d+ steps$/.test(document.getElementById('state').textContent),
                             {timeout: kPageTimeoutMs});
  await watchLayout(page);
  await page.click('#stop');
  assert.equal(await page.$eval('#state', (s) => s.textContent), 'stopped');
  assert.equal(await page.$eval('#run', (b) => b.disabled), false, 'the page takes a new run');
  await page.waitForFunction(() => window.started > 0, {timeout: kPageTimeoutMs});
  await notes(page, 3);  // a read the fresh worker was asked for comes back after its start
  assert.deepEqual(await page.evaluate(() => window.moved), [], 'the page as it was through a stop');
  const again = await runFit(page);
  assert.equal(again.report, cli(tableArgs(['--terms', '3', '--global', '--compare'])).stdout,
               'the fit after a stop');
}

// A card asked for after a stop, of the fit shown before it: the stopped
// worker held that fit, the fresh one writes the same card.
async function checkCardAfterStop(page) {
  await page.select('#cardForm', '');
  await page.$eval('#compare', (c) => { c.checked = false; });
  await page.select('#terms', '2');
  await runFit(page);
  await page.click('#compare');
  await page.click('#run');
  await page.waitForFunction(() => / of \d+ steps$/.test(document.getElementById('state').textContent),
                             {timeout: kPageTimeoutMs});
  await page.click('#stop');
  await page.evaluate(() => { document.getElementById('card').textContent = ''; });
  await page.select('#cardForm', 'abaqus');
  await page.waitForFunction(() => document.getElementById('card').textContent !== '',
                             {timeout: kPageTimeoutMs});
  assertSameCard(await page.$eval('#card', (c) => c.textContent),
                 cardOf(cli(tableArgs(['--terms', '2', '--global', '--card', 'abaqus'])).stdout));
}

// A card chosen after the fit brings its own warnings, and takes the last
// card's away, as the command line's run with that card gives them.
async function checkCardWarnings(page) {
  const shownCard = async (form, poisson, args) => {
    await page.$eval('#poisson', (p, v) => { p.value = v; }, poisson);
    await page.evaluate(() => { document.getElementById('card').textContent = ''; });
    await page.select('#cardForm', form);
    await page.waitForFunction(() => document.getElementById('card').textContent !== '',
                               {timeout: kPageTimeoutMs});
    const warnings = await page.$$eval('.warning', (w) => w.map((x) => x.textContent));
    const stderr = cli(tableArgs(['--terms', '2', '--global', ...args])).stderr;
    assert.deepEqual(warnings.sort(), stderr.split('\n').filter((l) => l !== '').sort(),
                     `the warnings with the card of ${args.join(' ')}`);
  };
  await shownCard('ansys', '0.3', ['--card', 'ansys', '--poisson', '0.3']);
  await shownCard('abaqus', '', ['--card', 'abaqus']);
  await page.evaluate(() => { document.getElementById('card').textContent = ''; });
  await page.type('#bulk', '50');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() => document.getElementById('card').textContent !== '',
                             {timeout: kPageTimeoutMs});
  assertSameCard(await page.$eval('#card', (c) => c.textContent),
                 cardOf(cli(tableArgs(['--terms', '2', '--global', '--card', 'abaqus', '--bulk', '50'])).stdout));
  await page.$eval('#bulk', (b) => { b.value = ''; });
}

// A card asked for while a fit runs is the new fit's, once it has ended,
// not the card of the fit shown before.
async function checkCardDuringFit(page) {
  await page.select('#cardForm', '');
  await page.select('#terms', '3');
  await page.evaluate(() => { document.getElementById('state').textContent = ''; });
  const running = await page.evaluate(() => {
    document.getElementById('run').click();
    const form = document.getElementById('cardForm');
    form.value = 'ansys';
    form.dispatchEvent(new Event('change'));
    return !document.getElementById('stop').disabled;
  });
  assert.ok(running, 'the card was asked for while the fit ran');
  await result(page);
  await page.waitForFunction(() => document.getElementById('card').textContent !== '',
                             {timeout: kPageTimeoutMs});
  assertSameCard(await page.$eval('#card', (c) => c.textContent),
                 cardOf(cli(tableArgs(['--terms', '3', '--global', '--card', 'ansys'])).stdout));
}

async function checkRefusal(page) {
  await page.reload();
  const faults = path.join(examples, 'faults');
  await drop(page, 0, 'ragged.csv', fs.readFileSync(path.join(faults, 'ragged.csv')));
  const [shown] = await notes(page, 1);
  const expected = cli(['--uniaxial', 'ragged.csv', '--terms', '1'], faults).stderr.trim();
  assert.equal(shown, expected, 'the refusal stands beside its file');
  await page.type('#columns', '2,2');
  await page.keyboard.press('Tab');  // the change reads the table again: let it settle
  await notes(page, 1);
  await page.click('#run');
  assert.equal(await page.$eval('#message', (m) => m.textContent),
               'ogden-fit: columns need two different columns S,T (whole numbers from 1), found \'2,2\'',
               'a field the fit cannot take is refused before it runs');
  assert.equal(await page.$eval('#run', (b) => b.disabled), false);
  await page.evaluate(() => { document.getElementById('columns').value = ''; });
}

// A native file in its own box, fitted with the terms of its header.
async function checkNative(page) {
  await page.reload();
  await page.select('#terms', '-1');
  await drop(page, 3, 'filled_rubber.csv', fs.readFileSync(path.join(examples, 'filled_rubber.csv')));
  await page.waitForFunction(() => document.querySelector('.file[data-slot="3"] .name').textContent !== '');
  const expected = cli(['filled_rubber.csv'], examples);
  const got = await runFit(page);
  assert.equal(got.report, expected.stdout, 'the native file\'s report');
}

// A refused native file, fitted twice: its refusal stands once beside it, and
// goes when a file the fit takes replaces it.
async function checkNativeRefusal(page) {
  await page.reload();
  await page.select('#terms', '-1');
  const ragged = '1,3,0,0\n0.1,0.2\n0.2\n0.3,0.4\n';
  await drop(page, 3, 'ragged_native.csv', Buffer.from(ragged));
  await page.waitForFunction(() => document.querySelector('.file[data-slot="3"] .name').textContent !== '');
  await runFit(page);
  await runFit(page);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ogden-native-'));
  fs.writeFileSync(path.join(work, 'ragged_native.csv'), ragged);
  const expected = cli(['ragged_native.csv'], work).stderr.trim();
  fs.rmSync(work, {recursive: true, force: true});
  // The command line's help means nothing on the page, which leaves its pointer out.
  const help = " (see 'ogden-fit --help')";
  assert.ok(expected.endsWith(help), `the command line points to its help: ${expected}`);
  const native = () => page.$eval('.file[data-slot="3"] .note', (n) => n.textContent);
  assert.equal(await native(), expected.slice(0, -help.length),
               'the native file\'s refusal, once, beside it, without the pointer to --help');
  await drop(page, 3, 'filled_rubber.csv', fs.readFileSync(path.join(examples, 'filled_rubber.csv')));
  await page.waitForFunction(() => document.querySelector('.file[data-slot="3"] .note').textContent === '',
                             {timeout: kPageTimeoutMs});
  const got = await runFit(page);
  assert.equal(got.report, cli(['filled_rubber.csv'], examples).stdout);
  assert.equal(await native(), '', 'no refusal of the file replaced');
}

// The input is the tables or the native file: each replaces the other, as
// the command line refuses both at once.
async function checkNativeOrTables(page) {
  await page.reload();
  await page.select('#terms', '-1');
  const uniaxial = fs.readFileSync(path.join(laboratory, tables[0]));
  await drop(page, 0, tables[0], uniaxial);
  await notes(page, 1);
  await drop(page, 3, 'filled_rubber.csv', fs.readFileSync(path.join(examples, 'filled_rubber.csv')));
  await page.waitForFunction(() => document.querySelector('.file[data-slot="3"] .name').textContent !== '',
                             {timeout: kPageTimeoutMs});
  const name = (slot) => page.$eval(`.file[data-slot="${slot}"] .name`, (n) => n.textContent);
  assert.equal(await name(0), '', 'the native file replaces the table');
  assert.equal((await notes(page, 0))[0], '', 'no decision beside the table replaced');
  assert.equal((await runFit(page)).report, cli(['filled_rubber.csv'], examples).stdout);
  await page.select('#terms', '2');
  await page.select('#strain', 'percent');
  await drop(page, 0, tables[0], uniaxial);
  await notes(page, 1);
  assert.equal(await name(3), '', 'the table replaces the native file');
  const got = await runFit(page);
  assert.equal(got.report, cli(['--uniaxial', tables[0], '--strain', 'percent', '--terms', '2']).stdout,
               'the table replaces the native file');
}

// A table of true stress, fitted with the relative error: the command line's
// report and warnings.
async function checkTrueStressRelative(page) {
  await page.select('#stress', 'true');
  await notes(page, 1);
  await page.select('#error', 'relative');
  await checkRun(page, ['--uniaxial', tables[0], '--strain', 'percent', '--stress', 'true',
                        '--terms', '2', '--error', 'relative'], 0);
  await page.select('#stress', 'nominal');
  await page.select('#error', 'absolute');
}

// A field refused after a fit: the refusal alone stands, nothing of the
// earlier fit that its options no longer give.
async function checkFieldRefusalAfterFit(page) {
  await page.select('#cardForm', 'abaqus');
  assert.notEqual((await runFit(page)).report, '');
  await page.$eval('#weights', (w) => { w.value = '1,1'; });
  await page.click('#run');
  const shown = await page.evaluate(() => ({
    message: document.getElementById('message').textContent,
    report: document.getElementById('report').textContent,
    chart: document.querySelector('#chart svg') !== null,
    card: !document.getElementById('cardBox').hidden,
  }));
  assert.deepEqual(shown, {message: 'ogden-fit: weights need three weights WU,WP,WE of 0 or more, ' +
                                    'found \'1,1\'', report: '', chart: false, card: false});
}

// A uniaxial table of kLargePoints points of a one-term material.
function largeTable() {
  const lines = ['strain,stress'];
  for (let k = 1; k <= kLargePoints; ++k) {
    const e = (3 * k) / kLargePoints;
    const l = 1 + e;
    lines.push(`${e},${(0.8 * (Math.pow(l, 1.7) - Math.pow(l, -0.85)) / l).toPrecision(8)}`);
  }
  return lines.join('\n') + '\n';
}

async function checkLargeTable(page, work) {
  await page.reload();
  const text = largeTable();
  fs.writeFileSync(path.join(work, 'large.csv'), text);
  await page.select('#terms', '1');
  await drop(page, 0, 'large.csv', Buffer.from(text));
  await notes(page, 1);
  const started = Date.now();
  const got = await runFit(page);
  const elapsed = Date.now() - started;
  const native = Date.now();
  const expected = cli(['--uniaxial', 'large.csv', '--terms', '1'], work);
  console.log(`${kLargePoints} points: the page ${elapsed} ms (${got.state}), ` +
              `the command line ${Date.now() - native} ms`);
  assert.equal(got.report, expected.stdout, 'the large table\'s report');
  assert.ok(elapsed <= kLargeFitBudgetMs, `the large table took ${elapsed} ms`);
}

async function main() {
  const {browser, profile} = await launch();
  const outside = [];
  try {
    const page = await browser.newPage();
    watchRequests(page, outside);
    const downloads = path.join(profile, 'downloads');
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    // The Copy button's clipboard, for a page opened from a file (whose origin is opaque).
    await session.send('Browser.grantPermissions',
                       {permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite']});
    await page.goto('file://' + path.join(pageDir, 'index.html'));
    await page.waitForFunction(() => document.getElementById('version').textContent !== '',
                               {timeout: kPageTimeoutMs});
    await checkLaboratory(page);
    await checkChart(page);
    await checkCompareAndSwitch(page);
    await checkCard(page, downloads);
    await page.click('#compare');
    await checkStop(page);
    await checkCardAfterStop(page);
    await checkCardWarnings(page);
    await checkCardDuringFit(page);
    await checkRefusal(page);
    await checkNative(page);
    await checkNativeRefusal(page);
    await checkNativeOrTables(page);
    await checkTrueStressRelative(page);
    await checkFieldRefusalAfterFit(page);
    await checkLargeTable(page, profile);
    assert.deepEqual(outside, [], 'the page made no request beyond its files');
    console.log('the page passed');
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
