// The moves between the steps of a run, forward and back by instructions,
// lines and calls, to breakpoints and to a line, and the breakpoints
// themselves.  A search looks among the steps held first (trace.js), then
// asks the module to run the program again past them.
import {nextStop} from './trace.js';
import {state, say, setRunning, stepAt, current, reach, runArgs, ask, showStep, paint, drawStepper} from './session.js';

const $ = (id) => document.getElementById(id);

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
  const i = await ask({kind: 'seek', ...runArgs(), from: start, target});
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
  const i = await ask({kind: 'seek-back', ...runArgs(), before: end, target});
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
export function runToCaret(line) {
  if (!state.run) return Promise.resolve();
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
export function placeBreaks() {
  const moved = new Set();
  for (const l of state.breaks) {
    const to = nextStop(state.good, l);
    if (to) moved.add(to);
  }
  state.breaks = moved;
}
