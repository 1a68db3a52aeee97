// The trace model (web/page/trace.js) against the real module: the Variables
// pane, the memory, what a step wrote and where it stands, at steps worked
// out by hand from each program's assembly.
// Usage: node tests/web/trace_test.mjs build-web/site
import test from 'node:test';
import assert from 'node:assert/strict';
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {Trace, nextStop} from '../../web/page/trace.js';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web', 'site'));
const ready = createRequire(import.meta.url)(path.join(site, 'minipas.js'))();

async function traced(source, input = '', from = null) {
  const m = await ready;
  const c = m.compile(source);
  assert.equal(c.status, 0, c.stderr);
  const w = from === null ? m.runSource(source, input, 100000) : m.runSteps(source, input, 100000, from);
  return new Trace(c, w, m);
}

// The pane as {title: {name: text}}, innermost first, and which rows are
// unset.
const pane = (t, k, temps = false) =>
  t.variables(k, {temps}).map((g) => [g.title, Object.fromEntries(g.cells.map((c) => [c.name, c.text]))]);
const unset = (t, k, temps = false) =>
  t.variables(k, {temps}).flatMap((g) => g.cells.filter((c) => c.unset).map((c) => c.name));

// down(k) = k + down(k - 1), down(0) = 0, k = 2.  Steps from 0: 0 the opening
// jump, 1 k := 2, 2 write(k), 3 and 4 the pushes of &k and &$t4, 5 the call
// at line 13, 6 its enter (BP 67108848), 7-10 the test n < 1 into $t0, 11
// n - 1 into $t1, 12 and 13 the pushes of &$t1 and &$t2, 14 the call at
// line 8, 15 its enter (BP 67108816), ... 24 the third enter, 28 down := 0
// into the second call's $t2, 39 the result into $t4, 43 total := $t4.
const recursive = 'program p(input, output);\nvar total, k: integer;\nfunction down(n: integer): integer;\nbegin\n' +
  '  if n < 1 then\n    down := 0\n  else\n    down := n + down(n - 1)\nend;\nbegin\n  k := 2;\n  write(k);\n' +
  '  total := down(k);\n  write(total)\nend.\n';

test('a recursive function: both frames by name, innermost first, its result not set until stored', async () => {
  const t = await traced(recursive);
  assert.equal(t.start, 0);
  assert.equal(t.end, 46);
  // Before any step: the globals at their starting 0.
  assert.deepEqual(pane(t, 0), [['globals', {total: '0', k: '0'}]]);
  assert.deepEqual(unset(t, 0), []);
  assert.deepEqual(pane(t, 2), [['globals', {total: '0', k: '2'}]]);
  // Called, its frame not made: nothing of it by name.
  assert.deepEqual(pane(t, 6), [['globals', {total: '0', k: '2'}]]);
  // Entered: n refers to k; its result goes to $t4, not stored yet.
  assert.deepEqual(pane(t, 7), [['function down, called at line 13', {n: '→ k = 2', down: '→ $t4 not set'}],
                                ['globals', {total: '0', k: '2'}]]);
  assert.deepEqual(unset(t, 7), ['down']);
  // The second call: n refers to the first call's $t1, which holds 1.
  assert.deepEqual(pane(t, 16), [['function down, called at line 8', {n: '→ $t1 = 1', down: '→ $t2 not set'}],
                                 ['function down, called at line 13', {n: '→ k = 2', down: '→ $t4 not set'}],
                                 ['globals', {total: '0', k: '2'}]]);
  // Its temporaries: $t0 to $t3 of its own, none written yet.
  assert.deepEqual(t.variables(16, {temps: true})[0].cells.map((c) => [c.name, c.text]),
                   [['n', '→ $t1 = 1'], ['down', '→ $t2 not set'], ['$t0', 'not set'], ['$t1', 'not set'],
                    ['$t2', 'not set'], ['$t3', 'not set']]);
  assert.equal(t.variables(16, {temps: true}).at(-1).cells.find((c) => c.name === '$t4').text, '0');
  // Step 28, down := 0 in the third call, stores the second call's $t2.
  assert.equal(pane(t, 29)[0][1].down, '→ $t2 = 0');
  assert.equal(t.wrote(29), '$t2=0');
  // After the outermost return, the call's frame is gone; total is stored
  // at step 43.
  assert.deepEqual(pane(t, 43), [['globals', {total: '0', k: '2'}]]);
  assert.deepEqual(pane(t, 44), [['globals', {total: '3', k: '2'}]]);
  assert.deepEqual(t.variables(44).at(-1).cells.map((c) => c.now), [true, false]);
});

