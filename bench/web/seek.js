// Line steps and breakpoint searches among the steps a window holds (the
// trace model's seek and seekBack, which the module's seekHeld decides), in
// a window of 100,000 steps deep in a recursive run: the time of each kind
// of search, median over positions spread through the window.  Usage:
//   node bench/web/seek.js SITE
// Next line 0.15 ms, Back a line 0.30 ms, a breakpoint with no hit in the
// window 0.32 ms, against 16 ms for a frame: each call copies the two
// columns into the module (0.08 ms with the call) and passes the steps
// from the window's start.
const path = require('path');

const [site] = process.argv.slice(2);
if (!site) {
  console.error('usage: node bench/web/seek.js SITE');
  process.exit(2);
}
const root = path.join(__dirname, '..', '..');

// About 2.6 million steps: fib(24) in a loop of three.
const source = require('./fib_runs.js');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Milliseconds of one call of `f`, the median of several.
function time(f) {
  const ms = [];
  for (let i = 0; i < 7; ++i) {
    const t = process.hrtime.bigint();
    f();
    ms.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  return median(ms);
}

(async () => {
  const {Trace} = await import(path.join(root, 'web', 'page', 'trace.js'));
  const m = await require(path.resolve(site, 'minipas.js'))();
  const c = m.compile(source);
  const w = m.runSteps(source, '', 10000000, 2000000);
  const trace = new Trace(c, w, m);
  const kinds = {'Next line': [], 'Into': [], 'Back a line': [], 'Out': [], 'a breakpoint with no hit in the window': []};
  for (let i = 1; i <= 20; ++i) {
    const p = trace.start + Math.floor((i * (trace.end - trace.start)) / 21);
    const s = trace.step(p);
    const here = {line: s.source, depth: s.depth};
    kinds['Next line'].push(time(() => trace.seek(p, {mode: 'line', ...here})));
    kinds['Into'].push(time(() => trace.seek(p, {mode: 'into', ...here})));
    kinds['Back a line'].push(time(() => trace.seekBack(p - 1, {mode: 'line', ...here})));
    kinds['Out'].push(time(() => trace.seek(p, {mode: 'out', ...here})));
    kinds['a breakpoint with no hit in the window'].push(time(() => trace.seek(p, {mode: 'break', lines: [13]})));
  }
  console.log(`a window of ${trace.end - trace.start} steps from step ${trace.start}:`);
  for (const [k, ms] of Object.entries(kinds)) console.log(`  ${k}: ${median(ms).toFixed(3)} ms (median of 20 positions)`);
})();
