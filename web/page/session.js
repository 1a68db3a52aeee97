// The page's state and what changes it: the compile shown, the marks on
// both panes, the last run and the step the page stands at, the moves
// between steps and the breakpoints.  Views draw; the workers compile and
// run; the trace model says what each pane holds at a step.
import {Compiler, Machine} from './workers.js';
import {Trace, nextStop} from './trace.js';
import {message, listing} from './messages_view.js';
import {drawOutput, drawVariables, drawMemory, drawWrote} from './state_views.js';

const $ = (id) => document.getElementById(id);
const DEFAULT_STEPS = 10000000;

export const state = {
  module: null,          // the module on the page's thread: it writes reals as the machine does
  good: null,            // the last compile without error
  hover: null,           // {pane: 'source' | 'asm', line}
  pick: null,            // the same, from the caret or a click
  errorSource: 0,        // the lines of the error shown, compile or run
  errorAsm: 0,
  warnings: new Map(),   // source line -> its warnings, from the last good compile
  // The last run: what was run (so that a window of its steps can be run
  // again), its step count, output and what it said, and the window of
  // steps held as a trace model.
  run: null,             // {source, input, maxSteps, total, stdout, windowSize, summary}
  trace: null,
  step: 0,               // steps taken; 0 before the first
  running: false,        // a run, or a run to a window of steps, under way
  starting: false,       // Run clicked, its compile under way
  runs: 0,               // Run clicks and stops, to tell a run stopped while it compiled
  moving: false,         // a move between steps under way
  breaks: new Set(),     // source lines with a breakpoint
  said: false,           // whether the move under way said something
};

let views = null;
const compiler = new Compiler();
const machine = new Machine();

export function attach(v) {
  views = v;
}

function say(text, ok) {
  message(text, ok);
  state.said = true;
  if (!ok) views.showTab('messages-box');
}

const code = () => (state.good ? state.good.code : []);
const sourceOf = (asmLine) => (code()[asmLine - 1] || {source: 0}).source;

// ---- compiling ----

// Compiles the editor's text in the compile worker and shows it; null when
// a later compile was asked for meanwhile, which shows instead.
export async function compile() {
  const source = views.source.text;
  const r = await compiler.compile(source);
  if (r === null) return null;
  r.source = source;
  state.errorAsm = 0;
  let diagnostics = [];
  if (r.status === 0) {
    const changed = !state.good || state.good.assembly !== r.assembly;
    state.good = r;
    state.errorSource = 0;
    if (changed) {
      views.assembly.draw(r.code);
      clearTrace();
      placeBreaks();
    }
    listing(r.listing);
    state.warnings = new Map();
    for (const w of r.warningList) {
      const old = state.warnings.get(w.line);
      state.warnings.set(w.line, (old ? old + '\n' : '') + w.text);
    }
    diagnostics = r.warningList.map((w) => ({...w, severity: 'warning'}));
    say(`Compiled: ${r.code.length} lines of assembly.` + (r.warnings ? '\n' + r.warnings.trimEnd() : ''), true);
  } else {
    state.errorSource = r.errorLine;
    if (r.errorAt) diagnostics = [{line: r.errorAt.line, column: r.errorAt.column, text: r.errorAt.message, severity: 'error'}];
    say(r.stderr.trimEnd() + (r.explanation ? '\n' + r.explanation.trimEnd() : '') +
        (state.good ? '\nThe assembly shown is the last that compiled.' : ''));
  }
  $('stale').hidden = r.status === 0 || !state.good;
  $('assembly').classList.toggle('stale', r.status !== 0);
  views.source.diagnose(diagnostics);
  $('run').disabled = state.running || !state.module;
  paint();
  return r;
}

let timer = 0;
export function compileSoon() {
  clearTimeout(timer);
  timer = setTimeout(compile, 250);
}

// ---- marks ----

// Sets every line's marks from the state: the focused line and the lines
// linked to it, errors, the step just run and the one to run next.
export function paint() {
  const n = views.source.lineCount();
  const asmCount = code().length;
  const src = new Map();
  const asm = new Array(asmCount + 1).fill('');
  const add = (map, line, cls) => { if (line) map.set(line, (map.has(line) ? map.get(line) + ' ' : '') + cls); };
  const addAsm = (line, cls) => { if (line >= 1 && line <= asmCount) asm[line] = asm[line] ? `${asm[line]} ${cls}` : cls; };
  const focus = state.hover || state.pick;
  if (focus && focus.pane === 'source') {
    add(src, focus.line, 'focus');
    code().forEach((c, i) => { if (c.source === focus.line) addAsm(i + 1, 'linked'); });
  } else if (focus && focus.pane === 'asm') {
    addAsm(focus.line, 'focus');
    add(src, sourceOf(focus.line), 'linked');
  }
  if (state.errorSource) add(src, state.errorSource, 'error');
  if (state.errorAsm) addAsm(state.errorAsm, 'error');
  const cur = current();
  const next = upcoming();
  if (next) {
    addAsm(next.line, 'next');
    add(src, next.source, 'next');
  }
  if (cur) {
    addAsm(cur.line, 'current');
    add(src, cur.source, 'current');
  }
  const lines = [...src].filter(([l]) => l <= n).map(([line, cls]) => ({line, cls}));
  views.source.mark(lines, state.breaks, state.warnings);
  views.assembly.paint(asm);
}