test('where each step stands: its lines, the output so far, the calls when it ran, whether a step stops there', async () => {
  const t = await traced(recursive);
  assert.equal(t.step(0), null);
  assert.deepEqual(t.step(1), {line: 1, source: 1, out: 0, depth: 0, stop: false, kind: 4});
  assert.deepEqual(t.step(3), {line: 26, source: 12, out: 2, depth: 0, stop: true, kind: 0});
  // The call at step 5 runs in the main program, its enter in the call.
  assert.equal(t.step(6).depth, 0);
  assert.deepEqual(t.step(7), {line: 3, source: 9, out: 2, depth: 1, stop: false, kind: 2});
  assert.equal(t.step(16).depth, 2);
  assert.equal(t.step(46).line, 33);
  assert.equal(t.step(47), null);
  assert.deepEqual(t.frames(16).map((f) => [f.name, f.kind, f.calledAt, f.made]),
                   [['down', 'function', 8, true], ['down', 'function', 13, true]]);
  assert.deepEqual(t.frames(15).map((f) => f.made), [false, true]);
  assert.deepEqual(t.frames(46), []);
});

test('what a step wrote, by name: a cell, a push no entry holds, registers, jumps and output', async () => {
  const t = await traced(recursive);
  assert.equal(t.wrote(0), '');
  assert.equal(t.wrote(1), '');
  assert.equal(t.wrote(2), 'k=2');
  assert.equal(t.wrote(3), 'output 2');
  // &k pushed below the top of memory (64 MB).
  assert.equal(t.wrote(4), '[67108860]=4');
  // enter: the caller's BP saved, BP set, SP down by the frame's 16 bytes.
  assert.equal(t.wrote(7), '[67108848]=67108864  BP=67108848  SP=67108832');
  // n < 1 with n = 2: jl not taken; the jump over the else taken.
  assert.equal(t.wrote(8), 'not taken');
  assert.equal(t.wrote(9), '$t0=0');
  // jump.i lab2 jumps always, and says nothing; je $t0,0 jumps.
  assert.equal(t.wrote(10), '');
  assert.equal(t.wrote(11), 'jump taken');
  assert.equal(t.wrote(12), '$t1=1');
  assert.equal(t.wrote(46), '');
  assert.equal(t.wrote(45), 'output 3');
});

// sq called at one place twice: its result goes to the same $t2 at 12 both
// times.  Steps: 0 jump, 1 i := 1, 2-4 the test into $t1, 5 and 6 the
// pushes, 7 the call, 8 enter (BP 67108848), 9 x * x into $t0, 10 into $t2,
// 11 leave, 12 return, 13 incsp, 14 s := $t2, 15 and 16 i := i + 1, 17 the
// jump back, 18-22 the test and pushes, 23 the call, 24 enter, 25 $t0 = 4,
// 26 $t2 = 4, ..., 38 exit.
const twice = 'program p(input, output);\nvar i, s: integer;\nfunction sq(x: integer): integer;\nbegin\n' +
  '  sq := x * x\nend;\nbegin\n  i := 1;\n  while i <= 2 do\n  begin\n    s := sq(i);\n    i := i + 1\n' +
  '  end\nend.\n';

test('a function called twice: the result and locals left by the first call are not set in the second', async () => {
  const t = await traced(twice);
  assert.equal(t.end, 39);
  assert.deepEqual(pane(t, 9), [['function sq, called at line 11', {x: '→ i = 1', sq: '→ $t2 not set'}],
                                ['globals', {i: '1', s: '0'}]]);
  assert.deepEqual(pane(t, 11)[0][1], {x: '→ i = 1', sq: '→ $t2 = 1'});
  // The second call: $t2 and $t0 still hold 1 from the first.
  assert.deepEqual(pane(t, 25, true), [
    ['function sq, called at line 11', {x: '→ i = 2', sq: '→ $t2 not set', $t0: 'not set'}],
    ['globals', {i: '2', s: '1', $t1: '1', $t2: '1', $t3: '2'}]]);
  assert.deepEqual(unset(t, 25, true), ['sq', '$t0']);
  assert.deepEqual(pane(t, 26, true)[0][1], {x: '→ i = 2', sq: '→ $t2 not set', $t0: '4'});
  assert.deepEqual(pane(t, 27, true)[0][1], {x: '→ i = 2', sq: '→ $t2 = 4', $t0: '4'});
  // leave: SP to BP, then the caller's BP back; return and incsp move SP.
  assert.equal(t.wrote(12), 'SP=67108852  BP=67108864');
  assert.equal(t.wrote(13), 'SP=67108856');
  assert.equal(t.wrote(14), 'SP=67108864');
  // The call's return point: instruction 15 (labels are no instructions).
  assert.equal(t.wrote(8), '[67108852]=15');
});

