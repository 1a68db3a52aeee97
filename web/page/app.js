'use strict';
// The playground: compiles as you type, shows source, assembly and listing
// linked line by line, runs in a worker and steps through the trace.
const $ = (id) => document.getElementById(id);
const src = $('source');
const asmView = $('assembly');

const state = {
  module: null,
  good: null,            // last compile without error: {assembly, listing, lines}
  asmRows: [],
  hover: null,           // {pane: 'source' | 'asm', line}
  pick: null,            // the same, from the caret or a click
  errorSource: 0,
  errorAsm: 0,
  caret: null,           // {line, column} of the explained compile error
  warnings: new Map(),   // source line -> its warnings, from the last good compile
  // The last run: what was run (so that a window of its steps can be run
  // again), its step count and output, and the window of steps held.
  run: null,             // {source, input, maxSteps, total, stdout, windowSize}
  win: null,             // {start, steps, frames, cells, depth}
  step: 0,               // steps taken; 0 before the first
  runId: 0,
  running: false,        // a run, or a run to a window of steps, under way
  asking: null,          // the kind of the last request to the worker
  breaks: new Set(),     // source lines with a breakpoint
  ops: [],               // mnemonic of each assembly line ('' for a label)
  stopLines: new Set(),  // source lines a line step or a breakpoint can stop at
  lineScopes: [],        // the scope of each assembly line, '' for the main program
  isa: new Map(),        // the instruction table by mnemonic
};

const DEFAULT_STEPS = 10000000;

// A run is stopped by ending its worker, so a fresh one is made for the next.
// Each request waits for the answer with its id; one that is stopped or made
// stale (by an edit, a new run) never settles, and nothing waits on it.
let worker = null;
const waiting = new Map();
function startWorker() {
  worker = new Worker('worker.js');
  worker.onmessage = (e) => {
    const resolve = waiting.get(e.data.id);
    waiting.delete(e.data.id);
    if (resolve) resolve(e.data.result);
  };
}
startWorker();

// Whoever waits on an answer gets null instead: the run was stopped or made
// stale.
function cancel() {
  state.runId += 1;
  for (const resolve of waiting.values()) resolve(null);
  waiting.clear();
}

function ask(request) {
  cancel();
  state.asking = request.kind;
  const id = state.runId;
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    worker.postMessage({id, ...request});
  });
}

function sourceOf(asmLine) {
  return state.good ? state.good.lines[asmLine - 1] || 0 : 0;
}

// ---- drawing ----

function drawSourceLines() {
  const n = src.value.split('\n').length;
  const gutter = $('source-gutter');
  const marks = $('source-marks');
  if (gutter.childElementCount === n) return;
  gutter.replaceChildren();
  marks.replaceChildren();
  for (let i = 1; i <= n; ++i) {
    const g = document.createElement('div');
    g.textContent = i;
    gutter.append(g);
    marks.append(document.createElement('div'));
  }
  syncScroll();
}

function drawAssembly() {
  const text = state.good ? state.good.assembly : '';
  const lines = text.split('\n');
  if (text.endsWith('\n')) lines.pop();
  asmView.replaceChildren();
  state.ops = [''].concat(lines.map((line) => (/^\s+([a-z]+)/.exec(line) || [])[1] || ''));
  state.stopLines = new Set();
  lines.forEach((_, i) => {
    const s = sourceOf(i + 1);
    if (s && state.ops[i + 1] && state.ops[i + 1] !== 'enter') state.stopLines.add(s);
  });
  state.lineScopes = lineScopes(lines);
  showHelp(0);
  state.asmRows = lines.map((line, i) => {
    const row = document.createElement('div');
    row.className = 'row';
    row.dataset.line = i + 1;
    const ln = document.createElement('span');
    ln.className = 'ln';
    ln.textContent = i + 1;
    // The line's text stays whole (its textContent is the line); the
    // indent is not drawn, so the machine form and its comment fit side by
    // side.
    const tx = document.createElement('span');
    tx.className = 'tx';
    const m = /^(\s*)([^;]*)(;.*)?$/.exec(line);
    const parts = [['indent', m[1]], ['code', m[2]], ['cm', m[3] || '']];
    for (const [cls, part] of parts) {
      const span = document.createElement('span');
      span.className = cls;
      span.textContent = part;
      tx.append(span);
    }
    row.append(ln, tx);
    asmView.append(row);
    return row;
  });
}

