// The WebAssembly module against the command-line tools' expectations: every
// golden case through compile (status, assembly, listing and standard error
// byte for byte), every example through run against its expected output, and
// the run's trace and step limit on programs worked out by hand.  The source
// line record of every golden case must equal the native build's, as its
// tests/web/source_lines prints it.
// Usage: node tests/web/module_test.js build-web/site [build/tests/web/source_lines [build/minipas-vm]]
const test = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web', 'site'));
const nativeLines = path.resolve(process.argv[3] || path.join(root, 'build', 'tests', 'web', 'source_lines'));
const nativeVm = path.resolve(process.argv[4] || path.join(root, 'build', 'minipas-vm'));
const ready = require(path.join(site, 'minipas.js'))();
const read = (f) => fs.readFileSync(f, 'utf8');

// NAME.expect: "status N", then "--- asm", "--- stdout", "--- stderr"
// sections, each line of one standing for that line and a newline.
function parseExpect(text) {
  const e = {status: -1, sections: {}};
  const lines = text.split('\n');
  if (text.endsWith('\n')) lines.pop();
  let current = null;
  lines.forEach((line, i) => {
    if (i === 0 && line.startsWith('status ')) {
      e.status = parseInt(line.slice(7), 10);
    } else if (line.startsWith('--- ')) {
      current = line.slice(4);
      e.sections[current] = '';
    } else if (current !== null) {
      e.sections[current] += line + '\n';
    }
  });
  return e;
}

const lineCount = (text) => text.split('\n').length - (text.endsWith('\n') || text === '' ? 1 : 0);

const goldenDir = path.join(root, 'tests', 'cases');
const goldenFiles = fs.readdirSync(goldenDir).filter((f) => f.endsWith('.pas')).sort();
// One line of numbers per file, in the order given.
const nativeRecord = (() => {
  if (!fs.existsSync(nativeLines)) return null;
  const text = execFileSync(nativeLines, goldenFiles.map((f) => path.join(goldenDir, f)), {encoding: 'utf8'});
  return text.split('\n').slice(0, goldenFiles.length).map((l) => (l === '' ? [] : l.split(' ').map(Number)));
})();

test('the native source line record is there to compare with', () => {
  assert.ok(nativeRecord, `${nativeLines} is missing: build the native tree first (cmake --build build)`);
});

goldenFiles.forEach((f, index) => {
  const name = f.slice(0, -4);
  test(`golden ${name}`, async () => {
    const m = await ready;
    const source = read(path.join(goldenDir, f));
    const want = parseExpect(read(path.join(goldenDir, name + '.expect')));
    const got = m.compile(source);
    assert.equal(got.status, want.status);
    assert.equal(got.assembly, want.sections.asm ?? '');
    assert.equal(got.listing, want.sections.stdout ?? '');
    assert.equal(got.stderr, want.sections.stderr ?? '');
    // A compile error comes as data too, as its report line says it.
    const report = /^Error:(.*) in line (\d+)\n$/.exec(got.stderr);
    assert.deepEqual([got.message, got.errorLine], report ? [report[1], Number(report[2])] : ['', 0]);
    // One source line per assembly line, each 0 or a line of the source.
    assert.equal(got.lines.length, lineCount(got.assembly));
    const sourceLines = lineCount(source);
    for (const l of got.lines) assert.ok(Number.isInteger(l) && l >= 0 && l <= sourceLines, `line ${l}`);
    if (nativeRecord) assert.deepEqual(got.lines, nativeRecord[index]);
  });
});

const examplesDir = path.join(root, 'examples');
for (const f of fs.readdirSync(examplesDir).filter((f) => f.endsWith('.pas')).sort()) {
  const name = f.slice(0, -4);
  const expected = path.join(examplesDir, name + '.out');
  if (!fs.existsSync(expected)) continue;
  test(`example ${name}`, async () => {
    const m = await ready;
    const c = m.compile(read(path.join(examplesDir, f)));
    assert.equal(c.status, 0, c.stderr);
    const inFile = path.join(examplesDir, name + '.in');
    const r = m.run(c.assembly, fs.existsSync(inFile) ? read(inFile) : '', 100000000);
    assert.equal(r.stderr, '');
    assert.equal(r.status, 0);
    assert.equal(r.stdout, read(expected));
  });
}

// read(x); y := x * 2; write(y) with x at 0, y at 4 and the temporary at 8.
const doubling = 'program p(input, output);\nvar x, y: integer;\nbegin\n  read(x);\n  y := x * 2;\n  write(y)\nend.\n';

// A procedure reading into its parameter; its body is written before the
// main program's, from line 2 of the assembly (the label get).
const reading = 'program p(input, output);\nvar x: integer;\nprocedure get(v: integer);\nbegin\n  read(v)\nend;\nbegin\n  get(x);\n  write(x)\nend.\n';

test('source lines: each instruction is charged to the last token read when it was written', async () => {
  const m = await ready;
  // jump to the main program after the heading; the label has none; read,
  // mul and mov, write, exit on their statements' lines.
  assert.deepEqual(m.compile(doubling).lines, [1, 0, 4, 5, 5, 6, 7]);
  // enter is written at the body's end, when the frame size is known, so it
  // shares line 6 with leave and return; push, call and incsp are line 8.
  assert.deepEqual(m.compile(reading).lines, [1, 0, 6, 5, 6, 6, 0, 8, 8, 8, 9, 10]);
});

test('trace of a run: the line of each step and what it wrote', async () => {
  const m = await ready;
  const c = m.compile(doubling);
  const r = m.run(c.assembly, '21\n', 1000);
  assert.equal(r.status, 0);
  assert.equal(r.stdout, '42\n');
  assert.equal(r.stderr, '');
  // Line 2 is the label, reached by the jump at line 1.
  assert.deepEqual(r.trace, [
    {line: 1, wrote: ''},
    {line: 3, wrote: '[0]=21'},
    {line: 4, wrote: '[8]=42'},
    {line: 5, wrote: '[4]=42'},
    {line: 6, wrote: 'output 42'},
    {line: 7, wrote: ''},
  ]);
});

