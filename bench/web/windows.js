// The module's windows and searches, two builds paired: each round runs a
// window from a step deep in a recursive run, a line step found past it and
// a search back, in build A and in build B, and the medians and the median
// of the ratios B/A are printed.  Usage:
//   node bench/web/windows.js SITE_A SITE_B [ROUNDS]
// The steps as numbers only (runSteps) against the same build's objects of
// text (runWindow) in the build before them: B/A 0.73 (median of 11 pairs),
// the window alone 0.39.
const path = require('path');

const [siteA, siteB, rounds = '9'] = process.argv.slice(2);
if (!siteA || !siteB) {
  console.error('usage: node bench/web/windows.js SITE_A SITE_B [ROUNDS]');
  process.exit(2);
}

// About 2.6 million steps: fib(24) in a loop of three.
const source = require('./fib_runs.js');

// A build with runSteps is measured as the page uses it, the steps as
// numbers only; one without, by runWindow.
function work(m) {
  const t = process.hrtime.bigint();
  const w = m.runSteps ? m.runSteps(source, '', null, 2000000) : m.runWindow(source, '', null, 2000000, 64, 64);
  const deep = w.startFrame === undefined ? w.frames.length : w.startFrame + 1;
  const held = w.columns ? w.columns.line.length : w.trace.length;
  const over = m.seekStep(source, '', null, 2000001, {mode: 'line', line: 6, depth: deep});
  const back = m.seekBack(source, '', null, 2000000, {mode: 'call', depth: 0});
  const seconds = Number(process.hrtime.bigint() - t) / 1e9;
  return {seconds, answer: [held, deep, over, back].join(' ')};
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

(async () => {
  const a = await require(path.resolve(siteA, 'minipas.js'))();
  const b = await require(path.resolve(siteB, 'minipas.js'))();
  const ta = [], tb = [], ratio = [];
  for (let i = 0; i < Number(rounds); ++i) {
    // Which goes first alternates: the second of a pair runs measurably
    // slower (7 pairs of one build against itself: 1.04).
    let x, y;
    if (i % 2 === 0) { x = work(a); y = work(b); } else { y = work(b); x = work(a); }
    if (x.answer !== y.answer) throw new Error(`the builds disagree: ${x.answer} against ${y.answer}`);
    ta.push(x.seconds);
    tb.push(y.seconds);
    ratio.push(y.seconds / x.seconds);
  }
  console.log(`A ${median(ta).toFixed(3)} s, B ${median(tb).toFixed(3)} s, B/A ${median(ratio).toFixed(3)} ` +
              `(median of ${rounds} pairs)`);
})();