// Sets every line's marks from the state: the focused line and the lines
// linked to it, errors, and the current step.
function paint() {
  const marks = [...$('source-marks').children];
  const srcClass = new Array(marks.length + 1).fill('');
  const asmClass = new Array(state.asmRows.length + 1).fill('');
  const focus = state.hover || state.pick;
  if (focus && focus.pane === 'source') {
    srcClass[focus.line] = 'focus';
    state.asmRows.forEach((_, i) => { if (sourceOf(i + 1) === focus.line) asmClass[i + 1] = 'linked'; });
  } else if (focus && focus.pane === 'asm') {
    asmClass[focus.line] = 'focus';
    const s = sourceOf(focus.line);
    if (s) srcClass[s] = 'linked';
  }
  if (state.errorSource) srcClass[state.errorSource] = 'error';
  if (state.errorAsm) asmClass[state.errorAsm] = 'error';
  const cur = current();
  if (cur) {
    // The failing step keeps its error mark beside the current one.
    const both = (c) => (c === 'error' ? 'current error' : 'current');
    asmClass[cur.line] = both(asmClass[cur.line]);
    const s = sourceOf(cur.line);
    if (s) srcClass[s] = both(srcClass[s]);
  }
  marks.forEach((m, i) => { m.className = srcClass[i + 1] || ''; m.replaceChildren(); });
  if (state.caret && state.caret.line <= marks.length) marks[state.caret.line - 1].append(caretMark(state.caret));
  [...$('source-gutter').children].forEach((g, i) => {
    const w = state.warnings.get(i + 1);
    g.className = (w ? 'warning' : '') + (state.breaks.has(i + 1) ? ' break' : '');
    g.title = w || (state.breaks.has(i + 1) ? 'Breakpoint: click to clear' : 'Click to set a breakpoint');
  });
  state.asmRows.forEach((r, i) => { r.className = 'row' + (asmClass[i + 1] ? ' ' + asmClass[i + 1] : ''); });
}

// The mark under the token an explanation points at.  Its column counts
// bytes of UTF-8, and a tab reaches the next multiple of 4, as the editor
// shows it.
function caretMark({line, column}) {
  const text = src.value.split('\n')[line - 1] || '';
  const bytes = new TextEncoder();
  let visual = 0;
  let seen = 0;
  for (const ch of text) {
    if (seen >= column - 1) break;
    seen += bytes.encode(ch).length;
    visual = ch === '\t' ? (Math.floor(visual / 4) + 1) * 4 : visual + 1;
  }
  const mark = document.createElement('span');
  mark.className = 'caret';
  mark.style.left = `calc(8px + ${visual}ch)`;
  return mark;
}

// "program.pas:LINE:COLUMN: KIND: TEXT" lines, as minipas-vm prints them.
function placed(text, kind) {
  const out = [];
  for (const l of text.split('\n')) {
    const m = new RegExp(`^program\\.pas:(\\d+):(\\d+): ${kind}: (.*)$`).exec(l);
    if (m) out.push({line: Number(m[1]), column: Number(m[2]), text: m[3]});
  }
  return out;
}

function syncScroll() {
  $('source-gutter').scrollTop = src.scrollTop;
  $('source-marks').style.transform = `translate(${-src.scrollLeft}px, ${-src.scrollTop}px)`;
}

// A notice about the page itself (a shared address that could not be read),
// kept above the messages until the program is edited or replaced.
function notice(text) {
  $('notice').textContent = text;
  $('notice').hidden = !text;
}

function message(text, ok) {
  $('messages').textContent = text;
  $('messages').className = ok ? 'ok' : '';
  state.said = true;
}

// ---- compiling ----

function compile() {
  let r;
  try {
    r = state.module.compile(src.value);
  } catch (err) {
    // The module returns a status for every compile it can make; anything
    // else is said as a message, never a blank page.
    r = {status: 1, assembly: '', listing: '', stderr: `The compiler failed: ${err}\n`, message: '', errorLine: 0,
         lines: [], explanation: '', warnings: ''};
  }
  state.errorAsm = 0;
  state.caret = null;
  if (r.status === 0) {
    const changed = !state.good || state.good.assembly !== r.assembly;
    state.good = r;
    state.errorSource = 0;
    if (changed) {
      drawAssembly();
      clearTrace();
      placeBreaks();
    }
    $('listing').textContent = r.listing;
    state.warnings = new Map();
    for (const w of placed(r.warnings, 'warning')) {
      const old = state.warnings.get(w.line);
      state.warnings.set(w.line, (old ? old + '\n' : '') + w.text);
    }
    message(`Compiled: ${state.asmRows.length} lines of assembly.` + (r.warnings ? '\n' + r.warnings.trimEnd() : ''), true);
  } else {
    state.errorSource = r.errorLine;
    state.caret = placed(r.explanation, 'error')[0] || null;
    message(r.stderr.trimEnd() + (r.explanation ? '\n' + r.explanation.trimEnd() : '') +
            (state.good ? '\nThe assembly shown is the last that compiled.' : ''));
  }
  $('stale').hidden = r.status === 0 || !state.good;
  asmView.classList.toggle('stale', r.status !== 0);
  $('run').disabled = state.running;
  paint();
  return r;
}

let timer = 0;
function compileSoon() {
  clearTimeout(timer);
  timer = setTimeout(compile, 250);
}

// ---- running and stepping ----