test('a step limit of 0, below 0 or NaN lets no step run; null or Infinity sets no limit', async () => {
  const m = await ready;
  const c = m.compile(doubling);
  const refused = 'Runtime error: step limit of 0 steps exceeded at line 1\n  in the main program\n';
  const cases = [
    [0, 3, '', refused],
    [-1, 3, '', refused],
    [NaN, 3, '', refused],
    [null, 0, '42\n', ''],
    [Infinity, 0, '42\n', ''],
  ];
  for (const [limit, status, stdout, stderr] of cases) {
    const r = m.run(c.assembly, '21\n', limit);
    assert.deepEqual([r.status, r.stdout, r.stderr], [status, stdout, stderr], `limit ${limit}`);
  }
});

test('runtime errors: bad input, end of input, a file that does not load', async () => {
  const m = await ready;
  const c = m.compile(doubling);
  const cases = [
    ['x', 'Runtime error: invalid integer x in input at line 3\n  in the main program\n'],
    ['', 'Runtime error: read past the end of input at line 3\n  in the main program\n'],
  ];
  for (const [input, stderr] of cases) {
    const r = m.run(c.assembly, input, 1000);
    assert.deepEqual([r.status, r.stdout, r.stderr], [3, '', stderr]);
    // The step that failed is the last of the trace.
    assert.deepEqual(r.trace.map((s) => s.line), [1, 3]);
  }
  const bad = m.run('        jump.i  #nowhere\n', '', 1000);
  assert.deepEqual([bad.status, bad.trace.length], [3, 0]);
  assert.match(bad.stderr, /^Runtime error: .* at line 1\n$/);
});

test('a runtime error in a procedure names the call that entered it', async () => {
  const m = await ready;
  const c = m.compile(reading);
  const r = m.run(c.assembly, '', 1000);
  // The assembly alone does not say get is a procedure: it is named bare.
  assert.deepEqual([r.status, r.stdout, r.stderr],
                   [3, '', 'Runtime error: read past the end of input at line 4\n' +
                           '  in get, called at line 9\n  in the main program\n']);
  // jump, push, call, enter, and the read that failed.
  assert.deepEqual(r.trace.map((s) => s.line), [1, 8, 9, 3, 4]);
});

// Assembly lines 1 and 3 start it; each turn of the loop runs lines 5 (the
// comparison, taken), 9, 11, 12, 13, 14 (the write) and 15 (back to 4).
const forever = 'program p(input, output);\nvar i: integer;\nbegin\n  i := 0;\n  while 0 < 1 do\n    begin\n      i := i + 1;\n      write(i)\n    end\nend.\n';

test('a loop that never ends stops at the step limit; the trace keeps the first 100,000 steps', async () => {
  const m = await ready;
  const c = m.compile(forever);
  assert.equal(c.status, 0, c.stderr);
  // Steps 1 to 3 are lines 1, 3 and 5; the fourth, line 9, is not taken.
  const small = m.run(c.assembly, '', 3);
  assert.deepEqual([small.status, small.stdout], [3, '']);
  assert.deepEqual(small.trace.map((s) => s.line), [1, 3, 5]);
  assert.equal(small.stderr, 'Runtime error: step limit of 3 steps exceeded at line 9\n  in the main program\n');

  // 300,000 = 2 + 7 * 42,856 + 6: 42,857 writes, and the jump at line 15
  // is the step refused.
  const big = m.run(c.assembly, '', 300000);
  assert.equal(big.status, 3);
  assert.equal(big.stderr, 'Runtime error: step limit of 300000 steps exceeded at line 15\n  in the main program\n');
  const out = big.stdout.split('\n');
  assert.equal(out.pop(), '');
  assert.equal(out.length, 42857);
  out.forEach((v, i) => assert.equal(v, String(i + 1)));
  // 100,000 = 2 + 7 * 14,285 + 3: the last step kept is line 11.
  assert.equal(big.trace.length, 100000);
  assert.deepEqual(big.trace.slice(-4).map((s) => s.line), [15, 5, 9, 11]);
  assert.equal(big.trace.filter((s) => s.wrote.startsWith('output')).length, 14285);
});

// The explanation minipas-vm adds after an error, and its warnings after a
// good compile, come with the compile.
test('a compile explains its error, or warns', async () => {
  const m = await ready;
  const bad = m.compile('program p(input, output);\nvar x: integer;\nbegin\n  x := 1\n  x := 2\nend.\n');
  assert.deepEqual([bad.status, bad.stderr], [1, 'Error:syntax error in line 5\n']);
  assert.equal(bad.explanation,
    "program.pas:4:9: error: missing ';' at the end of line 4\n" +
    '    4 |   x := 1\n' +
    '      |         ^\n' +
    "  hint: ';' separates one statement or declaration from the next\n");
  assert.equal(bad.warnings, '');
  const odd = m.compile('program p(input, output);\nvar i: integer;\nbegin\n  i := 4294967297\nend.\n');
  assert.deepEqual([odd.status, odd.explanation], [0, '']);
  assert.equal(odd.warnings, 'program.pas:4:8: warning: 4294967297 is outside 32 bits: it is taken as 1\n');
});

