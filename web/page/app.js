// The playground: compiles as you type, shows source, assembly and listing
// linked line by line, runs in a worker and steps through the trace.  This
// file wires the views to the session: events, keys and start-up.
import {SourceView} from './source_view.js';
import {AssemblyView} from './assembly_view.js';
import {message, notice, setUpTabs} from './messages_view.js';
import {setUpLayout} from './layout.js';
import * as Share from './share.js';
import {state, attach, compile, compileSoon, paint, run, stop, clearRun, showStep, setHover, setPick, currentAsmLine,
        isReadyToContinue} from './session.js';
import {stepBy, stepInstruction, continueTo, runToCaret, toggleBreak} from './stepper.js';

// The module on the page's thread, which writes reals as the machine does:
// loading before the views are made, as the compile worker does.
const loading = createMinipas();

const $ = (id) => document.getElementById(id);
const asmBox = $('assembly');

setUpLayout();
const showTab = setUpTabs();

const source = new SourceView($('source'), {
  // An edit makes the last run's trace, marks and messages stale.
  edit() {
    notice('');
    if (state.run || state.errorAsm) clearRun();
    compileSoon();
    save();
    paint();
  },
  breakpoint: (line) => toggleBreak(line),
  hover: (line) => setHover(line ? {pane: 'source', line} : null),
  pick: (line) => setPick({pane: 'source', line}),
  escape: () => asmBox.focus(),
});
const assembly = new AssemblyView(asmBox, $('asm-help'), {
  hover: (line) => setHover(line ? {pane: 'asm', line} : null),
  pick: (line) => setPick({pane: 'asm', line}),
});
attach({source, assembly, showTab});

$('input').addEventListener('input', save);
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
$('run-to').addEventListener('click', () => runToCaret(source.caretLine()));
asmBox.addEventListener('focus', () => { if (!state.hover) assembly.explain(currentAsmLine()); });

// ---- keys ----

// A key typed into the editor, the input or a field is text, never a command.
const typing = (el) => el && (el.tagName === 'TEXTAREA' || el.tagName === 'INPUT' || el.tagName === 'SELECT' ||
                              el.closest('.cm-editor') !== null);

document.addEventListener('keydown', (e) => {
  if (typing(e.target) || e.altKey || e.metaKey) return;
  const inAsm = document.activeElement === asmBox && !e.shiftKey && !e.ctrlKey;
  let act = null;
  switch (e.key) {
    case 'F5':
      if (e.shiftKey) act = stop;
      else act = isReadyToContinue() ? () => continueTo(0) : run;
      break;
    case 'F9': act = () => toggleBreak(source.caretLine()); break;
    case 'F10': act = e.ctrlKey ? () => runToCaret(source.caretLine()) : () => stepBy('line', e.shiftKey); break;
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

// ---- the program: kept, shared, or an example ----

// The program and its input survive a reload.
const STORE = 'minipas-playground';
function save() {
  try {
    localStorage.setItem(STORE, JSON.stringify({source: source.text, input: $('input').value}));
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
let started = false;

// Puts a program and its input in the page, as a new start.
function load(text, input) {
  source.load(text);
  $('input').value = input;
  state.breaks.clear();
  clearRun();
  save();
  paint();
  // While the page starts, its first compile comes after.
  if (started) compile();
}

async function share() {
  const code = await Share.pack(JSON.stringify({source: source.text, input: $('input').value}));
  const url = location.href.split('#')[0] + Share.prefix + code;
  history.replaceState(null, '', url);
  showTab('messages-box');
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
  notice('');
  pristine = null;
  load(v.source, v.input);
  return true;
}

$('share').addEventListener('click', share);
window.addEventListener('hashchange', loadShared);

function loadExample(name) {
  const ex = EXAMPLES.find((e) => e.name === name);
  if (!ex) return;
  notice('');
  pristine = {source: ex.source, input: ex.input};
  load(ex.source, ex.input);
}

function edited() {
  return !pristine || source.text !== pristine.source || $('input').value !== pristine.input;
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
  source.load(kept.source);
  $('input').value = kept.input;
  const same = EXAMPLES.find((e) => e.source === kept.source && e.input === kept.input);
  pristine = same ? {source: same.source, input: same.input} : null;
} else {
  loadExample(EXAMPLES.some((e) => e.name === 'sample') ? 'sample' : (EXAMPLES[0] || {}).name);
}
menu.value = '';

// A shared address wins over what was kept; the page is ready once it is
// read and compiled, in the compile worker, and the page's module loaded.
const compiled = loadShared().then(() => {
  started = true;
  return compile();
});
const loaded = loading.then((m) => {
  state.module = m;
});

Promise.all([loaded, compiled]).then(() => {
  $('run').disabled = state.running;
  const ms = Math.round(performance.now());
  $('status').textContent = `ready in ${ms} ms`;
  document.body.dataset.ready = ms;
}, (err) => {
  $('status').textContent = 'could not load the compiler: ' + err;
  $('status').className = 'bad';
});