// The step limit field as a count of steps; an empty or invalid field would
// otherwise become 0, which stops at the first instruction, so it gets the
// default back instead.
function maxSteps() {
  const field = $('max-steps');
  const n = Number(field.value);
  if (field.value.trim() !== '' && Number.isSafeInteger(n) && n >= 1) return n;
  field.value = DEFAULT_STEPS;
  return DEFAULT_STEPS;
}

function setRunning(on) {
  state.running = on;
  $('run').disabled = on || !state.module;
  $('run').textContent = on ? 'Running…' : 'Run';
  $('stop').hidden = !on;
  drawStepper();
}

// Runs the source as it stands: compiled first, so that the assembly shown
// is the one run; a source that does not compile shows its error and runs
// nothing.
async function run() {
  if (!state.module || state.running) return;
  clearTimeout(timer);
  clearRun();
  const c = compile();
  if (c.status !== 0) {
    message(c.stderr.trimEnd() + '\nNothing was run: the program does not compile.');
    return;
  }
  const what = {source: src.value, input: $('input').value, maxSteps: maxSteps()};
  setRunning(true);
  message('Running…', true);
  const r = await ask({kind: 'run', ...what});
  state.asking = null;
  if (r) showRun(r, what);
}

function stop() {
  if (!state.running) return;
  const stepping = state.run !== null;
  worker.terminate();
  startWorker();
  cancel();
  setRunning(false);
  clearTrace();
  message(stepping ? 'Stopped: the run to the step asked for was ended; Run again to step through the program.'
    : 'Stopped: the run was ended before it finished, and its output is lost.');
}

function showRun(r, what) {
  setRunning(false);
  state.run = {...what, total: r.steps, stdout: r.stdout,
               // The steps one window holds: all of a short run's.
               windowSize: Math.max(r.trace.length, 1)};
  state.win = makeWindow(r);
  // A run that failed stands at its last step, the one that failed, when
  // the steps held reach it; the warnings before its error line change
  // nothing, as the module tells the error's lines as numbers.
  state.step = r.error && !r.error.stepLimit && r.steps > 0 && rec(r.steps - 1) ? r.steps : 0;
  state.errorAsm = r.error ? r.error.line : 0;
  state.errorSource = r.error ? r.error.source : 0;
  if (r.status === 0) {
    state.run.summary = [`Finished: ${r.steps} steps traced.`, true];
  } else if (r.error && r.error.stepLimit) {
    state.run.summary = [r.stderr.trimEnd() + '\nThe program was stopped at the step limit: does it loop forever?', false];
  } else {
    state.run.summary = [r.stderr.trimEnd(), false];
  }
  message(...state.run.summary);
  showStep();
  if (state.errorAsm) reveal(state.errorAsm);
}

// A window of steps as the page keeps it, with the depth of calls each of its
// steps ran at.
function makeWindow(r) {
  const win = {start: r.start || 0, steps: r.trace, frames: [], cells: new Map(), depth: null};
  if (win.start > 0) {
    const lines = asmLines();
    win.frames = r.frames.map((f) => ({name: callee(lines[f.line - 1]), calledAt: f.source || sourceOf(f.line), fp: f.fp}));
    win.cells = startCells(state.good.map, win.frames, r.globals, r.stackBase, r.stack, (x) => state.module.formatReal(x));
  }
  win.depth = new Int32Array(win.steps.length);
  let d = win.frames.length;
  win.steps.forEach((s, i) => {
    win.depth[i] = d;
    const op = state.ops[s.line];
    if (op === 'call') d += 1;
    else if (op === 'return' && d > 0) d -= 1;
  });
  return win;
}

// A run under way goes on (an edit does not end it); a run to a step of the
// trace cleared is dropped.
function clearTrace() {
  if (state.asking !== 'run') {
    cancel();
    if (state.running) setRunning(false);
  }
  state.run = null;
  state.win = null;
  state.step = 0;
  $('output').textContent = '';
  showStep();
}

// What the last run left: its trace, output, marks and messages.
function clearRun() {
  state.errorAsm = 0;
  state.errorSource = 0;
  message('');
  clearTrace();
}

const asmLines = () => (state.good ? state.good.assembly.split('\n') : []);

// The record of step i (counting from 0) when the window holds it.
function rec(i) {
  const w = state.win;
  return w && i >= w.start && i < w.start + w.steps.length ? w.steps[i - w.start] : null;
}
const depth = (i) => state.win.depth[i - state.win.start];
// The step just taken, whose lines are marked.
const current = () => (state.step > 0 ? rec(state.step - 1) : null);