// The compile's lines as data: doubling's seven (jump, label, read, mul,
// mov, write, exit), the lines a step stops at, the caret of an error and
// the warnings, each as numbers.
test('compile: each assembly line as data with its help, the stop lines, the error\'s caret and the warnings', async () => {
  const m = await ready;
  const c = m.compile(doubling);
  assert.equal(c.code.length, 7);
  assert.deepEqual(c.code[0], {label: '', op: 'jump', suffix: 'i', text: 'jump.i  #lab0', comment: ';jump.i  lab0',
                               scope: '', callee: '', source: 1, help: 'jump.i: jumps to lab0'});
  assert.deepEqual(c.code[1], {label: 'lab0', op: '', suffix: '', text: 'lab0:', comment: '', scope: '', callee: '',
                               source: 0, help: 'lab0: a label, the place a jump or call goes to; it runs nothing itself'});
  assert.equal(c.code[3].text, 'mul.i   0,#2,8');
  assert.equal(c.code[3].help, 'mul.i: multiplies the integer at address 0 (x) by the number 2 and stores the product at address 8 ($t0)');
  assert.deepEqual([c.code[6].op, c.code[6].suffix, c.code[6].text, c.code[6].comment], ['exit', '', 'exit', ';exit    ']);
  // The lines come over as columns: both forms give the same objects, and a
  // compile that writes no line gives none, not one empty line.
  assert.deepEqual(m.compileAsDefined(doubling).code, c.code);
  assert.deepEqual(m.compile('').code, []);
  assert.equal(m.compile('program p(input, output);\n').code.length, 1);
  // Line 1 holds only the opening jump.
  assert.deepEqual(c.stops, [4, 5, 6, 7]);
  assert.equal(c.errorAt, null);
  assert.deepEqual(c.warningList, []);
  // reading: get's lines from its label to lab0, the call's callee.
  const r = m.compile(reading);
  assert.deepEqual(r.code.map((l) => l.scope), ['', 'get', 'get', 'get', 'get', 'get', '', '', '', '', '', '']);
  assert.deepEqual(r.code.map((l) => l.callee), ['', '', '', '', '', '', '', '', 'get', '', '', '']);
  // enter (line 6 too) does not make line 6 a stop; leave and return do.
  assert.deepEqual(r.stops, [5, 6, 8, 9, 10]);
  const bad = m.compile('program p(input, output);\nvar x: integer;\nbegin\n  x := 1\n  x := 2\nend.\n');
  assert.deepEqual(bad.errorAt, {line: 4, column: 9, message: "missing ';' at the end of line 4"});
  const warned = m.compile('program p(input, output);\nvar a, b: integer;\nbegin\n  a := 1;\n  b := 0;\n' +
                           '  if a <= b and a then write(1) else write(0)\nend.\n');
  assert.deepEqual(warned.warningList, [{line: 6, column: 13,
    text: "'and' is applied before the comparison '<=': put the comparison in parentheses"}]);
  const two = m.compile('program p(input, output);\nvar i: integer;\nbegin\n  i := 4294967297;\n  i := 4294967298\nend.\n');
  assert.deepEqual(two.warningList.map((w) => [w.line, w.column, w.text]),
                   [[4, 8, '4294967297 is outside 32 bits: it is taken as 1'], [5, 8, '4294967298 is outside 32 bits: it is taken as 2']]);
});

// errorAt and warningList say what the explanation's and the warnings' text
// say: a missing 'end' is an error at the end of line 6 (its hint and its
// note at the 'begin' of line 5 are not the error); the warnings come by
// place, the indentation's on line 6 before the literal's on line 7.
test('compile: errorAt and warningList agree with the explanation and the warnings', async () => {
  const m = await ready;
  const bad = m.compile('program p(input, output);\nvar x: integer;\nbegin\n  if x > 0 then\n  begin\n' +
                        '    write(1)\n  else write(0)\nend.\n');
  assert.deepEqual(bad.errorAt, {line: 6, column: 13, message: "missing 'end' at the end of line 6"});
  assert.ok(bad.explanation.startsWith(
    `program.pas:${bad.errorAt.line}:${bad.errorAt.column}: error: ${bad.errorAt.message}\n`), bad.explanation);
  assert.ok(bad.explanation.includes("program.pas:5:3: note: this 'begin' has no 'end'\n"), bad.explanation);
  assert.deepEqual(bad.warningList, []);
  const warned = m.compile('program p(input, output);\nvar k: integer;\nbegin\n  while k < 3 do\n' +
                           '    write(k);\n    k := 1;\n    k := 4294967297\nend.\n');
  assert.equal(warned.errorAt, null);
  assert.deepEqual(warned.warningList.map((w) => [w.line, w.column]), [[6, 5], [7, 10]]);
  assert.equal(warned.warningList[1].text, '4294967297 is outside 32 bits: it is taken as 1');
  assert.equal(warned.warnings,
               warned.warningList.map((w) => `program.pas:${w.line}:${w.column}: warning: ${w.text}\n`).join(''));
});

// compileAsDefined compiles as the language's definition has it: a real
// compared with an integer takes the integer as it is, where compile
// converts it first (into $t0, so the comparison's 0 or 1 goes to $t1).
test('compileAsDefined: a mixed comparison without the conversion', async () => {
  const m = await ready;
  const source = 'program p(input, output);\nvar i: integer; var x: real;\nbegin\n  i := x < 1\nend.\n';
  const head = '        jump.i  #lab0                   ;jump.i  lab0\nlab0:\n';
  const tail = '        exit                            ;exit    \n';
  const sound = m.compile(source);
  assert.equal(sound.status, 0);
  assert.equal(sound.assembly, head +
    '        inttoreal.i #1,12               ;inttoreal.i 1,$t0\n' +
    '        jl.r    4,12,#lab1              ;jl.r    x,$t0,lab1\n' +
    '        mov.i   #0,20                   ;mov.i   0,$t1\n' +
    '        jump.i  #lab2                   ;jump.i  lab2\n' +
    'lab1:\n' +
    '        mov.i   #1,20                   ;mov.i   1,$t1\n' +
    'lab2:\n' +
    '        mov.i   20,0                    ;mov.i   $t1,i\n' + tail);
  const defined = m.compileAsDefined(source);
  assert.equal(defined.status, 0);
  assert.equal(defined.assembly, head +
    '        jl.r    4,#1,#lab1              ;jl.r    x,1,lab1\n' +
    '        mov.i   #0,12                   ;mov.i   0,$t0\n' +
    '        jump.i  #lab2                   ;jump.i  lab2\n' +
    'lab1:\n' +
    '        mov.i   #1,12                   ;mov.i   1,$t0\n' +
    'lab2:\n' +
    '        mov.i   12,0                    ;mov.i   $t0,i\n' + tail);
});

