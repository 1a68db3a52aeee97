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
  trace: null,
  step: 0,               // steps taken; 0 before the first
  runId: 0,
  running: false,
};

const DEFAULT_STEPS = 10000000;

// A run is stopped by ending its worker, so a fresh one is made for the next.
let worker = null;
function startWorker() {
  worker = new Worker('worker.js');
  worker.onmessage = (e) => { if (e.data.id === state.runId) showRun(e.data.result); };
}
startWorker();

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
  if (state.trace && state.step > 0) {
    const line = state.trace[state.step - 1].line;
    asmClass[line] = 'current';
    const s = sourceOf(line);
    if (s) srcClass[s] = 'current';
  }
  marks.forEach((m, i) => { m.className = srcClass[i + 1] || ''; m.replaceChildren(); });
  if (state.caret && state.caret.line <= marks.length) marks[state.caret.line - 1].append(caretMark(state.caret));
  [...$('source-gutter').children].forEach((g, i) => {
    const w = state.warnings.get(i + 1);
    g.className = w ? 'warning' : '';
    g.title = w || '';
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

function message(text, ok) {
  $('messages').textContent = text;
  $('messages').className = ok ? 'ok' : '';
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
}

// Runs the source as it stands: compiled first, so that the assembly shown
// is the one run; a source that does not compile shows its error and runs
// nothing.
function run() {
  if (!state.module || state.running) return;
  clearTimeout(timer);
  clearRun();
  const c = compile();
  if (c.status !== 0) {
    message(c.stderr.trimEnd() + '\nNothing was run: the program does not compile.');
    return;
  }
  state.runId += 1;
  setRunning(true);
  message('Running…', true);
  worker.postMessage({id: state.runId, source: src.value, input: $('input').value, maxSteps: maxSteps()});
}

function stop() {
  if (!state.running) return;
  worker.terminate();
  startWorker();
  state.runId += 1;
  setRunning(false);
  clearTrace();
  message('Stopped: the run was ended before it finished, and its output is lost.');
}

function showRun(r) {
  setRunning(false);
  state.stdout = r.stdout;
  state.trace = r.trace;
  state.step = 0;
  // The error's own line comes first, "at line N (assembly line M)" or "at
  // assembly line M"; the call chain below names other lines.
  const first = r.stderr.split('\n')[0];
  const m = / at (?:line (\d+) \()?assembly line (\d+)\)?$/.exec(first);
  state.errorAsm = m ? Number(m[2]) : 0;
  state.errorSource = m && m[1] ? Number(m[1]) : 0;
  if (r.status === 0) {
    message(`Finished: ${r.trace.length} steps traced.`, true);
  } else if (/step limit/.test(r.stderr)) {
    message(r.stderr.trimEnd() + '\nThe program was stopped at the step limit: does it loop forever?');
  } else {
    message(r.stderr.trimEnd());
  }
  showStep();
  if (state.errorAsm) reveal(state.errorAsm);
}

function clearTrace() {
  state.trace = null;
  state.step = 0;
  state.stdout = '';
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

// The memory cells written up to the current step, latest value each.
function drawMemory() {
  const cells = new Map();
  const now = new Set();
  for (let i = 0; i < state.step; ++i) {
    for (const m of state.trace[i].wrote.matchAll(/\[(-?\d+)\]=(\S+)/g)) {
      cells.set(Number(m[1]), m[2]);
      if (i === state.step - 1) now.add(Number(m[1]));
    }
  }
  const table = document.createElement('table');
  [...cells.keys()].sort((a, b) => a - b).forEach((addr) => {
    const tr = table.insertRow();
    if (now.has(addr)) tr.className = 'now';
    tr.insertCell().textContent = `[${addr}]`;
    tr.insertCell().textContent = cells.get(addr);
  });
  $('memory').replaceChildren(table);
}

function showStep() {
  const t = state.trace;
  $('back').disabled = !t || state.step === 0;
  $('forward').disabled = !t || state.step >= t.length;
  $('step-pos').textContent = t ? `step ${state.step} of ${t.length}` : 'no trace';
  // The output as it stood after the current step, all of it before the first.
  $('output').textContent = t && state.step > 0 ? state.stdout.slice(0, t[state.step - 1].out) : state.stdout || '';
  $('step-wrote').textContent = t && state.step > 0 ? `— step ${state.step}: ${t[state.step - 1].wrote || 'nothing'}` : '';
  if (t) drawMemory(); else $('memory').replaceChildren();
  const asmLines = state.good ? state.good.assembly.split('\n') : [];
  drawVariables($('variables'), state.good && state.good.map, t, state.step, asmLines, sourceOf,
                $('show-temps').checked);
  paint();
  if (t && state.step > 0) reveal(t[state.step - 1].line);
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
  if (state.trace || state.errorAsm) clearRun();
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
$('forward').addEventListener('click', () => { state.step += 1; showStep(); });
$('back').addEventListener('click', () => { state.step -= 1; showStep(); });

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
  src.value = ex.source;
  $('input').value = ex.input;
  pristine = {source: ex.source, input: ex.input};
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

createMinipas().then((m) => {
  state.module = m;
  compile();
  setRunning(false);
  const ms = Math.round(performance.now());
  $('status').textContent = `ready in ${ms} ms`;
  document.body.dataset.ready = ms;
}, (err) => {
  $('status').textContent = 'could not load the compiler: ' + err;
  $('status').className = 'bad';
});
