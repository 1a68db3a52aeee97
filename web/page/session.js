// The page's state and what changes it: the compile shown, the marks on
// both panes, the last run and the step the page stands at (the moves
// between steps and the breakpoints are stepper.js's).  Views draw; the
// workers compile and run; the trace model says what each pane holds at a
// step.
import {Compiler, Machine} from './workers.js';
import {Trace} from './trace.js';
import {placeBreaks} from './stepper.js';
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

export function say(text, ok) {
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
  const asm = new Map();
  const add = (map, line, cls) => { if (line) map.set(line, (map.has(line) ? map.get(line) + ' ' : '') + cls); };
  const addAsm = (line, cls) => { if (line >= 1 && line <= asmCount) add(asm, line, cls); };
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

export function setRunning(on) {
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
  if (runId !== state.runs) {
    // Stopped while it compiled: said again over what the compile said,
    // unless another run has begun.
    if (!state.running) say('Stopped: the program was not run.');
    return;
  }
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
  const compiling = state.starting;
  state.runs += 1;
  if (compiling) ended();
  machine.stop();
  setRunning(false);
  clearTrace();
  say(compiling ? 'Stopped: the program was not run.'
    : stepping ? 'Stopped: the run to the step asked for was ended; Run again to step through the program.'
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
  state.trace = new Trace(state.good, r, state.module);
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
export const stepAt = (p) => (state.trace && p >= 1 ? state.trace.step(p) : null);
// The step just taken, and the one to take next.
export const current = () => stepAt(state.step);
const upcoming = () => (state.run && state.step < state.run.total ? stepAt(state.step + 1) : null);

// Makes the window hold step i (counting from 0), running the program again
// from its start: the machine is deterministic, so the steps are the same.
// Going forward the window starts just before i (the next step is marked
// too), going back it ends at i, and a jump puts i in its middle.
export async function reach(i, direction) {
  if (stepAt(i + 1) && (i === 0 || stepAt(i) || direction < 0)) return true;
  const size = state.run.windowSize;
  let from = direction > 0 ? i - 1 : direction < 0 ? i - size + 2 : i - Math.floor(size / 2);
  from = Math.max(0, Math.min(from, state.run.total - size));
  setRunning(true);
  $('step-pos').textContent = `running to step ${(i + 1).toLocaleString('en')}…`;
  const r = await machine.ask({kind: 'window', ...runArgs(), from});
  if (r) setRunning(false);
  if (!r || !state.run || !r.columns) return false;
  state.trace = new Trace(state.good, r, state.module);
  return stepAt(i + 1) !== null;
}

export const runArgs = () => ({source: state.run.source, input: state.run.input, maxSteps: state.run.maxSteps});

// Asks the run worker; null when the answer is not waited for any more.
export const ask = (request) => machine.ask(request);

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