// Large but valid work gets a status, never an exception.
test('a listing past the page\'s 64 MB is a compile error of the page', async () => {
  const m = await ready;
  // Each of 10,000 empty procedures lists every global entry before it: the
  // listings would come to gigabytes.
  let source = 'program p(input, output);\n';
  for (let i = 0; i < 10000; ++i) source += `procedure q${i};\nbegin\nend;\n`;
  source += 'begin\nend.\n';
  const c = m.compile(source);
  assert.deepEqual([c.status, c.stderr, c.message, c.errorLine], [1, 'Error: output too large for the page \n', '', 0]);
  assert.ok(c.listing.length <= 64 * 2 ** 20);
});

test('a run that writes past 64 MB stops at the write that passes it', async () => {
  const m = await ready;
  // Lines 13 to 22 are the ten writes of 12 bytes ("-1234567890\n") each
  // turn.  5,592,405 writes fill 67,108,860 bytes; the next one, the sixth
  // of its turn (line 18), would pass 67,108,864.
  const c = m.compile('program p(input, output);\nvar a: integer;\nbegin\n  a := -1234567890;\n  while a < 0 do\n    write(a, a, a, a, a, a, a, a, a, a)\nend.\n');
  assert.equal(c.status, 0, c.stderr);
  const r = m.run(c.assembly, '');
  assert.equal(r.status, 3);
  assert.equal(r.stderr, 'Runtime error: output limit of 64 MB reached at line 18\n  in the main program\n');
  assert.equal(r.stdout.length, 67108860);
  assert.ok(r.stdout.endsWith('-1234567890\n'));
});

test('a lone surrogate in the source, the input or the assembly reads as one U+FFFD', async () => {
  const m = await ready;
  const c = m.compile('program p(input, output);\nvar x: integer;\nbegin { x\ud800}\n  read(x)\nend.\n');
  assert.equal(c.status, 0, c.stderr);
  // The character after the surrogate is kept: the token is U+FFFD alone.
  const r = m.run(c.assembly, '\ud800 1');
  assert.deepEqual([r.status, r.stdout, r.stderr],
                   [3, '', 'Runtime error: invalid integer \ufffd in input at line 3\n  in the main program\n']);
  const a = m.run('        jump.i  #lab0 ;\ud800\nlab0:\n        write.i #7\n        exit\n', '');
  assert.deepEqual([a.status, a.stdout, a.stderr], [0, '7\n', '']);
});

// The module watches only the steps it keeps, so past them it runs at the
// machine's own speed: within 3 times the native minipas-vm on the loop
// benchmark, both stopped by the same step limit.  Best of five runs each,
// taken in turn: with three, one full test run measured 3.05 where the test
// alone measures 1.8 to 2.3.
test('speed: a long run in the module is within 3 times the native machine', async () => {
  const m = await ready;
  assert.ok(fs.existsSync(nativeVm), `${nativeVm} is missing: build the native tree first`);
  const program = path.join(root, 'bench', 'vm', 'loop.pas');
  const c = m.compile(read(program));
  assert.equal(c.status, 0, c.stderr);
  const limit = 60000000;
  const refused = new RegExp(`^Runtime error: step limit of ${limit} steps exceeded at line \\d+ \\(assembly line \\d+\\)\n`);
  let native = Infinity;
  let module = Infinity;
  for (let i = 0; i < 5; ++i) {
    let t = process.hrtime.bigint();
    // Unchecked, as the module's run of the assembly is (the loop's sum
    // wraps around).
    const n = require('child_process').spawnSync(nativeVm, ['--unchecked', '--max-steps', String(limit), program],
                                                 {encoding: 'utf8'});
    native = Math.min(native, Number(process.hrtime.bigint() - t) / 1e9);
    assert.equal(n.status, 3);
    assert.match(n.stderr, refused);
    t = process.hrtime.bigint();
    const r = m.run(c.assembly, '', limit);
    module = Math.min(module, Number(process.hrtime.bigint() - t) / 1e9);
    assert.equal(r.status, 3);
    assert.equal(r.trace.length, 100000);
  }
  const ratio = module / native;
  console.log(`# speed: module ${module.toFixed(3)} s, native ${native.toFixed(3)} s, ratio ${ratio.toFixed(2)}`);
  assert.ok(ratio <= 3, `module ${module} s against native ${native} s`);
});

// runSource against the native minipas-vm run from the same source file:
// status, standard output and standard error byte for byte.
const os = require('os');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'minipas-module-'));
function nativeRun(source, input, limit) {
  // Named as the module names a source in its explanations and warnings.
  fs.writeFileSync(path.join(work, 'program.pas'), source);
  const r = require('child_process').spawnSync(nativeVm, ['--max-steps', String(limit), 'program.pas'],
                                              {input, encoding: 'utf8', cwd: work});
  return {status: r.status, stdout: r.stdout, stderr: r.stderr};
}