test('the memory written: every cell by address, the one just written marked', async () => {
  const t = await traced(twice);
  assert.deepEqual(t.memory(0), []);
  assert.deepEqual(t.memory(2), [{addr: 0, text: '1', now: true}]);
  assert.deepEqual(t.memory(4), [{addr: 0, text: '1', now: false}, {addr: 8, text: '1', now: true}]);
  // After the second call's store: i, s, $t1, $t2, $t3, then the stack.
  const m = t.memory(27);
  assert.deepEqual(m.slice(0, 5).map((c) => [c.addr, c.text]), [[0, '2'], [4, '1'], [8, '1'], [12, '4'], [16, '2']]);
  assert.equal(m.find((c) => c.now).addr, 12);
  // $t0 at BP-4, the saved BP, the return point, &$t2 and &i.
  assert.deepEqual(m.slice(5).map((c) => [c.addr, c.text]),
                   [[67108844, '4'], [67108848, '67108864'], [67108852, '15'], [67108856, '12'], [67108860, '0']]);
});

// setc writes r, then its local c: the second call's frame lies where the
// first one's did, so c's cell holds 7 when the second call starts (step
// 14, its enter; 15 r := v, 16 c := v).
const leftover = 'program p(input, output);\nvar r: integer;\nprocedure setc(v: integer);\nvar c: integer;\n' +
  'begin\n  r := v;\n  c := v\nend;\nbegin\n  setc(7);\n  setc(8)\nend.\n';

test('a local is not set in a new call until that call writes it', async () => {
  const t = await traced(leftover);
  assert.deepEqual(pane(t, 7), [['procedure setc, called at line 10', {v: '→ $t0 = 7', c: '7'}], ['globals', {r: '7'}]]);
  assert.deepEqual(pane(t, 15), [['procedure setc, called at line 11', {v: '→ $t1 = 8', c: 'not set'}], ['globals', {r: '8'}]]);
  assert.deepEqual(pane(t, 16)[0][1], {v: '→ $t1 = 8', c: '8'});
});

// An array passed whole, an element passed by address, a real; globals a
// at 0, x at 12, i at 20.
const arrays = 'program p(input, output);\nvar a: array [1..3] of integer;\nvar x: real;\nvar i: integer;\n' +
  'procedure s(w: array [1..3] of integer; v: integer);\nvar r: real;\nbegin\n  r := 1.5;\n  w[2] := v\nend;\n' +
  'begin\n  read(x);\n  i := 2;\n  a[i] := 5;\n  s(a, a[i])\nend.\n';

test('arrays by element, a whole array and an element by address, reals as the machine writes them', async () => {
  const t = await traced(arrays, '2.5');
  // A real's 0 as the machine writes it, with a fraction.
  assert.deepEqual(pane(t, 0), [['globals', {'a[1]': '0', 'a[2]': '0', 'a[3]': '0', x: '0.0', i: '0'}]]);
  // Steps 1 read(x), 2 i := 2, 3-6 a[i] := 5 (i - 1, times 4, plus &a, the
  // store), then the address of a[i] and the pushes.
  assert.deepEqual(pane(t, 7), [['globals', {'a[1]': '0', 'a[2]': '5', 'a[3]': '0', x: '2.5', i: '2'}]]);
  // The last four steps: leave, return, incsp, exit.
  const inside = t.variables(t.end - 4).find((g) => g.kind === 'procedure');
  assert.equal(inside.title, 'procedure s, called at line 15');
  assert.deepEqual(Object.fromEntries(inside.cells.map((c) => [c.name, c.text])), {v: '→ a[2] = 5', w: '→ a', r: '1.5'});
  // A real written, in the machine's words: read(x), then r := 1.5 in s.
  assert.equal(t.wrote(2), 'x=2.5');
  const rStep = [...Array(t.end).keys()].map((i) => i + 1).find((k) => t.compiled.code[t.step(k).line - 1].op === 'mov' &&
                                                                    t.compiled.code[t.step(k).line - 1].suffix === 'r');
  assert.equal(t.wrote(rStep), 'r=1.5');
  // w[2] := v stores 5 where it was: the run ends with a as before.
  assert.deepEqual(pane(t, t.end).at(-1)[1], {'a[1]': '0', 'a[2]': '5', 'a[3]': '0', x: '2.5', i: '2'});
});