// Makes the window hold step i, running the program again from its start:
// the machine is deterministic, so the steps are the same.  Going forward
// the window starts just before i (a line step looks one step back), going
// back it ends at i, and a jump puts i in its middle.
async function reach(i, direction) {
  if (rec(i) && (i === 0 || rec(i - 1) || direction < 0)) return true;
  const size = state.run.windowSize;
  let from = direction > 0 ? i - 1 : direction < 0 ? i - size + 1 : i - Math.floor(size / 2);
  from = Math.max(0, Math.min(from, state.run.total - size));
  const extent = storageExtent(state.good.map);
  setRunning(true);
  $('step-pos').textContent = `running to step ${(i + 1).toLocaleString('en')}…`;
  const r = await ask({kind: 'window', source: state.run.source, input: state.run.input, maxSteps: state.run.maxSteps,
                       from, globalBytes: extent.globals, localBytes: extent.locals});
  if (r) setRunning(false);
  if (!r || !state.run) return false;
  state.win = makeWindow(r);
  return rec(i) !== null;
}

// Whether a line step may stop after step i: a step charged to a line of
// the source, other than the enter that makes a frame (charged to the
// subprogram's last line, though it runs first).
function stoppable(i) {
  const s = rec(i);
  return s.source !== 0 && state.ops[s.line] !== 'enter';
}

// Whether step i is the first of a visit to its line: the step before was on
// another line, and was not the return that came back into the middle of it.
function entersLine(i) {
  if (i === 0) return true;
  const before = rec(i - 1);
  return before.source !== rec(i).source && state.ops[before.line] !== 'return';
}

// The last position before `from` whose step passes `test`: in the window
// held, or else found by the module in one run up to the window's start
// (`target` says the same test in its terms); 0 for none, null when
// stopped on the way.
async function seekBehind(from, test, target) {
  const w = state.win;
  for (let q = from - 1; q >= Math.max(1, w.start + 1); --q) if (test(q - 1)) return q;
  if (w.start === 0) return 0;
  setRunning(true);
  $('step-pos').textContent = `running up to step ${w.start.toLocaleString('en')}…`;
  const i = await ask({kind: 'seek-back', source: state.run.source, input: state.run.input, maxSteps: state.run.maxSteps,
                       before: w.start, target});
  if (i !== null) setRunning(false);
  if (i === null || !state.run) return null;
  if (i < 0) return 0;
  return (await reach(i, -1)) ? i + 1 : null;
}

// The line and call depth of the current position: where a step starts from.
function here() {
  const p = state.step;
  return p > 0 ? {line: rec(p - 1).source, depth: depth(p - 1)} : {line: 0, depth: 0};
}

// The line steps forward.  Over: to the next line at this depth or
// shallower, a call being one step; into: to the next line at any depth;
// out: to the caller, just back from the call.  The module's seek_target
// says the same for the steps past the window.
const forward = {
  line: ({line, depth: d}) => (i) => stoppable(i) && depth(i) <= d && (rec(i).source !== line || depth(i) < d),
  into: ({line, depth: d}) => (i) => stoppable(i) && (rec(i).source !== line || depth(i) !== d),
  out: ({depth: d}) => (i) => stoppable(i) && depth(i) < d,
};

// Back by the same units: to the first step of the previous line (at this
// depth or shallower, or at any depth), or to the call of this subprogram.
async function backBy(unit) {
  const h = here();
  if (unit === 'out') {
    const d = h.depth - 1;
    return seekBehind(state.step, (i) => state.ops[rec(i).line] === 'call' && depth(i) === d, {mode: 'call', depth: d});
  }
  const q = await seekBehind(state.step, forward[unit](h), {mode: unit, line: h.line, depth: h.depth});
  if (!q) return q;
  // That line's last step; its first is the first on it after the last step
  // that would end it, which only enters and unnumbered steps come between.
  const line = rec(q - 1).source;
  const d = depth(q - 1);
  const end = await seekBehind(q, forward[unit]({line, depth: d}), {mode: unit, line, depth: d});
  if (end === null) return null;
  if (!rec(end) && !(await reach(end, 1))) return null;
  for (let i = end; rec(i) && i < q; ++i) {
    if (stoppable(i) && rec(i).source === line && depth(i) === d) return i + 1;
  }
  return q;
}

// Every move goes through here: one at a time, and the page shows where it
// landed.
let moving = false;
async function move(how) {
  if (!state.run || moving || state.running) return;
  moving = true;
  document.body.dataset.busy = 'step';
  state.said = false;
  try {
    const p = await how();
    if (p === null || p === undefined || !state.run) return;
    // Back at a window's edge: the window must hold the step before.
    if (p > 0 && !rec(p - 1) && !(await reach(p - 1, 0))) return;
    state.step = p;
    // What the move found, or else what the run said.
    if (!state.said) message(...state.run.summary);
    showStep();
  } finally {
    moving = false;
    delete document.body.dataset.busy;
    drawStepper();
  }
}

function stepBy(unit, back) {
  if (back) return move(() => backBy(unit));
  if (unit === 'out' && here().depth === 0) {
    message('Out: the main program has no caller to go back to.');
    return Promise.resolve();
  }
  const h = here();
  return move(() => seekAhead(state.step, forward[unit](h), {mode: unit, line: h.line, depth: h.depth}));
}