// The guide's programs: each ```pascal block with the ```input after it.
function guidePrograms() {
  const lines = read(path.join(root, 'docs', 'language.md')).split('\n');
  const programs = [];
  for (let i = 0; i < lines.length; ++i) {
    const t = lines[i].trim();
    if (!t.startsWith('```') || t.indexOf('`', 3) >= 0) continue;
    const kind = t.slice(3).trim().split(' ')[0];
    let body = '';
    for (++i; i < lines.length && lines[i].trim() !== '```'; ++i) body += lines[i] + '\n';
    if (kind === 'pascal') programs.push({line: i, source: body, input: ''});
    else if (kind === 'input' && programs.length) programs[programs.length - 1].input = body;
  }
  return programs;
}

// Runtime errors in subprograms, worked out by hand: the chain names each
// call's source line and the kind of what it entered.
const failing = [
  ['division by zero in a function called from a procedure',
   'program p(input, output);\nvar x: integer;\nfunction f(a: integer): integer;\nbegin\n  f := a div 0\nend;\n' +
   'procedure q(b: integer);\nbegin\n  x := f(b)\nend;\nbegin\n  q(x)\nend.\n', '',
   /^Runtime error: division by zero at line 5 \(assembly line \d+\)\n  in function f, called at line 9\n  in procedure q, called at line 12\n  in the main program\n$/],
  ['end of input inside a procedure',
   'program p(input, output);\nvar x: integer;\nprocedure get(v: integer);\nbegin\n  read(v)\nend;\nbegin\n  get(x);\n  write(x)\nend.\n', '',
   /^Runtime error: read past the end of input at line 5 \(assembly line \d+\)\n  in procedure get, called at line 8\n  in the main program\n$/],
  ['a real too large for an integer',
   'program p(input, output);\nvar n: integer;\nvar x: real;\nbegin\n  x := 100000.0 * 100000.0;\n  n := x\nend.\n', '',
   /^Runtime error: real value 10000000000.0 out of integer range at line 6 \(assembly line \d+\)\n  in the main program\n$/],
  ['endless recursion at the step limit',
   'program p(input, output);\nvar x: integer;\nprocedure r(a: integer);\nbegin\n  r(a)\nend;\nbegin\n  r(x)\nend.\n', '',
   /^Runtime error: step limit of 1000 steps exceeded at line \d+ \(assembly line \d+\)\n(  (in procedure r, called at line (5|8)|\.\.\. \d+ more calls)\n)+  in the main program\n$/],
];

test('runSource equals minipas-vm PROG.pas on the examples, the guide and runtime errors', async () => {
  const m = await ready;
  assert.ok(fs.existsSync(nativeVm), `${nativeVm} is missing`);
  const cases = [];
  for (const f of fs.readdirSync(examplesDir).filter((f) => f.endsWith('.pas')).sort()) {
    const inFile = path.join(examplesDir, f.slice(0, -4) + '.in');
    cases.push([`example ${f}`, read(path.join(examplesDir, f)), fs.existsSync(inFile) ? read(inFile) : '', 100000000]);
  }
  for (const g of guidePrograms()) cases.push([`guide line ${g.line}`, g.source, g.input, 100000000]);
  for (const [name, source, input, pattern] of failing) {
    cases.push([name, source, input, 1000]);
    const r = m.runSource(source, input, 1000);
    assert.equal(r.status, 3, name);
    assert.match(r.stderr, pattern, name);
  }
  assert.ok(cases.length > 20);
  for (const [name, source, input, limit] of cases) {
    const r = m.runSource(source, input, limit);
    assert.deepEqual({status: r.status, stdout: r.stdout, stderr: r.stderr}, nativeRun(source, input, limit), name);
  }
});

test('runSource: a compile error is the compiler\'s line and nothing runs', async () => {
  const m = await ready;
  const r = m.runSource('program p(input, output);\nbegin\n  x := 1\nend.\n', '', 1000);
  assert.deepEqual([r.status, r.stdout, r.trace.length], [1, '', 0]);
  // The compiler's line, then the explanation minipas-vm gives.
  assert.match(r.stderr, /^Error:Undeclared variable x in line 3\nprogram\.pas:3:3: error: /);
});

test('runSource trace: source line, cell and value, frame pointer, output so far', async () => {
  const m = await ready;
  const r = m.runSource(doubling, '21\n', 1000);
  const top = 64 * 2 ** 20;
  // The lines of the doubling program as the record above gives them.
  assert.deepEqual(r.trace, [
    {line: 1, wrote: '', source: 1, cell: -1, value: 0, fp: top, out: 0},
    {line: 3, wrote: '[0]=21', source: 4, cell: 0, value: 21, fp: top, out: 0},
    {line: 4, wrote: '[8]=42', source: 5, cell: 8, value: 42, fp: top, out: 0},
    {line: 5, wrote: '[4]=42', source: 5, cell: 4, value: 42, fp: top, out: 0},
    {line: 6, wrote: 'output 42', source: 6, cell: -1, value: 0, fp: top, out: 3},
    {line: 7, wrote: '', source: 7, cell: -1, value: 0, fp: top, out: 3},
  ]);
});

// The listing's entry lines that have storage: "; N Local|Global [reference]
// variable NAME [array [L..H] of] TYPE offset=K".
function listedScopes(listing) {
  const scopes = [];
  for (const block of listing.split('; Symbol table dump for ').slice(1)) {
    const lines = block.split('\n');
    const title = lines[0];
    const entries = [];
    for (const l of lines.slice(1)) {
      const e = /^; \d+ (Local|Global) (reference )?variable (\S+) (?:array \[(\d+)\.\.(\d+)\] of )?(integer|real) offset=(-?\d+)$/.exec(l);
      if (!e) continue;
      // A subprogram's scope is its local region; the main program's, the globals.
      if (title !== 'main program' && e[1] === 'Global') continue;
      const x = {name: e[3], type: e[6], offset: Number(e[7]), address: e[2] !== undefined};
      if (e[4] !== undefined) Object.assign(x, {low: Number(e[4]), high: Number(e[5])});
      entries.push(x);
    }
    scopes.push({title, entries});
  }
  return scopes;
}

