// The Variables pane at steps of a window of 100,000 steps deep in a
// recursive run: the page's earlier variables.js (its drawVariables, on a
// DOM that keeps nothing) against the trace model's variables(k), each
// round on a fresh window and alternating which goes first.  Usage:
//   node bench/web/variables.js SITE [ROUNDS]
// SITE is a build whose runWindow gives both the steps' text and their
// columns; web/page/variables.js is read from the tree.  100 positions: 2.56 s
// against 0.007 s (median of 5 rounds): variables.js read every step
// before k again at each position, the trace model indexes the writes once.
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const [site, rounds = '9'] = process.argv.slice(2);
if (!site) {
  console.error('usage: node bench/web/variables.js SITE [ROUNDS]');
  process.exit(2);
}
const root = path.join(__dirname, '..', '..');

// About 2.6 million steps: fib(24) in a loop of three.
const source = `program b(input, output);
var i, r: integer;

function fib(k: integer): integer;
begin
  if k < 2 then fib := k else fib := fib(k - 1) + fib(k - 2) end;

begin
  i := 0;
  while i < 3 do
  begin
    r := fib(24);
    write(r);
    i := i + 1
  end
end.
`;

// A DOM that keeps nothing: what drawVariables calls on it.
const node = () => ({append() {}, replaceChildren() {}, scrollIntoView() {}, className: '', textContent: ''});
const old = vm.createContext({document: {createElement: node}, Map, Set, Number, String, Math, Int32Array});
vm.runInContext(fs.readFileSync(path.join(root, 'web', 'page', 'variables.js'), 'utf8'), old);

// The positions asked for: 100 spread over the window, the last last.
const positions = (start, end) => Array.from({length: 100}, (_, i) => start + Math.ceil(((i + 1) * (end - start)) / 100));

function oldPane(m, c, w) {
  const lines = c.assembly.split('\n');
  const sourceOf = (l) => c.lines[l - 1] || 0;
  const t = process.hrtime.bigint();
  // As the page made its window: the frames and cells at its start.
  const frames = w.frames.map((f) => ({name: old.callee(lines[f.line - 1]), calledAt: f.source || sourceOf(f.line), fp: f.fp}));
  const win = {start: w.start, steps: w.trace, frames,
               cells: old.startCells(c.map, frames, w.globals, w.stackBase, w.stack, (x) => m.formatReal(x))};
  for (const k of positions(w.start, w.start + w.trace.length)) old.drawVariables(node(), c.map, win, k, lines, sourceOf, true);
  return Number(process.hrtime.bigint() - t) / 1e9;
}

function newPane(m, c, w, Trace) {
  const t = process.hrtime.bigint();
  const trace = new Trace(c, w, m);
  for (const k of positions(trace.start, trace.end)) trace.variables(k, {temps: true});
  return Number(process.hrtime.bigint() - t) / 1e9;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

(async () => {
  const {Trace} = await import(path.join(root, 'web', 'page', 'trace.js'));
  const m = await require(path.resolve(site, 'minipas.js'))();
  const c = m.compile(source);
  const extent = old.storageExtent(c.map);
  const to = [], tn = [], ratio = [];
  for (let i = 0; i < Number(rounds); ++i) {
    const w = m.runWindow(source, '', null, 2000000, extent.globals, extent.locals);
    let a, b;
    if (i % 2 === 0) { a = oldPane(m, c, w); b = newPane(m, c, w, Trace); } else { b = newPane(m, c, w, Trace); a = oldPane(m, c, w); }
    to.push(a);
    tn.push(b);
    ratio.push(b / a);
  }
  console.log(`variables.js ${median(to).toFixed(3)} s, trace.js ${median(tn).toFixed(3)} s, ` +
              `trace.js/variables.js ${median(ratio).toFixed(4)} (100 positions a window, median of ${rounds} rounds)`);
})();