function stepInstruction(by) {
  return move(async () => {
    const p = Math.max(0, Math.min(state.run.total, state.step + by));
    return p;
  });
}

// The first position after `from` whose step passes `test`: in the window
// held, or else found by the module from the window's end on, in one run
// watching only for it (`target` says the same test in the module's terms);
// the end of the run for none, null when stopped on the way.
async function seekAhead(from, test, target) {
  const w = state.win;
  const end = w.start + w.steps.length;
  for (let q = from + 1; q <= end; ++q) if (test(q - 1)) return q;
  if (end >= state.run.total) return state.run.total;
  setRunning(true);
  $('step-pos').textContent = `running on from step ${end.toLocaleString('en')}…`;
  const i = await ask({kind: 'seek', source: state.run.source, input: state.run.input, maxSteps: state.run.maxSteps,
                       from: end, target});
  if (i !== null) setRunning(false);
  if (i === null || !state.run) return null;
  const p = i < 0 ? state.run.total : i + 1;
  return (await reach(p - 1, 1)) ? p : null;
}

// To the next breakpoint, or with `line` the next visit of that line too.
function continueTo(line) {
  return move(async () => {
    const lines = new Set(state.breaks);
    if (line) lines.add(line);
    const p = await seekAhead(state.step, (i) => stoppable(i) && lines.has(rec(i).source) && entersLine(i),
                              {mode: 'break', lines: [...lines]});
    if (p === null) return p;
    if (p === state.run.total && !(p > 0 && hit(p - 1, line))) {
      message(`No breakpoint${line ? ` and no visit of line ${line}` : ''} on the way: the run went to its end.`, true);
    } else if (state.breaks.has(rec(p - 1).source) && rec(p - 1).source !== line) {
      message(`Breakpoint on line ${rec(p - 1).source} hit at step ${p.toLocaleString('en')}${where(p)}.`, true);
    } else {
      message(`At line ${line}, step ${p.toLocaleString('en')}${where(p)}.`, true);
    }
    return p;
  });
}
// Run to the caret's line or, on a line that makes no instruction, to the
// next that does.
function runToCaret() {
  const line = caretLine();
  const to = nextStopLine(line);
  if (!to) {
    message(`Line ${line} and the lines after it make no instruction to run to.`);
    return Promise.resolve();
  }
  return continueTo(to);
}
const hit = (i, line) => stoppable(i) && (state.breaks.has(rec(i).source) || rec(i).source === line) && entersLine(i);

// ", in function down" for a step inside a subprogram.
function where(p) {
  const frames = activeFrames(state.win, p, asmLines(), sourceOf);
  const f = frames[frames.length - 1];
  if (!f) return '';
  const scope = state.good.map.find((s) => s.name === f.name);
  return `, in ${scope && scope.function ? 'function' : 'procedure'} ${f.name}`;
}

// ---- breakpoints ----

// A breakpoint goes on the line itself or, on a line that makes no
// instruction to stop at, on the next one that does; it says so.
function toggleBreak(line) {
  if (state.breaks.has(line)) {
    state.breaks.delete(line);
    paint();
    return;
  }
  const to = nextStopLine(line);
  if (!to) {
    message(`No breakpoint: line ${line} and the lines after it make no instruction to stop at.`);
    return;
  }
  state.breaks.add(to);
  if (to !== line) message(`Line ${line} makes no instruction: its breakpoint is on line ${to}, the next that does.`, true);
  paint();
}

function nextStopLine(line) {
  let best = 0;
  for (const l of state.stopLines) if (l >= line && (!best || l < best)) best = l;
  return best;
}

// After a compile the lines may have moved: each breakpoint goes on to the
// next line that stops, and one past the last such line goes.
function placeBreaks() {
  const moved = new Set();
  for (const l of state.breaks) {
    const to = nextStopLine(l);
    if (to) moved.add(to);
  }
  state.breaks = moved;
}

// ---- showing a step ----

// The memory cells written up to the current step, latest value each.
function drawMemory() {
  const cells = writtenCells(state.win, state.step);
  const cur = current();
  const now = new Set(cur ? [...cur.wrote.matchAll(/\[(-?\d+)\]=/g)].map((m) => Number(m[1])) : []);
  const table = document.createElement('table');
  [...cells.keys()].sort((a, b) => a - b).forEach((addr) => {
    const tr = table.insertRow();
    if (now.has(addr)) tr.className = 'now';
    tr.insertCell().textContent = `[${addr}]`;
    tr.insertCell().textContent = cells.get(addr);
  });
  $('memory').replaceChildren(table);
}

// The step controls: usable when there is a run and nothing under way.
function drawStepper() {
  const r = state.run;
  const idle = r && !state.running && !moving;
  const p = state.step;
  const inCall = idle && p > 0 && rec(p - 1) && depth(p - 1) > 0;
  const set = (id, on) => { $(id).disabled = !on; };
  set('back', idle && p > 0);
  set('forward', idle && p < r.total);
  for (const id of ['back-line', 'back-into']) set(id, idle && p > 0);
  for (const id of ['next-line', 'step-into', 'continue', 'run-to']) set(id, idle && p < r.total);
  set('step-out', inCall && p < r.total);
  set('back-out', inCall);
}