test('the map of each golden case that compiles is what its listing says', async () => {
  const m = await ready;
  let checked = 0;
  for (const f of goldenFiles) {
    const c = m.compile(read(path.join(goldenDir, f)));
    if (c.status !== 0) continue;
    const listed = listedScopes(c.listing);
    assert.equal(c.map.length, listed.length, f);
    c.map.forEach((scope, i) => {
      // The listing titles every subprogram "function NAME".
      assert.equal(listed[i].title, scope.name === '' ? 'main program' : `function ${scope.name}`, f);
      assert.deepEqual(scope.entries.map(({kind, ...rest}) => rest), listed[i].entries, `${f} ${listed[i].title}`);
      for (const e of scope.entries) {
        const want = e.name.startsWith('$') ? 'temporary'
          : scope.function && e.name === scope.name ? 'result'
          : e.address ? 'parameter' : 'variable';
        assert.equal(e.kind, want, `${f} ${e.name}`);
      }
    });
    ++checked;
  }
  assert.ok(checked > 20, `${checked} golden cases compile`);
});

test('the map by hand: globals, a function\'s parameter, result and temporary', async () => {
  const m = await ready;
  const c = m.compile('program p(input, output);\nvar a: array [1..3] of integer;\nvar s: real;\n' +
                      'function avg(w: array [1..3] of integer): real;\nbegin\n  avg := (w[1] + w[3]) / 2\nend;\n' +
                      'begin\n  s := avg(a)\nend.\n');
  assert.equal(c.status, 0, c.stderr);
  assert.deepEqual(c.map.map((s) => [s.name, s.function]), [['avg', true], ['', false]]);
  const [avg, main] = c.map;
  // a takes 12 bytes from 0, s 8 from 12.
  assert.deepEqual(main.entries.slice(0, 2), [
    {name: 'a', kind: 'variable', type: 'integer', low: 1, high: 3, offset: 0, address: false},
    {name: 's', kind: 'variable', type: 'real', offset: 12, address: false},
  ]);
  // Above the frame pointer: the old frame pointer at 0, the return address
  // at 4, then the result address at 8 and w's address at 12.
  assert.deepEqual(avg.entries.slice(0, 2), [
    {name: 'w', kind: 'parameter', type: 'integer', low: 1, high: 3, offset: 12, address: true},
    {name: 'avg', kind: 'result', type: 'real', offset: 8, address: true},
  ]);
  assert.ok(avg.entries.slice(2).every((e) => e.kind === 'temporary' && e.offset < 0));
});

// doubling's six steps: the opening jump, read(x) into 0, x * 2 into $t0
// at 8, y at 4, the write, exit.  reading from step 4, inside get: its
// frame made at step 3 (BP 67108852: &x pushed at 67108860, the return
// point at 67108856, the saved BP below), read(v) into x, return at 6.
test('runSource and runSteps: each step as numbers, the cells by name, the calls and the cells at a later start', async () => {
  const m = await ready;
  const r = m.runSource(doubling, '21', 100);
  const c = r.columns;
  assert.deepEqual([...c.line], [1, 3, 4, 5, 6, 7]);
  assert.deepEqual([...c.source], [1, 4, 5, 5, 6, 7]);
  assert.deepEqual([...c.cell], [-1, 0, 8, 4, -1, -1]);
  assert.deepEqual([...c.value].slice(1, 4), [21, 42, 42]);
  assert.deepEqual([...c.name].map((i) => (i < 0 ? '' : r.names[i])), ['', 'x', '$t0', 'y', '', '']);
  assert.deepEqual([...c.real], [0, 0, 0, 0, 0, 0]);
  assert.deepEqual([...c.kind], [4, 0, 0, 0, 0, 0]);
  assert.deepEqual([...c.event], [0, 0, 0, 0, 3, 0]);
  assert.deepEqual([...c.stop], [0, 1, 1, 1, 1, 1]);
  assert.deepEqual([...c.out], [0, 0, 0, 0, 3, 3]);
  assert.deepEqual([...c.frame], [-1, -1, -1, -1, -1, -1]);
  assert.deepEqual([...c.regs], [0, 0, 0, 0, 0, 0]);
  assert.equal(r.calls.parent.length, 0);
  assert.equal(r.startFrame, -1);
  assert.equal(r.startCells.addr.length, 0);

  const w = m.runSteps(reading, '5', 100, 4);
  assert.equal(w.start, 4);
  const k = w.columns;
  assert.deepEqual([...k.line], [4, 5, 6, 10, 11, 12]);
  assert.deepEqual([...k.kind], [0, 0, 3, 0, 0, 0]);
  assert.deepEqual([...k.frame], [0, 0, -1, -1, -1, -1]);
  assert.equal(w.names[k.name[0]], 'x');
  assert.deepEqual([k.cell[0], k.value[0]], [0, 5]);
  // leave: SP to BP, then BP back (2 | 1 << 2); return moves SP (2).
  assert.deepEqual([k.regs[1], k.sp[1], k.fp[1], k.regs[2], k.sp[2]], [6, 67108856, 67108864, 2, 67108860]);
  assert.deepEqual({parent: [...w.calls.parent], callee: [...w.calls.callee].map((i) => w.names[i]), line: [...w.calls.line],
                    source: [...w.calls.source], fp: [...w.calls.fp], entered: [...w.calls.entered]},
                   {parent: [-1], callee: ['get'], line: [9], source: [8], fp: [67108852], entered: [-1]});
  assert.equal(w.startFrame, 0);
  // x at 0, not read yet; get's v holds &x.
  assert.deepEqual([...w.startCells.addr], [0, 67108860]);
  assert.deepEqual([...w.startCells.value], [0, 0]);
  assert.deepEqual([...w.startCells.real], [0, 0]);
});