test('a window from a later step: frames made before it show what memory held there', async () => {
  const full = await traced(recursive);
  // From step 20: the first two calls entered before it, the third at 24.
  const t = await traced(recursive, '', 20);
  assert.equal(t.start, 20);
  assert.equal(t.end, 46);
  assert.equal(t.step(20), null);
  assert.deepEqual(t.step(21), full.step(21));
  // Memory held 0 where the two results go: no step before the window
  // tells that they were not stored by these calls.
  assert.deepEqual(pane(t, 20), [['function down, called at line 8', {n: '→ $t1 = 1', down: '→ $t2 = 0'}],
                                 ['function down, called at line 13', {n: '→ k = 2', down: '→ $t4 = 0'}],
                                 ['globals', {total: '0', k: '2'}]]);
  // A call made in the window follows the rule of the whole run.
  assert.deepEqual(pane(t, 25)[0], pane(full, 25)[0]);
  assert.deepEqual(pane(t, 25)[0][1], {n: '→ $t1 = 0', down: '→ $t2 not set'});
  for (const k of [29, 44, 46]) assert.deepEqual(pane(t, k)[0], pane(full, k)[0], `at ${k}`);
  for (const k of [44, 46]) assert.deepEqual(pane(t, k), pane(full, k), `at ${k}`);
  for (const k of [21, 25, 29, 44]) assert.equal(t.wrote(k), full.wrote(k), `at ${k}`);
  // The named cells held at the start come with the memory.
  assert.deepEqual(t.memory(20).slice(0, 3).map((c) => [c.addr, c.text]), [[0, '0'], [4, '2'], [8, '0']]);
});

// Every search from every step, as the page asks them, against the
// module's own over the whole run: the same step wherever the window
// decides, and in a window from a later step never a step before it.
test('seek and seekBack: the module\'s searches, among the steps held', async () => {
  const m = await ready;
  const decided = {ahead: 0, behind: 0};
  for (const source of [recursive, twice, leftover]) {
    const full = await traced(source);
    const total = full.end;
    const later = await traced(source, '', 20);
    for (let p = 0; p <= total; ++p) {
      const s = full.step(p);
      const line = s ? s.source : 0;
      const depth = s ? s.depth : 0;
      const targets = [{mode: 'line', line, depth}, {mode: 'into', line, depth}, {mode: 'out', line, depth},
                       {mode: 'call', depth: 0}, {mode: 'call', depth: 1}, {mode: 'break', lines: [6, 9, 11]}];
      for (const target of targets) {
        const ahead = m.seekStep(source, '', 100000, p, target);
        const behind = m.seekBack(source, '', 100000, p, target);
        const what = `${JSON.stringify(target)} at ${p}`;
        assert.equal(full.seek(p, target), ahead, `seek ${what}`);
        assert.equal(full.seekBack(p, target), behind, `seekBack ${what}`);
        const a = later.seek(p, target);
        const b = later.seekBack(p, target);
        if (a !== null) assert.equal(a, ahead, `later seek ${what}`);
        if (b !== null) assert.equal(b, behind, `later seekBack ${what}`);
        if (b !== null && b >= 0) assert.ok(b >= 20);
        if (a !== null) decided.ahead += 1;
        if (b !== null) decided.behind += 1;
      }
    }
  }
  // The later windows decide some searches of each kind themselves.
  assert.ok(decided.ahead > 100 && decided.behind > 20, JSON.stringify(decided));
  // From before a window held, or past its end, the window says nothing.
  const later = await traced(recursive, '', 20);
  assert.equal(later.seek(19, {mode: 'into', line: 0, depth: 0}), null);
  assert.equal(later.seekBack(47, {mode: 'into', line: 0, depth: 0}), null);
  // The first Next line from before any step: past the opening jump.
  const t = await traced(recursive);
  assert.equal(t.seek(0, {mode: 'line', line: 0, depth: 0}), 1);
});