// ---- running ----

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

// Each run's end, counted where the page's tests can wait for it.
function ended() {
  document.body.dataset.runs = Number(document.body.dataset.runs || 0) + 1;
}

// Runs the source as it stands: compiled first, so that the assembly shown
// is the one run; a source that does not compile shows its error and runs
// nothing.  The page is busy from the click on.
export async function run() {
  if (!state.module || state.running) return;
  clearTimeout(timer);
  clearRun();
  setRunning(true);
  const runId = ++state.runs;
  state.starting = true;
  const c = await compile();
  state.starting = false;
  // Stopped while it compiled: nothing more to do.
  if (runId !== state.runs) return;
  if (!c || c.status !== 0) {
    setRunning(false);
    if (c) say(c.stderr.trimEnd() + '\nNothing was run: the program does not compile.');
    ended();
    return;
  }
  const what = {source: c.source, input: $('input').value, maxSteps: maxSteps()};
  say('Running…', true);
  const r = await machine.ask({kind: 'run', ...what});
  if (r) showRun(r, what);
  ended();
}

export function stop() {
  if (!state.running) return;
  const stepping = state.run !== null;
  state.runs += 1;
  if (state.starting) ended();
  machine.stop();
  setRunning(false);
  clearTrace();
  say(stepping ? 'Stopped: the run to the step asked for was ended; Run again to step through the program.'
    : 'Stopped: the run was ended before it finished, and its output is lost.');
}

function showRun(r, what) {
  setRunning(false);
  if (!r.columns) {
    // The machine failed: no steps to show.
    say(r.stderr.trimEnd());
    return;
  }
  state.run = {...what, total: r.steps, stdout: r.stdout,
               // The steps one window holds: all of a short run's.
               windowSize: Math.max(r.columns.line.length, 1)};
  state.trace = new Trace(state.good, r, (x) => state.module.formatReal(x));
  // A run that failed stands at its last step, the one that failed, when
  // the steps held reach it.
  state.step = r.error && !r.error.stepLimit && r.steps > 0 && state.trace.step(r.steps) ? r.steps : 0;
  state.errorAsm = r.error ? r.error.line : 0;
  state.errorSource = r.error ? r.error.source : 0;
  if (r.status === 0) {
    state.run.summary = [`Finished: ${r.steps} steps traced.`, true];
  } else if (r.error && r.error.stepLimit) {
    state.run.summary = [r.stderr.trimEnd() + '\nThe program was stopped at the step limit: does it loop forever?', false];
  } else {
    state.run.summary = [r.stderr.trimEnd(), false];
  }
  say(...state.run.summary);
  showStep();
  if (state.errorAsm) reveal(state.errorAsm);
}

// A run under way goes on (an edit does not end it); a run to a step of the
// trace cleared is dropped.
export function clearTrace() {
  if (machine.asking !== 'run' && !state.starting) {
    machine.cancel();
    if (state.running) setRunning(false);
  }
  state.run = null;
  state.trace = null;
  state.step = 0;
  drawOutput('');
  showStep();
}

// What the last run left: its trace, output, marks and messages.
export function clearRun() {
  state.errorAsm = 0;
  state.errorSource = 0;
  message('');
  clearTrace();
}

// The step taken last at position p, when the window holds it.
const stepAt = (p) => (state.trace && p >= 1 ? state.trace.step(p) : null);
// The step just taken, and the one to take next.
const current = () => stepAt(state.step);
const upcoming = () => (state.run && state.step < state.run.total ? stepAt(state.step + 1) : null);

// Makes the window hold step i (counting from 0), running the program again
// from its start: the machine is deterministic, so the steps are the same.
// Going forward the window starts just before i (the next step is marked
// too), going back it ends at i, and a jump puts i in its middle.
async function reach(i, direction) {
  if (stepAt(i + 1) && (i === 0 || stepAt(i) || direction < 0)) return true;
  const size = state.run.windowSize;
  let from = direction > 0 ? i - 1 : direction < 0 ? i - size + 2 : i - Math.floor(size / 2);
  from = Math.max(0, Math.min(from, state.run.total - size));
  setRunning(true);
  $('step-pos').textContent = `running to step ${(i + 1).toLocaleString('en')}…`;
  const r = await machine.ask({kind: 'window', ...runArgs(), from});
  if (r) setRunning(false);
  if (!r || !state.run || !r.columns) return false;
  state.trace = new Trace(state.good, r, (x) => state.module.formatReal(x));
  return stepAt(i + 1) !== null;
}