// runSteps is runSource as numbers only: from step 0 the same result
// without the steps' text, and from every later step the same steps.
test('runSteps: runSource\'s numbers from every step, without the steps\' text', async () => {
  const m = await ready;
  const all = m.runSource(recursiveSource, '', 1000);
  const plain = (r) => JSON.stringify([r.status, r.stdout, r.stderr, r.steps, r.start, r.columns, r.calls, r.startFrame,
                                       r.names, r.startCells, r.error], (k, v) => (ArrayBuffer.isView(v) ? [...v] : v));
  const first = m.runSteps(recursiveSource, '', 1000, 0);
  assert.equal(plain(first), plain(all));
  assert.equal(first.trace, undefined);
  assert.equal(all.trace.length, all.steps);
  // The columns that hold no index into a window's own names or calls.
  const fields = ['line', 'source', 'cell', 'value', 'real', 'fp', 'sp', 'regs', 'out', 'kind', 'event', 'stop'];
  for (let from = 1; from <= all.steps; ++from) {
    const s = m.runSteps(recursiveSource, '', 1000, from);
    assert.deepEqual([s.status, s.stdout, s.stderr, s.steps, s.start], [all.status, all.stdout, all.stderr, all.steps, from]);
    for (const f of fields) assert.deepEqual([...s.columns[f]], [...all.columns[f].slice(from)], `${f} from ${from}`);
    assert.equal(s.trace, undefined);
  }
  // The wrapper passes well-formed text, as for the other calls.
  assert.equal(m.runSteps('\ud800' + doubling, '21\n', 1000, 0).status, 1);
});

test('formatReal: a real as the machine writes it', async () => {
  const m = await ready;
  assert.equal(m.formatReal(7), '7.0');
  assert.equal(m.formatReal(1e16), '1e+16');
});

// down(k) = k + down(k - 1), down(0) = 0, called with k = 2 at line 13; the
// function calls itself at line 8.
const recursiveSource = 'program p(input, output);\nvar total, k: integer;\nfunction down(n: integer): integer;\nbegin\n' +
  '  if n < 1 then\n    down := 0\n  else\n    down := n + down(n - 1)\nend;\nbegin\n  k := 2;\n  write(k);\n' +
  '  total := down(k);\n  write(total)\nend.\n';

test('seekStep: the next step that enters a line, past a return into the middle of one', async () => {
  const m = await ready;
  // Three passes: 3 steps to start, then 8 a pass (3 for the test at line
  // 6, 2 each for lines 8 and 9, the jump at 10); line 9 is entered at steps
  // 8, 16 and 24 (from 0), the write at line 11 is step 31.
  const loop3 = 'program p(input, output);\nvar i, s: integer;\nbegin\n  i := 0;\n  s := 0;\n  while i < 3 do\n  begin\n' +
    '    i := i + 1;\n    s := s + i\n  end;\n  write(s)\nend.\n';
  const seek = (from, lines) => m.seekStep(loop3, '', 1000, from, {mode: 'break', lines});
  assert.deepEqual([seek(0, [9]), seek(9, [9]), seek(17, [9]), seek(25, [9])], [8, 16, 24, -1]);
  assert.equal(seek(0, [11]), 31);
  assert.equal(seek(20, [9, 11]), 24);
  // Line 7 (begin) makes nothing; no lines, nothing found.
  assert.equal(seek(0, [7]), -1);
  assert.equal(seek(0, []), -1);
  // In down, line 8 is entered once in each of the two calls that recurse:
  // jump, mov, write, push, push, call, enter, then jl, mov, jump, je at
  // line 5 put the first sub of line 8 at step 11, and nine steps later the
  // second call's; the returns back into line 8 are not entries.
  const r = m.runSource(recursiveSource, '', 1000);
  const hits = [];
  for (let from = 0, i; (i = m.seekStep(recursiveSource, '', 1000, from, {mode: 'break', lines: [8]})) >= 0; from = i + 1) hits.push(i);
  assert.deepEqual(hits, [11, 20]);
  assert.deepEqual(hits.map((i) => r.trace[i].source), [8, 8]);
  assert.ok(r.trace.filter((s, i) => i > 20 && s.source === 8).length > 0);
  // A step limit ends the search.
  assert.equal(m.seekStep(loop3, '', 20, 0, {mode: 'break', lines: [11]}), -1);
});