function showStep() {
  const r = state.run;
  const p = state.step;
  const cur = current();
  $('step-pos').textContent = r ? `step ${p.toLocaleString('en')} of ${r.total.toLocaleString('en')}` : 'no trace';
  // The output as it stood after the current step, all of it before the first.
  $('output').textContent = r && cur ? r.stdout.slice(0, cur.out) : (r ? r.stdout : '');
  if (r) drawMemory(); else $('memory').replaceChildren();
  const nameOf = drawVariables($('variables'), state.good && state.good.map, r ? state.win : null, p, asmLines(),
                               sourceOf, $('show-temps').checked);
  // In the program's names where the cell has one, as --trace says it.
  $('step-wrote').textContent = cur ? `— step ${p}: ${namedWrites(cur.wrote, nameOf) || 'nothing'}` : '';
  drawStepper();
  paint();
  if (cur) reveal(cur.line);
}

// Scrolls an assembly line and its source line into view.
function reveal(asmLine) {
  const row = state.asmRows[asmLine - 1];
  if (row) row.scrollIntoView({block: 'nearest'});
  const s = sourceOf(asmLine);
  if (s) {
    const lh = $('source-marks').firstElementChild.offsetHeight;
    const top = (s - 1) * lh;
    if (top < src.scrollTop || top + lh > src.scrollTop + src.clientHeight) src.scrollTop = top - src.clientHeight / 3;
  }
}

// ---- linking lines under the mouse and the caret ----

function sourceLineAt(e) {
  const lh = $('source-marks').firstElementChild.offsetHeight;
  const y = e.clientY - src.getBoundingClientRect().top + src.scrollTop - 4;
  const line = Math.floor(y / lh) + 1;
  return line >= 1 && line <= $('source-marks').childElementCount ? line : 0;
}

function setHover(h) {
  if (JSON.stringify(h) === JSON.stringify(state.hover)) return;
  state.hover = h;
  paint();
}

function caretLine() {
  return src.value.slice(0, src.selectionStart).split('\n').length;
}

// An edit makes the last run's trace, marks and messages stale.
src.addEventListener('input', () => {
  notice('');
  if (state.run || state.errorAsm) clearRun();
  drawSourceLines();
  compileSoon();
  save();
});
$('input').addEventListener('input', save);
src.addEventListener('scroll', syncScroll);
src.addEventListener('mousemove', (e) => { const l = sourceLineAt(e); setHover(l ? {pane: 'source', line: l} : null); });
src.addEventListener('mouseleave', () => setHover(null));
for (const ev of ['click', 'keyup', 'focus']) {
  src.addEventListener(ev, () => { state.pick = {pane: 'source', line: caretLine()}; paint(); });
}
asmView.addEventListener('mouseover', (e) => {
  const row = e.target.closest('.row');
  setHover(row ? {pane: 'asm', line: Number(row.dataset.line)} : null);
  if (row) showHelp(Number(row.dataset.line));
});
asmView.addEventListener('mouseleave', () => setHover(null));
asmView.addEventListener('click', (e) => {
  const row = e.target.closest('.row');
  if (row) { state.pick = {pane: 'asm', line: Number(row.dataset.line)}; paint(); }
});
$('run').addEventListener('click', run);
$('show-temps').addEventListener('change', showStep);
$('show-memory').addEventListener('change', () => { $('memory').hidden = !$('show-memory').checked; });
$('stop').addEventListener('click', stop);
$('forward').addEventListener('click', () => stepInstruction(1));
$('back').addEventListener('click', () => stepInstruction(-1));
$('next-line').addEventListener('click', () => stepBy('line'));
$('step-into').addEventListener('click', () => stepBy('into'));
$('step-out').addEventListener('click', () => stepBy('out'));
$('back-line').addEventListener('click', () => stepBy('line', true));
$('back-into').addEventListener('click', () => stepBy('into', true));
$('back-out').addEventListener('click', () => stepBy('out', true));
$('continue').addEventListener('click', () => continueTo(0));
$('run-to').addEventListener('click', runToCaret);
$('source-gutter').addEventListener('click', (e) => {
  const g = e.target.closest('#source-gutter > div');
  if (g) toggleBreak([...g.parentElement.children].indexOf(g) + 1);
});

// ---- what an instruction does ----