// Two steps made up: the opening jump on line 10, then a step on line 11.
test('seekHeld: the columns and numbers it is given, checked', async () => {
  const m = await ready;
  const source = Int32Array.of(10, 11);
  const kind = Uint8Array.of(4, 0);
  const into = {mode: 'into', line: 0, depth: 0};
  // The opening jump is on no line: Into stops at the step after it.
  assert.equal(m.seekHeld(source, kind, 0, 0, 2, 0, into, false), 1);
  assert.equal(m.seekHeld(source, kind, 0, 0, 2, 2, into, true), 1);
  // Past the steps held: the run's end when they reach it, else not decided.
  assert.equal(m.seekHeld(source, kind, 0, 0, 2, 2, into, false), -1);
  assert.equal(m.seekHeld(source, kind, 0, 0, 3, 2, into, false), null);
  // A kind is 0 to 4, one for each step.
  assert.equal(m.seekHeld(source, Uint8Array.of(4, 4), 0, 0, 2, 0, into, false), -1);
  assert.throws(() => m.seekHeld(source, Uint8Array.of(4, 5), 0, 0, 2, 0, into, false),
                {name: 'RangeError', message: 'a kind must be a whole number from 0 to 4'});
  assert.throws(() => m.seekHeld(source, Uint8Array.of(4), 0, 0, 2, 0, into, false),
                {name: 'RangeError', message: 'kind must hold a step for each of source'});
  assert.throws(() => m.seekHeld(source, kind, 0, -1, 2, 0, into, false), RangeError);
  assert.throws(() => m.seekHeld(source, kind, 0.5, 0, 2, 0, into, false), RangeError);
  // A breakpoint list holds at most 2^20 lines: the step on line 11 is its
  // hit at the limit, and one line more is refused.
  const breaks = (n) => ({mode: 'break', lines: new Array(n).fill(11)});
  assert.equal(m.seekHeld(source, kind, 0, 0, 2, 0, breaks(2 ** 20), false), 1);
  assert.throws(() => m.seekHeld(source, kind, 0, 0, 2, 0, breaks(2 ** 20 + 1), false), RangeError);
});

// read(a) then d(a), whose write(10 div k) at line 5 (assembly line 4)
// fails with a = 0: six steps, the last the division.
const divide = 'program p(input, output);\nvar a: integer;\nprocedure d(k: integer);\nbegin\n  write(10 div k)\nend;\n' +
  'begin\n  read(a);\n  d(a)\nend.\n';

test('a run that failed stands at the failing step with the state there', async () => {
  const t = await traced(divide, '0');
  assert.equal(t.end, 6);
  assert.equal(t.win.error.source, 5);
  assert.deepEqual(t.step(6), {line: 4, source: 5, out: 0, depth: 1, stop: true, kind: 0});
  assert.deepEqual(pane(t, 6, true), [['procedure d, called at line 9', {k: '→ a = 0', $t0: 'not set'}],
                                      ['globals', {a: '0'}]]);
  assert.equal(t.wrote(6), '');
  assert.equal(t.seek(5, {mode: 'line', line: 9, depth: 0}), -1);
});

test('nextStop: a line with code, or the next one that has some', async () => {
  const m = await ready;
  const c = m.compile(recursive);
  assert.deepEqual(c.stops, [5, 6, 8, 9, 11, 12, 13, 14, 15]);
  assert.equal(nextStop(c, 1), 5);
  assert.equal(nextStop(c, 5), 5);
  assert.equal(nextStop(c, 7), 8);
  assert.equal(nextStop(c, 15), 15);
  assert.equal(nextStop(c, 16), 0);
});

// sum(n, w) = w[n] + sum(n - 1, w), sum(1, w) = w[1], on a real array: a
// window may start anywhere, inside any of the three calls.
const summing = 'program p(input, output);\nvar a: array [1..3] of real;\nvar k: integer;\n' +
  'function sum(n: integer; w: array [1..3] of real): real;\nvar x: real;\nbegin\n  x := w[n];\n' +
  '  if n < 2 then sum := x else sum := x + sum(n - 1, w)\nend;\n' +
  'begin\n  a[1] := 1.5; a[2] := 2.25; a[3] := 0.1;\n  k := 3;\n  write(sum(k, a))\nend.\n';

// A frame as the window and the whole run both know it; which call record
// it is and the step of its enter are each run's own.
const frameOf = ({name, kind, calledAt, made, fp}) => ({name, kind, calledAt, made, fp});