const runArgs = () => ({source: state.run.source, input: state.run.input, maxSteps: state.run.maxSteps});

// ---- moves ----

// The first step at or after step `from` (counting from 0) that the search
// `target` stops at, as a position: {p, found}, the end of the run for
// none, null when stopped on the way.  The steps held are searched first;
// past them, the module runs the program again to search on.
async function seekAhead(from, target) {
  if (from >= state.run.total) return {p: state.run.total, found: false};
  const held = state.trace.seek(from, target);
  if (held !== null) {
    const p = held < 0 ? state.run.total : held + 1;
    return (await reach(p - 1, 1)) ? {p, found: held >= 0} : null;
  }
  // Searched up to the window's end; but a breakpoint's hit at the
  // window's first step needs the step before, which it does not hold.
  const t = state.trace;
  const start = from < t.start || from >= t.end || (target.mode === 'break' && from === t.start && from > 0) ? from : t.end;
  setRunning(true);
  $('step-pos').textContent = `running on from step ${start.toLocaleString('en')}…`;
  const i = await machine.ask({kind: 'seek', ...runArgs(), from: start, target});
  if (i !== null) setRunning(false);
  if (i === null || !state.run) return null;
  const p = i < 0 ? state.run.total : i + 1;
  return (await reach(p - 1, 1)) ? {p, found: i >= 0} : null;
}

// The last step before step `before` that `target` stops at, as a
// position; 0 for none, null when stopped on the way.  The steps held
// first, then the module's search before them.
async function seekBehind(before, target) {
  if (before <= 0) return 0;
  const held = state.trace.seekBack(before, target);
  if (held !== null) return held < 0 ? 0 : (await reach(held, -1)) ? held + 1 : null;
  // Searched back to the window's start, or to the step after it for a
  // breakpoint's hit, which needs the step before.
  const t = state.trace;
  const end = before > t.end || before <= t.start ? before : target.mode === 'break' && t.start > 0 ? t.start + 1 : t.start;
  setRunning(true);
  $('step-pos').textContent = `running up to step ${end.toLocaleString('en')}…`;
  const i = await machine.ask({kind: 'seek-back', ...runArgs(), before: end, target});
  if (i !== null) setRunning(false);
  if (i === null || !state.run) return null;
  if (i < 0) return 0;
  return (await reach(i, -1)) ? i + 1 : null;
}

// The line and call depth of the current position: where a step starts from.
function here() {
  const s = current();
  return s ? {line: s.source, depth: s.depth} : {line: 0, depth: 0};
}

// Back by the units of the steps forward: to the first step of the
// previous line (at this depth or shallower, or at any depth), or to the
// call of this subprogram.
async function backBy(unit) {
  const h = here();
  if (unit === 'out') return seekBehind(state.step - 1, {mode: 'call', depth: h.depth - 1});
  const q = await seekBehind(state.step - 1, {mode: unit, line: h.line, depth: h.depth});
  if (!q) return q;
  // That line's last step; its first is the first a search stops at after
  // the last step that would end the line from there.
  const {source: line, depth} = stepAt(q);
  const end = await seekBehind(q - 1, {mode: unit, line, depth});
  if (end === null) return null;
  const first = await seekAhead(end, {mode: 'into', line: 0, depth: 0});
  if (first === null) return null;
  return first.found && first.p < q ? first.p : q;
}

// Every move goes through here: one at a time, and the page shows where it
// landed.
async function move(how) {
  if (!state.run || state.moving || state.running) return;
  state.moving = true;
  document.body.dataset.busy = 'step';
  state.said = false;
  try {
    const p = await how();
    if (p === null || p === undefined || !state.run) return;
    if (p > 0 && !stepAt(p) && !(await reach(p - 1, 0))) return;
    state.step = p;
    // What the move found, or else what the run said.
    if (!state.said) say(...state.run.summary);
    showStep();
  } finally {
    state.moving = false;
    delete document.body.dataset.busy;
    drawStepper();
  }
}

// unit: 'line' (over calls), 'into' or 'out'; back: backwards.
export function stepBy(unit, back) {
  if (!state.run) return Promise.resolve();
  if (back) return move(() => backBy(unit));
  const h = here();
  if (unit === 'out' && h.depth === 0) {
    say('Out: the main program has no caller to go back to.');
    return Promise.resolve();
  }
  return move(async () => {
    const found = await seekAhead(state.step, {mode: unit, line: h.line, depth: h.depth});
    return found && found.p;
  });
}