// The scope of each assembly line: the main program's ('') from the label
// the first line jumps to, a subprogram's from its own label.
function lineScopes(lines) {
  const map = state.good ? state.good.map : [];
  const main = (/^\s*jump\.i\s+#(\S+)/.exec(lines[0] || '') || [])[1];
  let scope = '';
  return [''].concat(lines.map((line) => {
    const label = (/^([^\s:]+):/.exec(line) || [])[1];
    if (label === main) scope = '';
    else if (label && map.some((s) => s.name === label)) scope = label;
    return scope;
  }));
}

// The name of the cell at `offset` in a scope: "s", "a[3]"; '' for none.
function cellName(scopeName, offset) {
  const e = cellEntry(scopeName, offset);
  if (!e) return '';
  const size = e.address ? 4 : cellSize(e);
  const count = e.low !== undefined && !e.address ? e.high - e.low + 1 : 1;
  return count > 1 || (e.low !== undefined && !e.address) ? `${e.name}[${e.low + Math.floor((offset - e.offset) / size)}]` : e.name;
}

// The storage map's entry whose cells hold `offset`, or null.
function cellEntry(scopeName, offset) {
  const scope = state.good && state.good.map.find((s) => s.name === scopeName);
  if (!scope) return null;
  for (const e of scope.entries) {
    const size = e.address ? 4 : cellSize(e);
    const count = e.low !== undefined && !e.address ? e.high - e.low + 1 : 1;
    if (offset >= e.offset && offset < e.offset + size * count) return e;
  }
  return null;
}

// Whose address a cell that holds one holds: the variable passed for a
// parameter, a function's result, an element for the compiler's own.
const heldAddress = {parameter: (n) => `that of the variable passed as ${n}`, result: (n) => `where the result of ${n} goes`,
                     temporary: () => 'that of an array element', variable: () => 'an address'};

// One operand in words: a value read ("the integer at BP-4 (x)", "the number
// 5", "the address BP-8 ($t1)", or with `count` a bare "16" in "16 bytes"),
// a place written ("BP-4 (x)", "address 0 (i)", "the address stored at
// BP+8 (down)") or jumped to ("lab1").
function operandWords(op, role, type, scope, count) {
  const named = (place, offset, inFrame) => {
    const n = cellName(inFrame ? scope : '', offset);
    return n ? `${place} (${n})` : place;
  };
  let m = /^#(BP[+-]\d+)$/.exec(op);
  if (m) return `the address ${named(m[1], Number(m[1].slice(2)), true)}`;
  m = /^#(-?[\d.]+(?:e[+-]?\d+)?)$/i.exec(op);
  if (m) {
    if (role.use === 'address') return `the address ${named(m[1], Number(m[1]), false)}`;
    return count ? m[1] : `the number ${m[1]}`;
  }
  if (op.startsWith('#')) return op.slice(1);
  const body = op.startsWith('*') ? op.slice(1) : op;
  const inFrame = /^BP[+-]\d+$/.test(body);
  const place = named(inFrame ? body : `address ${body}`, Number(inFrame ? body.slice(2) : body), inFrame);
  const where = op.startsWith('*') ? `the address stored at ${place}` : place;
  if (role.use === 'result') return where;
  // A cell that holds an address, read as it is: the address is what goes.
  const held = op.startsWith('*') ? null : cellEntry(inFrame ? scope : '', Number(inFrame ? body.slice(2) : body));
  if (held && held.address) return `the address held at ${place}, ${heldAddress[held.kind](held.name)},`;
  return `the ${type} at ${where}`;
}

// "div.i: divides the integer at BP+16 (s) by ...": the instruction table's
// description with the line's operands in words.
function instructionHelp(asmLine) {
  const text = asmLines()[asmLine - 1] || '';
  const label = /^([^\s:]+):/.exec(text);
  if (label) return `${label[1]}: a label, the place a jump or call goes to; it runs nothing itself`;
  const m = /^\s*([a-z]+)(?:\.([ir]))?\s*([^;]*)/.exec(text);
  const ins = m && state.isa.get(m[1]);
  if (!ins) return '';
  const ops = m[3].trim() === '' ? [] : m[3].trim().split(/\s*,\s*/);
  const suffixType = m[2] === 'r' ? 'real' : 'integer';
  const scope = state.lineScopes[asmLine] || '';
  const words = ins.help.replace(/\{(\d|t)\}/g, (_, k) => {
    if (k === 't') return suffixType;
    const role = ins.roles[Number(k)];
    const type = role.type === 'suffix' ? suffixType : role.type;
    const count = ins.help.includes(`{${k}} bytes`);
    return ops[Number(k)] === undefined ? '?' : operandWords(ops[Number(k)], role, type, scope, count);
  });
  return `${m[1]}${m[2] ? '.' + m[2] : ''}: ${words}`;
}

function showHelp(asmLine) {
  const t = asmLine ? instructionHelp(asmLine) : '';
  $('asm-help').textContent = t || 'Point at an instruction to see what it does.';
}

// ---- keys ----

// A key typed into the editor, the input or a field is text, never a command.
const typing = (el) => el && (el.tagName === 'TEXTAREA' || el.tagName === 'INPUT' || el.tagName === 'SELECT');

document.addEventListener('keydown', (e) => {
  if (e.target === src && e.key === 'Escape') {
    e.preventDefault();
    asmView.focus();
    return;
  }
  if (typing(e.target) || e.altKey || e.metaKey) return;
  const inAsm = document.activeElement === asmView && !e.shiftKey && !e.ctrlKey;
  let act = null;
  switch (e.key) {
    case 'F5':
      if (e.shiftKey) act = stop;
      else act = state.run && !state.running && state.step < state.run.total ? () => continueTo(0) : run;
      break;
    case 'F9': act = () => toggleBreak(caretLine()); break;
    case 'F10': act = e.ctrlKey ? runToCaret : () => stepBy('line', e.shiftKey); break;
    case 'F11': act = () => stepBy(e.shiftKey ? 'out' : 'into'); break;
    case 'ArrowRight': case 'ArrowDown': if (inAsm) act = () => stepInstruction(1); break;
    case 'ArrowLeft': case 'ArrowUp': if (inAsm) act = () => stepInstruction(-1); break;
    default: break;
  }
  if (act) {
    e.preventDefault();
    act();
  }
});

// ---- sharing ----

async function share() {
  const code = await Share.pack(JSON.stringify({source: src.value, input: $('input').value}));
  const url = location.href.split('#')[0] + Share.prefix + code;
  history.replaceState(null, '', url);
  try {
    await navigator.clipboard.writeText(url);
    message(`Copied: this page's address now holds your program and its input (${url.length} characters).`, true);
  } catch (err) {
    message(`This page's address now holds your program and its input (${url.length} characters): copy it from the address bar.`, true);
  }
}

// Loads the program and input of a shared address; false when it holds none.
async function loadShared() {
  if (!location.hash.startsWith(Share.prefix)) return false;
  const v = await Share.read(location.hash.slice(Share.prefix.length));
  if (v.fault) {
    // Said until the program is edited or replaced, over what compiles say.
    notice(v.fault === 'large' ? 'The shared address is not loaded: this link holds more than 1 MB of program and input.'
                               : 'The shared address is damaged: it holds no program that can be read.');
    return false;
  }
  src.value = v.source;
  $('input').value = v.input;
  notice('');
  pristine = null;
  state.breaks.clear();
  clearRun();
  drawSourceLines();
  save();
  if (state.module) compile();
  return true;
}

$('share').addEventListener('click', share);
window.addEventListener('hashchange', loadShared);
asmView.addEventListener('focus', () => { if (!state.hover) showHelp(current() ? current().line : 0); });

// The program and its input survive a reload.
const STORE = 'minipas-playground';
function save() {
  try {
    localStorage.setItem(STORE, JSON.stringify({source: src.value, input: $('input').value}));
  } catch (err) {
    // Storage may be full or refused (a private window): the page still works.
  }
}
function saved() {
  try {
    const v = JSON.parse(localStorage.getItem(STORE));
    return v && typeof v.source === 'string' && typeof v.input === 'string' ? v : null;
  } catch (err) {
    return null;
  }
}

// The text the page last loaded as it came, to tell an edited program.
let pristine = null;

function loadExample(name) {
  const ex = EXAMPLES.find((e) => e.name === name);
  if (!ex) return;
  notice('');
  src.value = ex.source;
  $('input').value = ex.input;
  pristine = {source: ex.source, input: ex.input};
  state.breaks.clear();
  clearRun();
  drawSourceLines();
  save();
  if (state.module) compile();
}

function edited() {
  return !pristine || src.value !== pristine.source || $('input').value !== pristine.input;
}

const menu = $('examples');
menu.add(new Option('(choose an example)', ''));
for (const ex of EXAMPLES) menu.add(new Option(ex.name, ex.name));
menu.addEventListener('change', () => {
  // An edited program is not replaced without asking.
  if (menu.value && (!edited() || window.confirm('Replace your program with the example ' + menu.value + '?'))) {
    loadExample(menu.value);
  }
  menu.value = '';
});
const kept = saved();
if (kept) {
  src.value = kept.source;
  $('input').value = kept.input;
  const same = EXAMPLES.find((e) => e.source === kept.source && e.input === kept.input);
  pristine = same ? {source: same.source, input: same.input} : null;
  drawSourceLines();
} else {
  loadExample(EXAMPLES.some((e) => e.name === 'sample') ? 'sample' : (EXAMPLES[0] || {}).name);
}
menu.value = '';

// A shared address wins over what was kept; the page is ready once it is read.
const shared = loadShared();

Promise.all([createMinipas(), shared]).then(([m]) => {
  state.module = m;
  state.isa = new Map(m.instructions().map((i) => [i.mnemonic, i]));
  compile();
  setRunning(false);
  const ms = Math.round(performance.now());
  $('status').textContent = `ready in ${ms} ms`;
  document.body.dataset.ready = ms;
}, (err) => {
  $('status').textContent = 'could not load the compiler: ' + err;
  $('status').className = 'bad';
});