test('a window from every step: the same steps, and the frames and named cells at its start as the run from step 0 has them', async () => {
  const m = await ready;
  const c = m.compile(summing);
  assert.equal(c.status, 0, c.stderr);
  const whole = m.runSteps(summing, '', 10000, 0);
  // 0.1 + (2.25 + 1.5), as the machine writes reals.
  assert.deepEqual([whole.status, whole.stdout, whole.start], [0, '3.85\n', 0]);
  const full = new Trace(c, whole, m);
  assert.equal(full.end, whole.steps);
  let deepest = 0;
  for (let k = 1; k < whole.steps; ++k) {
    const w = m.runSteps(summing, '', 10000, k);
    assert.deepEqual([w.status, w.stdout, w.steps, w.start], [0, whole.stdout, whole.steps, k]);
    const t = new Trace(c, w, m);
    assert.equal(t.end, full.end);
    // The same steps: where each stands, what it wrote by name, the calls
    // active after it.
    for (let p = k + 1; p <= t.end; ++p) {
      assert.deepEqual(t.step(p), full.step(p), `step ${p} from ${k}`);
      assert.equal(t.wrote(p), full.wrote(p), `wrote ${p} from ${k}`);
      assert.deepEqual(t.frames(p).map(frameOf), full.frames(p).map(frameOf), `frames at ${p} from ${k}`);
    }
    const frames = t.frames(k).map(frameOf);
    assert.deepEqual(frames, full.frames(k).map(frameOf), `frames at step ${k}`);
    deepest = Math.max(deepest, frames.length);
    // Every named cell written before step k is held at the start, as
    // written last.
    for (const p of full.places(full.frames(k)).all) {
      const size = p.entry.address ? 4 : (p.entry.type === 'real' ? 8 : 4);
      const count = p.entry.low !== undefined && !p.entry.address ? p.entry.high - p.entry.low + 1 : 1;
      for (let i = 0; i < count; ++i) {
        const addr = p.base + i * size;
        if (full.lastWrite(addr, k) < 0) continue;
        assert.deepEqual(t.held(addr, k), {text: full.held(addr, k).text, step: -1}, `${p.entry.name} at step ${k}`);
      }
    }
  }
  // The windows started inside all three calls of sum.
  assert.equal(deepest, 3);
});

// Assembly lines 1 and 3 start it; each turn of the loop runs lines 5 (the
// comparison, taken), 9, 11, 12, 13, 14 (the write) and 15 (back to 4).
const forever = 'program p(input, output);\nvar i: integer;\nbegin\n  i := 0;\n  while 0 < 1 do\n    begin\n      i := i + 1;\n      write(i)\n    end\nend.\n';

test('a window far into a long run: the step, the variable and the output there', async () => {
  const m = await ready;
  const c = m.compile(forever);
  assert.equal(c.status, 0, c.stderr);
  // Steps 0 and 1 start it, then turns of 7 steps (lines 5, 9, 11, 12, 13,
  // 14, 15): step 150,000 = 2 + 7 * 21,428 + 2 is line 11 of the turn that
  // makes i 21,429, after 21,428 writes of 1 to 21,428.
  const w = m.runSteps(forever, '', 300000, 150000);
  assert.deepEqual([w.status, w.steps, w.start], [3, 300000, 150000]);
  assert.equal(w.columns.line.length, 100000);
  assert.deepEqual([...w.columns.line.slice(0, 6)], [11, 12, 13, 14, 15, 5]);
  const t = new Trace(c, w, m);
  assert.deepEqual(t.frames(150000), []);
  assert.equal(w.calls.parent.length, 0);
  const i = c.map.find((s) => s.name === '').entries.find((e) => e.name === 'i');
  assert.deepEqual(t.held(i.offset, 150000), {text: '21428', step: -1});
  assert.deepEqual(pane(t, 150000), [['globals', {i: '21428'}]]);
  // 9 one-digit numbers, 90 of two, 900 of three, 9,000 of four, and 11,429
  // of five, each with its newline.
  assert.equal(w.columns.out[0], 9 * 2 + 90 * 3 + 900 * 4 + 9000 * 5 + 11429 * 6);
  // Line 11 is the je.i of the loop's test, on source line 5.
  assert.deepEqual(t.step(150001), {line: 11, source: 5, out: w.columns.out[0], depth: 0, stop: true, kind: 0});
  // The fourth step of the window writes 21,429.
  assert.equal(t.wrote(150004), 'output 21429');
});