export function stepInstruction(by) {
  return move(async () => Math.max(0, Math.min(state.run.total, state.step + by)));
}

// ", in function down" for a step inside a subprogram.
function where(p) {
  const f = state.trace.frames(p)[0];
  return f ? `, in ${f.kind} ${f.name}` : '';
}

// To the next breakpoint, or with `line` the next visit of that line too.
export function continueTo(line) {
  return move(async () => {
    const lines = new Set(state.breaks);
    if (line) lines.add(line);
    const found = await seekAhead(state.step, {mode: 'break', lines: [...lines]});
    if (found === null) return null;
    const {p} = found;
    const at = found.found ? stepAt(p).source : 0;
    if (!found.found) {
      say(`No breakpoint${line ? ` and no visit of line ${line}` : ''} on the way: the run went to its end.`, true);
    } else if (state.breaks.has(at) && at !== line) {
      say(`Breakpoint on line ${at} hit at step ${p.toLocaleString('en')}${where(p)}.`, true);
    } else {
      say(`At line ${line}, step ${p.toLocaleString('en')}${where(p)}.`, true);
    }
    return p;
  });
}

// Run to the caret's line or, on a line that makes no instruction, to the
// next that does.
export function runToCaret() {
  if (!state.run) return Promise.resolve();
  const line = views.source.caretLine();
  const to = nextStop(state.good, line);
  if (!to) {
    say(`Line ${line} and the lines after it make no instruction to run to.`);
    return Promise.resolve();
  }
  return continueTo(to);
}

// ---- breakpoints ----

// A breakpoint goes on the line itself or, on a line that makes no
// instruction to stop at, on the next one that does; it says so.
export function toggleBreak(line) {
  if (state.breaks.has(line)) {
    state.breaks.delete(line);
    paint();
    return;
  }
  const to = nextStop(state.good, line);
  if (!to) {
    say(`No breakpoint: line ${line} and the lines after it make no instruction to stop at.`);
    return;
  }
  state.breaks.add(to);
  if (to !== line) say(`Line ${line} makes no instruction: its breakpoint is on line ${to}, the next that does.`, true);
  paint();
}

// After a compile the lines may have moved: each breakpoint goes on to the
// next line that stops, and one past the last such line goes.
function placeBreaks() {
  const moved = new Set();
  for (const l of state.breaks) {
    const to = nextStop(state.good, l);
    if (to) moved.add(to);
  }
  state.breaks = moved;
}

// ---- showing a step ----

// The step controls: usable when there is a run and nothing under way.
export function drawStepper() {
  const r = state.run;
  const idle = r && !state.running && !state.moving;
  const p = state.step;
  const cur = idle ? current() : null;
  const inCall = cur !== null && cur.depth > 0;
  const set = (id, on) => { $(id).disabled = !on; };
  set('back', idle && p > 0);
  set('forward', idle && p < r.total);
  for (const id of ['back-line', 'back-into']) set(id, idle && p > 0);
  for (const id of ['next-line', 'step-into', 'continue', 'run-to']) set(id, idle && p < r.total);
  set('step-out', inCall && p < r.total);
  set('back-out', inCall);
}

export function showStep() {
  const r = state.run;
  const p = state.step;
  const cur = current();
  $('step-pos').textContent = r ? `step ${p.toLocaleString('en')} of ${r.total.toLocaleString('en')}` : 'no trace';
  // The output as it stood after the current step, all of it before the first.
  drawOutput(r && cur ? r.stdout.slice(0, cur.out) : (r ? r.stdout : ''));
  const t = r ? state.trace : null;
  drawMemory(t ? t.memory(p) : []);
  drawVariables(t ? t.variables(p, {temps: $('show-temps').checked}) : []);
  // In the program's names where the cell has one, as --trace says it.
  drawWrote(t && cur ? `— step ${p}: ${t.wrote(p) || 'nothing'}` : '');
  drawStepper();
  paint();
  if (cur) reveal(cur.line);
  // Unless the student points at another, the instruction to run next;
  // with no run, nothing.
  const next = upcoming();
  if (!state.hover) views.assembly.explain(next ? next.line : 0, 'Runs next: ');
}

// Scrolls an assembly line and its source line into view.
function reveal(asmLine) {
  views.assembly.reveal(asmLine);
  const s = sourceOf(asmLine);
  if (s) views.source.reveal(s);
}

export function setHover(h) {
  if (JSON.stringify(h) === JSON.stringify(state.hover)) return;
  state.hover = h;
  paint();
}

export function setPick(p) {
  state.pick = p;
  paint();
}

export function currentAsmLine() {
  const c = current();
  return c ? c.line : 0;
}

export function isReadyToContinue() {
  return state.run && !state.running && state.step < state.run.total;
}