test('seekStep and seekBack for line steps: from every step of a recursive run, as the steps themselves say', async () => {
  const m = await ready;
  const c = m.compile(recursiveSource);
  const ops = c.code.map((l) => l.op);
  const r = m.runSource(recursiveSource, '', 1000);
  const t = r.trace;
  // The active calls before each step, from the calls and returns before it.
  const depth = [0];
  t.forEach((s, i) => depth.push(depth[i] + (ops[s.line - 1] === 'call' ? 1 : ops[s.line - 1] === 'return' ? -1 : 0)));
  // Neither an enter nor the opening jump at assembly line 1, charged to
  // the heading.
  const stoppable = (i) => t[i].source !== 0 && ops[t[i].line - 1] !== 'enter' && t[i].line !== 1;
  const tests = {
    line: (L, d) => (i) => stoppable(i) && depth[i] <= d && (t[i].source !== L || depth[i] < d),
    into: (L, d) => (i) => stoppable(i) && (t[i].source !== L || depth[i] !== d),
    out: (L, d) => (i) => stoppable(i) && depth[i] < d,
  };
  let inside = 0;
  for (let p = 0; p < t.length; ++p) {
    const L = p > 0 ? t[p - 1].source : 0;
    const d = p > 0 ? depth[p - 1] : 0;
    if (d > 0) inside += 1;
    for (const mode of ['line', 'into', 'out']) {
      let want = -1;
      for (let i = p; i < t.length; ++i) if (tests[mode](L, d)(i)) { want = i; break; }
      assert.equal(m.seekStep(recursiveSource, '', 1000, p, {mode, line: L, depth: d}), want, `${mode} from ${p}`);
    }
  }
  // Most starts are inside a call, where out has somewhere to go.
  assert.ok(inside > t.length / 2);
  // Back: the last step before each step that each search looks for, and
  // the call made at each depth.
  tests.call = (L, d) => (i) => ops[t[i].line - 1] === 'call' && depth[i] === d;
  for (let before = 0; before <= t.length; ++before) {
    const L = before > 0 ? t[before - 1].source : 0;
    const d = before > 0 ? depth[before - 1] : 0;
    for (const [mode, dd] of [['line', d], ['into', d], ['out', d], ['call', 0], ['call', 1]]) {
      let want = -1;
      for (let i = before - 1; i >= 0; --i) if (tests[mode](L, dd)(i)) { want = i; break; }
      assert.equal(m.seekBack(recursiveSource, '', 1000, before, {mode, line: L, depth: dd}), want, `${mode} ${dd} before ${before}`);
    }
  }
  // By hand: the call of down made in the main program is step 5 (jump,
  // mov, write, push, push, call), the one made in down step 14.
  assert.equal(m.seekBack(recursiveSource, '', 1000, 46, {mode: 'call', depth: 0}), 5);
  assert.equal(m.seekBack(recursiveSource, '', 1000, 46, {mode: 'call', depth: 1}), 14);
  // By hand: over the call at line 13 from its first push, the next line is
  // 14, whose write of total is the step before exit, 44 of 0..45.
  assert.equal(t.length, 46);
  assert.equal(m.seekStep(recursiveSource, '', 1000, 4, {mode: 'line', line: 13, depth: 0}), 44);
});

// A number the page passes is a whole number in its range, or the call is
// refused with a RangeError naming it; nothing silently becomes step 0 or
// nothing.  doubling has 8 lines as the page counts them (7 newlines).
test('numeric arguments: whole and in range, refused at one past each edge', async () => {
  const m = await ready;
  const top = Number.MAX_SAFE_INTEGER;
  const int = 2147483647;
  const seek = (from, target) => m.seekStep(doubling, '21\n', 1000, from, target);
  const back = (before, target) => m.seekBack(doubling, '21\n', 1000, before, target);
  const win = (from) => m.runSteps(doubling, '21\n', 1000, from);
  const lines = (n) => Array.from({length: n}, (_, i) => i + 1);
  const bound = (name, high) => `${name} must be a whole number from 0 to ${high}, not `;
  const refused = [
    [() => win(Infinity), bound('from', top) + 'Infinity'],
    [() => win(1e300), bound('from', top) + '1e+300'],
    [() => win(top + 1), bound('from', top) + '9007199254740992'],
    [() => win(-1), bound('from', top) + '-1'],
    [() => win(1.5), bound('from', top) + '1.5'],
    [() => win(NaN), bound('from', top) + 'NaN'],
    [() => win('3'), bound('from', top) + '3'],
    [() => win(undefined), bound('from', top) + 'undefined'],
    [() => win(0.5), bound('from', top) + '0.5'],
    [() => seek(Infinity, {mode: 'break', lines: [5]}), bound('from', top) + 'Infinity'],
    [() => back(1e300, {mode: 'call', depth: 0}), bound('before', top) + '1e+300'],
    [() => seek(0, {mode: 'break', lines: lines(9)}), bound('lines.length', 8) + '9'],
    [() => seek(0, {mode: 'break', lines: {length: 1e7}}), bound('lines.length', 8) + '10000000'],
    [() => seek(0, {mode: 'break', lines: [5, -1]}), bound('a breakpoint line', int) + '-1'],
    [() => seek(0, {mode: 'break', lines: [int + 1]}), bound('a breakpoint line', int) + '2147483648'],
    [() => seek(0, {mode: 'line', line: int + 1, depth: 0}), bound('line', int) + '2147483648'],
    [() => seek(0, {mode: 'line', line: 5, depth: -1}), bound('depth', int) + '-1'],
    [() => back(10, {mode: 'call', depth: int + 1}), bound('depth', int) + '2147483648'],
  ];
  for (const [call, message] of refused) assert.throws(call, {name: 'RangeError', message}, message);
  // At each edge the call is made; a window from past the run's end holds
  // no step.
  const w = win(top);
  assert.deepEqual([w.status, w.steps, w.start, w.columns.line.length], [0, m.runSource(doubling, '21\n', 1000).steps, top, 0]);
  assert.equal(win(0).columns.line.length, 6);
  assert.ok(seek(0, {mode: 'break', lines: lines(8)}) >= 0);
  assert.equal(seek(top, {mode: 'break', lines: [int]}), -1);
  assert.equal(seek(0, {mode: 'line', line: int, depth: int}), seek(0, {mode: 'line', line: 0, depth: 0}));
  assert.equal(back(top, {mode: 'call', depth: int}), -1);
});

test('a refused call leaves the module\'s memory as it was', async () => {
  const m = await ready;
  const big = '{' + 'x'.repeat(1 << 20) + '}\n' + doubling;
  m.seekStep(big, '', 10, 0, {mode: 'break', lines: [1]});
  const before = m.HEAP8.length;
  for (let i = 0; i < 300; ++i) assert.throws(() => m.seekStep(big, '', 10, Infinity, {mode: 'break', lines: [1]}), RangeError);
  assert.equal(m.HEAP8.length, before);
});
