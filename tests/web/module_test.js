// The WebAssembly module against the command-line tools' expectations: every
// golden case through compile (status, assembly, listing and standard error
// byte for byte), every example through run against its expected output, and
// the run's trace and step limit on programs worked out by hand.  The source
// line record of every golden case must equal the native build's, as its
// tests/web/source_lines prints it.
// Usage: node tests/web/module_test.js build-web/site [build/tests/web/source_lines]
const test = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web', 'site'));
const nativeLines = path.resolve(process.argv[3] || path.join(root, 'build', 'tests', 'web', 'source_lines'));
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

const goldenDir = path.join(root, 'tests', 'golden');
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
