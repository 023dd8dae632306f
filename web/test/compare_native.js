// How often the module's report differs from the command line's on
// generated data (docs/web.md): COUNT native files of random one- to
// three-mode data with noise, fitted with 1 to 3 terms by both.
//   node compare_native.js MODULE_JS OGDEN_FIT [COUNT] [--global]
'use strict';
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [moduleJs, ogdenFitGiven, countText, globalFlag] = process.argv.slice(2);
const ogdenFit = path.resolve(ogdenFitGiven);
const count = Number(countText || 200);
const global = globalFlag === '--global';

// A deterministic generator (mulberry32), so that a count can be reproduced.
let seed = 20260101;
function random() {
  seed = (seed + 0x6d2b79f5) | 0;
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}

function stress(mode, e, mu, alpha) {
  const l = 1 + e;
  const power = (x) => Math.pow(x, alpha);
  if (mode === 0) return (2 * mu / alpha) * (power(l) - power(1 / Math.sqrt(l))) / l;
  if (mode === 1) return (2 * mu / alpha) * (power(l) - power(1 / l)) / l;
  return (2 * mu / alpha) * (power(l) - power(1 / (l * l))) / l;
}

function dataSet() {
  const terms = 1 + Math.floor(random() * 3);
  const counts = [0, 1, 2].map(() => (random() < 0.3 ? 0 : 4 + Math.floor(random() * 20)));
  if (counts.every((c) => c === 0)) counts[0] = 8;
  const mu = 0.1 + random();
  const alpha = 1 + 4 * random();
  const lines = [`${terms},${counts.join(',')}`];
  counts.forEach((c, mode) => {
    for (let k = 1; k <= c; ++k) {
      const e = (k / c) * (0.5 + 3 * random());
      const s = stress(mode, e, mu, alpha) * (1 + 0.05 * (random() - 0.5));
      lines.push(`${e.toPrecision(6)},${s.toPrecision(6)}`);
    }
  });
  return lines.join('\n') + '\n';
}

require(path.resolve(moduleJs))().then((m) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ogden-compare-'));
  m.FS.mkdir('/in');
  m.FS.chdir('/in');
  let differ = 0;
  let unusable = 0;       // of them, fits the command line calls not usable
  let firstLineOnly = 0;  // of the usable ones, differing in the first line's S or e only
  for (let k = 0; k < count; ++k) {
    const text = dataSet();
    fs.writeFileSync(path.join(dir, 'data.txt'), text);
    m.FS.writeFile('data.txt', text);
    const args = global ? ['--global', 'data.txt'] : ['data.txt'];
    const native = spawnSync(ogdenFit, args, {cwd: dir, encoding: 'utf8'});
    const request = {native: 'data.txt', tables: ['', '', ''], strain: 'nominal', stress: 'nominal',
                     strainColumn: 0, stressColumn: 0, terms: -1, error: 'absolute',
                     weights: [1, 1, 1], global, compare: false, details: false, card: null,
                     units: ''};
    const page = m.fit(request, () => {});
    if (page.report !== native.stdout || page.exitStatus !== native.status) {
      ++differ;
      const first = (r) => r.split('\n').slice(1).join('\n');
      if (native.status !== 0) ++unusable;
      else if (first(page.report) === first(native.stdout)) ++firstLineOnly;
      if (process.env.SHOW_DIFF) console.log(JSON.stringify([page.report, native.stdout, page.exitStatus, native.status, page.message]));
      fs.writeFileSync(path.join(dir, `differs_${k}.txt`), text);
    }
  }
  console.log(`${differ} of ${count} reports differ (the data sets kept in ${dir}): ` +
              `${unusable} of fits not usable, ${firstLineOnly} in the first line only`);
});
