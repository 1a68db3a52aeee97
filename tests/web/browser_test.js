// The page in headless Chromium, served from build-web/site on 127.0.0.1:
// type a program, read the assembly and listing panes, hover a source line,
// run with input, step, hit a runtime error, a failed check and the step
// limit, stop a long run, fall back to the default step limit, step into a
// recursive function and read its frames by name, check the layout at two
// window sizes; step by lines, into and out of calls and back, stop at
// breakpoints, past the first 100,000 steps too, read an instruction's help,
// use the keys, open a shared address; compile with the page's own
// compiler failing, load and run with the network cut off, measure the
// layout for stepping, resize the panes, use the editor's own keys; saves
// screenshots of the page in build-web (playground-steps.png and
// playground-1024.png are the README's, playground-1280.png the guide's).
// Usage: node tests/web/browser_test.js build-web/site
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {serve} = require('./serve.js');

const root = path.join(__dirname, '..', '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build-web', 'site'));

// read(x); y := x * 2; write(y): x at 0, y at 4, the product in $t0 at 8.
const doubling = 'program p(input, output);\nvar x, y: integer;\nbegin\n  read(x);\n  y := x * 2;\n  write(y)\nend.\n';
// read(a, b); write(a div b): the division is the fifth assembly line.
const division = 'program p(input, output);\nvar a, b: integer;\nbegin\n  read(a, b);\n  write(a div b)\nend.\n';
// A procedure reading into its parameter: the read is assembly line 4 and
// source line 5, and the call that entered get is assembly line 9.
const reading = 'program p(input, output);\nvar x: integer;\nprocedure get(v: integer);\nbegin\n  read(v)\nend;\nbegin\n  get(x);\n  write(x)\nend.\n';
const forever = 'program p(input, output);\nvar i: integer;\nbegin\n  i := 0;\n  while 0 < 1 do\n    i := i + 1\nend.\n';

let server, browser, page, url;
const dialogs = [];

test.before(async () => {
  server = await serve(site);
  url = `http://127.0.0.1:${server.address().port}/`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu'],
  });
  page = await browser.newPage();
  await page.setViewport({width: 1400, height: 820});
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  // Picking an example over an edited program asks first; the tests agree.
  page.on('dialog', (d) => { dialogs.push(d.message()); d.accept(); });
  await page.goto(url);
  await page.waitForSelector('body[data-ready]', {timeout: 20000});
  assert.deepEqual(errors, []);
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// The editor, where keys go and text is read.
const EDITOR = '#source .cm-content';
// The editor's text, as the page reads it.
const sourceText = (p = page) => p.$eval('#source', (el) => el.view.state.doc.toString());

// Replaces the editor's text by typing, as a user would.  Each line's own
// indentation is typed as it stands: a new line starts at the column where
// the editor puts it, and is taken back to the line's start first.
async function typeProgram(text) {
  await page.click(EDITOR);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await typeLines(text);
}

async function typeLines(text, p = page) {
  const lines = text.split('\n');
  for (let i = 0; i < lines.length; ++i) {
    if (i > 0) {
      await p.keyboard.press('Enter');
      // What the editor indented the new line by, selected and deleted.
      const indent = await p.$eval('#source', (el) => {
        const s = el.view.state;
        const head = s.selection.main.head;
        return head - s.doc.lineAt(head).from;
      });
      if (indent > 0) {
        await p.keyboard.down('Shift');
        await p.keyboard.press('Home');
        await p.keyboard.up('Shift');
        await p.keyboard.press('Backspace');
      }
    }
    await p.keyboard.type(lines[i]);
  }
}

async function setInput(text) {
  await page.$eval('#input', (el) => { el.value = ''; });
  await page.type('#input', text);
}

// Each assembly row as shown: [instruction or label, comment].
const assemblyRows = () => page.$$eval('#assembly .row', (rows) => rows.map((r) =>
  [r.querySelector('.code').textContent, (r.querySelector('.cm') || {textContent: ''}).textContent]));
const assemblyText = async () => JSON.stringify(await assemblyRows());
const rowsWith = (cls) => page.$$eval(`#assembly .row.${cls}`, (rows) => rows.map((r) => Number(r.dataset.line)));
// The source lines drawn with a mark, by number.
const sourceWith = (cls) => page.$eval('#source', (el, c) => {
  const view = el.view;
  return [...el.querySelectorAll('.cm-line')].filter((l) => l.classList.contains(c))
    .map((l) => view.state.doc.lineAt(view.posAtDOM(l)).number).sort((a, b) => a - b);
}, cls);
const text = (sel) => page.$eval(sel, (el) => el.textContent);

// Where a source line is drawn, scrolled into view first.
async function lineBox(line) {
  await page.$eval('#source', (el, n) => {
    const v = el.view;
    v.dispatch({effects: v.constructor.scrollIntoView(v.state.doc.line(n).from, {y: 'center'})});
  }, line);
  return page.$eval('#source', (el, n) => {
    const v = el.view;
    const at = v.coordsAtPos(v.state.doc.line(n).from);
    return {x: at.left, y: (at.top + at.bottom) / 2};
  }, line);
}

async function hoverSource(line) {
  const at = await lineBox(line);
  await page.mouse.move(at.x + 30, at.y);
}

// Clicks Run and waits for that run's own end.
async function runAndWait(p = page) {
  const runs = await p.evaluate(() => Number(document.body.dataset.runs || 0));
  await p.click('#run');
  await p.waitForFunction((n) => Number(document.body.dataset.runs || 0) > n &&
                                 document.getElementById('run').textContent === 'Run' && !document.getElementById('run').disabled,
                          {timeout: 120000}, runs);
}

test('typing a program shows its assembly and listing', async () => {
  await typeProgram(doubling);
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent) &&
                                   /write\.i 4/.test(document.getElementById('assembly').textContent));
  const rows = await assemblyRows();
  const labels = await page.$$eval('#assembly .row .tx', (tx) => tx.map((t) => t.classList.contains('label')));
  // The instructions in order, worked out from the statements.
  const instructions = rows.filter((_, i) => !labels[i]).map(([c]) => c.replace(/\s+/g, ' '));
  assert.deepEqual(instructions, ['jump.i #lab0', 'read.i 0', 'mul.i 0,#2,8', 'mov.i 8,4', 'write.i 4', 'exit']);
  // Exactly what the module gives: each line of its assembly, its indent
  // aside, is the row's instruction and then its comment.
  const want = await page.evaluate((src) => createMinipas().then((m) => { const r = m.compile(src); return [r.assembly, r.listing]; }), doubling);
  const lines = want[0].split('\n').slice(0, -1);
  assert.equal(rows.length, lines.length);
  lines.forEach((l, i) => {
    const [code, comment] = rows[i];
    assert.equal(labels[i], !/^\s/.test(l), l);
    assert.ok(l.trimStart().startsWith(code), `${l} starts with ${code}`);
    assert.ok(l.endsWith(comment) && l.trimStart().slice(code.length, l.trimStart().length - comment.length).trim() === '', l);
  });
  const listing = await text('#listing');
  assert.equal(listing, want[1]);
  assert.match(listing, /Global variable x integer offset=0/);
  assert.match(listing, /Global variable y integer offset=4/);
  assert.match(listing, /Global variable \$t0 integer offset=8/);
});

test('hovering a source line marks the assembly lines made from it', async () => {
  await hoverSource(5);  // y := x * 2
  assert.deepEqual(await sourceWith('focus'), [5]);
  assert.deepEqual(await rowsWith('linked'), [4, 5]);  // mul.i and mov.i
  await hoverSource(6);  // write(y)
  assert.deepEqual(await rowsWith('linked'), [6]);
  // And back: the write instruction's source line.
  const row = await page.$('#assembly .row[data-line="6"]');
  await row.hover();
  assert.deepEqual(await rowsWith('focus'), [6]);
  assert.deepEqual(await sourceWith('linked'), [6]);
  await page.mouse.move(1, 1);
});

test('a run with input shows the output; three steps reach the multiplication', async () => {
  await setInput('21');
  await runAndWait();
  assert.equal(await text('#output'), '42\n');
  // Before the first step nothing has run; the jump at the heading runs next.
  assert.deepEqual(await rowsWith('current'), []);
  assert.deepEqual(await rowsWith('next'), [1]);
  assert.deepEqual(await sourceWith('next'), [1]);
  for (let i = 0; i < 3; ++i) await page.click('#forward');
  assert.equal(await text('#step-pos'), 'step 3 of 6');
  // jump (1), read (3), mul (4): the product written to the temporary;
  // the mov.i that stores it in y runs next, on the same line.
  assert.deepEqual(await rowsWith('current'), [4]);
  assert.deepEqual(await sourceWith('current'), [5]);
  assert.deepEqual(await rowsWith('next'), [5]);
  assert.deepEqual(await sourceWith('next'), [5]);
  // The line under the assembly says what runs next.
  assert.equal(await text('#asm-help'), 'Runs next: mov.i: copies the integer at address 8 ($t0) to address 4 (y)');
  // Said on the page, in one line.
  assert.equal(await page.$eval('#marks-legend', (el) => el.textContent.replace(/\s+/g, ' ').trim()), 'just run runs next pointed at');
  await page.click('#forward');
  // write.i (6), on the line after: each mark on its own line.
  assert.deepEqual(await rowsWith('next'), [6]);
  assert.deepEqual(await sourceWith('current'), [5]);
  assert.deepEqual(await sourceWith('next'), [6]);
  await page.click('#back');
  const memory = await page.$$eval('#memory tr', (rows) => rows.map((r) => [r.cells[0].textContent, r.cells[1].textContent, r.className]));
  assert.deepEqual(memory, [['[0]', '21', ''], ['[8]', '42', 'now']]);
  await page.click('#back');
  assert.deepEqual(await rowsWith('current'), [3]);
});

// a[4] of a[1..3]: the index is checked at assembly line 4, where the low
// bound is taken off it, on source line 6.
const outOfBounds = 'program p(input, output);\nvar a: array [1..3] of integer;\nvar i: integer;\nbegin\n  i := 4;\n  a[i] := 1\nend.\n';

test('a checked run stops at an index out of bounds and marks both lines', async () => {
  await typeProgram(outOfBounds);
  await page.waitForFunction(() => /sub\.i/.test(document.getElementById('assembly').textContent));
  await setInput('');
  await runAndWait();
  assert.equal(await text('#messages'), 'Runtime error: index 4 is outside a[1..3] at line 6 (assembly line 4)\n  in the main program');
  assert.deepEqual(await rowsWith('error'), [4]);
  assert.deepEqual(await sourceWith('error'), [6]);
});

test('a runtime error marks its assembly line and its source line', async () => {
  await typeProgram(division);
  await page.waitForFunction(() => /div\.i/.test(document.getElementById('assembly').textContent));
  await setInput('7 0');
  await runAndWait();
  // The page runs the source: the error names the source line and the
  // assembly line, as minipas-vm PROG.pas does.
  assert.equal(await text('#messages'), 'Runtime error: division by zero at line 5 (assembly line 5)\n  in the main program');
  assert.deepEqual(await rowsWith('error'), [5]);
  assert.deepEqual(await sourceWith('error'), [5]);
});

test('a runtime error in a procedure marks the failing line, not the call', async () => {
  await typeProgram(reading);
  await page.waitForFunction(() => /call\.i/.test(document.getElementById('assembly').textContent));
  await setInput('');
  await runAndWait();
  assert.equal(await text('#messages'),
               'Runtime error: read past the end of input at line 5 (assembly line 4)\n' +
               '  in procedure get, called at line 8\n  in the main program');
  assert.deepEqual(await rowsWith('error'), [4]);
  assert.deepEqual(await sourceWith('error'), [5]);
});

test('a compile error marks its line and keeps the last good assembly', async () => {
  const before = await assemblyText();
  // Ten lines, an empty one after the last newline, and "bogus" on line 12.
  await page.click(EDITOR);
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await typeLines('\nbogus');
  await page.waitForFunction(() => /Error:/.test(document.getElementById('messages').textContent));
  assert.match(await text('#messages'), /^Error:.* in line 12$/m);
  assert.deepEqual(await sourceWith('error'), [12]);
  assert.equal(await assemblyText(), before);
  assert.equal(await page.$eval('#stale', (el) => el.hidden), false);
});

test('Run on a program that does not compile shows the error and runs nothing', async () => {
  await page.click('#run');
  await page.waitForFunction(() => /Nothing was run/.test(document.getElementById('messages').textContent));
  assert.match(await text('#messages'), /^Error:.* in line 12\n/);
  assert.equal(await text('#output'), '');
  assert.equal(await text('#step-pos'), 'no trace');
  assert.deepEqual(await sourceWith('error'), [12]);
});

// A warning on line 5, and on the same line a division by zero: the
// ninth step, the div.i at assembly line 16.
const warnedDivision = 'program p(input, output);\nvar a, b: integer;\nbegin\n  read(a, b);\n' +
  '  if a <= b and a then write(1) else write(a div b)\nend.\n';

test('a runtime error after a warning marks its lines, and the run stands at the failing step', async () => {
  await typeProgram(warnedDivision);
  await page.waitForFunction(() => /warning:/.test(document.getElementById('messages').textContent));
  await setInput('7 0');
  await runAndWait();
  assert.match(await text('#messages'), /^Runtime error: division by zero at line 5 \(assembly line 16\)$/m);
  assert.deepEqual(await rowsWith('error'), [16]);
  assert.deepEqual(await sourceWith('error'), [5]);
  assert.equal(await text('#step-pos'), 'step 9 of 9');
  assert.deepEqual(await rowsWith('current'), [16]);
  assert.equal((await globals()).a, '7');
  assert.equal((await globals()).b, '0');
  // Out in the main program: there is no caller, and the page says so.
  await page.focus('#assembly');
  await page.keyboard.down('Shift');
  await page.keyboard.press('F11');
  await page.keyboard.up('Shift');
  await page.waitForFunction(() => /no caller/.test(document.getElementById('messages').textContent));
  assert.equal(await text('#step-pos'), 'step 9 of 9');
});

test('a program that loops forever stops at the step limit, and the page answers meanwhile', async () => {
  await typeProgram(forever);
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent));
  await page.$eval('#max-steps', (el) => { el.value = '3000000'; });
  await page.click('#run');
  const t0 = Date.now();
  await page.evaluate(() => 1 + 1);
  assert.ok(Date.now() - t0 < 1000, 'the page answered late');
  await page.waitForFunction(() => /step limit/.test(document.getElementById('messages').textContent), {timeout: 60000});
  assert.match(await text('#messages'), /step limit of 3000000 steps exceeded/);
});

test('Run stays disabled while a run goes on, even after typing; Stop ends it', async () => {
  await typeProgram(forever);
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent));
  await page.$eval('#max-steps', (el) => { el.value = '2000000000'; });
  await page.click('#run');
  assert.equal(await page.$eval('#stop', (el) => el.hidden), false);
  // Typing recompiles: through an error and back to a good compile.
  await page.type(EDITOR, 'x');
  await page.waitForFunction(() => /Error:/.test(document.getElementById('messages').textContent));
  await page.keyboard.press('Backspace');
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent));
  assert.equal(await page.$eval('#run', (el) => el.disabled), true);
  assert.equal(await text('#run'), 'Running…');
  await page.click('#stop');
  assert.match(await text('#messages'), /^Stopped: /);
  assert.equal(await page.$eval('#run', (el) => el.disabled), false);
  assert.equal(await text('#run'), 'Run');
  assert.equal(await page.$eval('#stop', (el) => el.hidden), true);
  // A fresh worker runs the next program.
  await typeProgram(doubling);
  await page.waitForFunction(() => /write\.i 4/.test(document.getElementById('assembly').textContent));
  await setInput('5');
  await page.$eval('#max-steps', (el) => { el.value = '100'; });
  await runAndWait();
  assert.equal(await text('#output'), '10\n');
  assert.match(await text('#messages'), /^Finished: 6 steps traced/);
});

test('an empty or invalid step limit runs with the default, and shows it', async () => {
  for (const bad of ['', '0']) {
    await page.$eval('#max-steps', (el, v) => { el.value = v; }, bad);
    await setInput('8');
    await runAndWait();
    assert.equal(await text('#output'), '16\n');
    assert.equal(await page.$eval('#max-steps', (el) => el.value), '10000000');
  }
});

// Sets the editor's text at once, for programs too long to type.
async function setProgram(text) {
  await page.$eval('#source', (el, v) => { el.view.dispatch({changes: {from: 0, to: el.view.state.doc.length, insert: v}}); }, text);
}

test('work too large for the page, and a lone surrogate, are said as messages', async () => {
  let many = 'program p(input, output);\n';
  for (let i = 0; i < 10000; ++i) many += `procedure q${i};\nbegin\nend;\n`;
  await setProgram(many + 'begin\nend.\n');
  await page.waitForFunction(() => /too large/.test(document.getElementById('messages').textContent), {timeout: 60000});
  assert.match(await text('#messages'), /^Error: output too large for the page/m);

  // Ten writes of 12 bytes a turn at source line 6: the sixth write of a turn
  // (assembly line 18) is the one that would pass 64 MB.
  await setProgram('program p(input, output);\nvar a: integer;\nbegin\n  a := -1234567890;\n  while a < 0 do\n    write(a, a, a, a, a, a, a, a, a, a)\nend.\n');
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent));
  await page.$eval('#max-steps', (el) => { el.value = '100000000'; });
  await page.click('#run');
  await page.waitForFunction(() => /output limit/.test(document.getElementById('messages').textContent), {timeout: 120000});
  assert.match(await text('#messages'), /^Runtime error: output limit of 64 MB reached at line 6 \(assembly line 18\)$/m);

  await setProgram('program p(input, output);\nbegin { x\ud800}\nend.\n');
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent));
});

test('the output pane holds what was written before the current step; an edit clears the run', async () => {
  // Two writes: 7 at source line 4, then 8 at line 5.
  await typeProgram('program p(input, output);\nvar x: integer;\nbegin\n  write(7);\n  write(8)\nend.\n');
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent));
  await runAndWait();
  assert.equal(await text('#output'), '7\n8\n');
  // jump, write 7, write 8, exit.
  await page.click('#forward');
  assert.equal(await text('#output'), '');
  await page.click('#forward');
  assert.equal(await text('#output'), '7\n');
  assert.deepEqual(await sourceWith('current'), [4]);
  await page.click('#forward');
  assert.equal(await text('#output'), '7\n8\n');
  // An edit: the marks, the trace and the output go.
  await page.click(EDITOR);
  await page.keyboard.press('End');
  await page.type(EDITOR, ' ');
  assert.deepEqual(await sourceWith('current'), []);
  assert.equal(await text('#step-pos'), 'no trace');
  assert.equal(await text('#output'), '');
});

test('a reload keeps the program and its input', async () => {
  const source = await sourceText();
  await setInput('3 4');
  await page.reload();
  await page.waitForSelector('body[data-ready]', {timeout: 20000});
  assert.equal(await sourceText(), source);
  assert.equal(await page.$eval('#input', (el) => el.value), '3 4');
});

// down(k) = k + down(k - 1), down(0) = 0, with k = 2: the main program calls
// at line 13, the function itself at line 8 with n - 1 in a temporary.
const recursive = 'program p(input, output);\nvar total, k: integer;\nfunction down(n: integer): integer;\nbegin\n' +
  '  if n < 1 then\n    down := 0\n  else\n    down := n + down(n - 1)\nend;\nbegin\n  k := 2;\n  write(k);\n' +
  '  total := down(k);\n  write(total)\nend.\n';

test('inside a recursive function the Variables pane shows both frames by name', async () => {
  await typeProgram(recursive);
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent));
  await runAndWait();
  assert.equal(await text('#output'), '2\n3\n');
  const titles = () => page.$$eval('#variables .scope-title', (t) => t.map((x) => x.textContent));
  // Step on until the second call of down has its frame.
  for (let i = 0; i < 200 && (await titles()).length < 3; ++i) await page.click('#forward');
  assert.deepEqual(await titles(), ['function down, called at line 8', 'function down, called at line 13', 'globals']);
  const scopes = await page.$$eval('#variables .scope', (gs) => gs.map((g) =>
    [...g.querySelectorAll('.var')].map((v) => [v.querySelector('.name').textContent, v.querySelector('.value').textContent])));
  const get = (scope, name) => (scopes[scope].find(([n]) => n === name) || [])[1];
  // The inner n refers to the outer frame's temporary holding n - 1 = 1;
  // the outer n to the global k.
  assert.match(get(0, 'n'), /^→ \$t\d+ = 1$/);
  assert.equal(get(1, 'n'), '→ k = 2');
  assert.equal(get(2, 'k'), '2');
  // total is not written before down returns: a global starts at 0; the
  // result slot holds an address (its cell in the caller).
  assert.equal(get(2, 'total'), '0');
  assert.match(get(0, 'down'), /^→ /);
  // Temporaries are hidden until asked for.
  assert.ok(scopes.flat().every(([n]) => !n.startsWith('$')));
  // Only what was written before this step: the first write.
  assert.equal(await text('#output'), '2\n');
  // The guide's picture: the page at this step.
  const file = path.join(site, '..', 'playground-variables.png');
  await page.screenshot({path: file});
  assert.ok(fs.statSync(file).size > 10000);
});

// setc writes r, then its local c: the second call's frame lies where the
// first call's did, so c's cell still holds 7 when the second call starts.
const leftover = 'program p(input, output);\nvar r: integer;\nprocedure setc(v: integer);\nvar c: integer;\n' +
  'begin\n  r := v;\n  c := v\nend;\nbegin\n  setc(7);\n  setc(8)\nend.\n';

test('a local is not set in a new call until that call writes it, whatever its place held', async () => {
  await typeProgram(leftover);
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent));
  await runAndWait();
  const scopes = () => page.$$eval('#variables .scope', (gs) => gs.map((g) => [
    g.querySelector('.scope-title').textContent,
    Object.fromEntries([...g.querySelectorAll('.var')].map((v) => [v.querySelector('.name').textContent,
                                                                     v.querySelector('.value').textContent]))]));
  // Step 1 the jump; 2-4 the 7 into a temporary, pushed, the call; 5 enter;
  // 6 r := v; 7 c := v.
  for (let i = 0; i < 7; ++i) await page.click('#forward');
  let [frame, globals] = await scopes();
  assert.equal(frame[0], 'procedure setc, called at line 10');
  assert.equal(frame[1].c, '7');
  // 8-10 leave, return, incsp; 11-13 the 8 and the call; 14 enter; 15
  // r := v; then c := v, leave, return, incsp and exit: 20 steps.
  for (let i = 0; i < 8; ++i) await page.click('#forward');
  assert.equal(await text('#step-pos'), 'step 15 of 20');
  [frame, globals] = await scopes();
  assert.equal(frame[0], 'procedure setc, called at line 11');
  assert.equal(frame[1].c, 'not set');
  assert.equal(globals[1].r, '8');
  // 16 c := v.
  await page.click('#forward');
  [frame] = await scopes();
  assert.equal(frame[1].c, '8');
});

// Whether each assembly comment and the messages lie inside the viewport,
// and the comments inside their pane.
async function layoutAt(width, height, file) {
  await page.setViewport({width, height});
  await typeProgram(division);
  await page.waitForFunction(() => /div\.i/.test(document.getElementById('assembly').textContent));
  await setInput('7 0');
  await runAndWait();
  const boxes = await page.evaluate(() => {
    const pane = document.getElementById('assembly').getBoundingClientRect();
    const cms = [...document.querySelectorAll('#assembly .row .cm')].map((c) => c.getBoundingClientRect().right);
    const m = document.getElementById('messages');
    const l = document.getElementById('listing');
    // Every control, the help line, the legend and the panes: not past the
    // window's edges, and the page itself never scrolls.
    const shown = [...document.querySelectorAll('header > *:not([hidden]), .stepbar button, .stepbar summary, #step-pos, ' +
                                                '#asm-help, #legend, .pane')];
    const outside = shown.filter((el) => {
      const r = el.getBoundingClientRect();
      return r.left < 0 || r.top < 0 || r.right > window.innerWidth + 0.5 || r.bottom > window.innerHeight + 0.5;
    }).map((el) => el.id || el.textContent.trim().slice(0, 20));
    const doc = document.documentElement;
    return {paneRight: pane.right, cms, messages: m.getBoundingClientRect().right, messagesScroll: m.scrollWidth - m.clientWidth,
            listingScroll: l.scrollWidth - l.clientWidth, width: window.innerWidth, outside,
            pageScroll: [doc.scrollWidth - doc.clientWidth, doc.scrollHeight - doc.clientHeight]};
  });
  await page.screenshot({path: path.join(site, '..', file)});
  return boxes;
}

test('at 1280x720 and 1024x768 the assembly comments and the messages are in view', async () => {
  for (const [w, h, file] of [[1280, 720, 'layout-1280.png'], [1024, 768, 'layout-1024.png']]) {
    const b = await layoutAt(w, h, file);
    assert.ok(b.cms.length > 3, `${w}`);
    for (const right of b.cms) assert.ok(right <= b.width, `${w}: a comment ends at ${right}`);
    if (w === 1280) for (const right of b.cms) assert.ok(right <= b.paneRight, `a comment ends at ${right} past ${b.paneRight}`);
    assert.ok(b.messages <= b.width, `${w}: messages end at ${b.messages}`);
    assert.equal(b.messagesScroll, 0, `${w}: the messages scroll sideways`);
    assert.equal(b.listingScroll, 0, `${w}: the listing scrolls sideways`);
    assert.deepEqual(b.outside, [], `${w}: cut off`);
    assert.deepEqual(b.pageScroll, [0, 0], `${w}: the page scrolls`);
  }
  await page.setViewport({width: 1400, height: 820});
});

test('screenshot of an example', async () => {
  // The program is edited: the page asks before replacing it.
  dialogs.length = 0;
  await page.select('#examples', 'sample');
  assert.equal(dialogs.length, 1);
  assert.match(dialogs[0], /Replace your program/);
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent));
  await page.$eval('#max-steps', (el) => { el.value = '10000000'; });
  await runAndWait();
  // Four steps before the loop, then fifteen a turn: step 40 is the sixth
  // of the third, the address of nums[3] (36 + 2 * 4) for read(nums[i]),
  // into the temporary at 88.  Named as the program names it: power makes
  // $t0-$t3, stats $t4-$t13, iseven $t14 and $t15; the main program's loop
  // test is $t16 at 80, and nums[i] takes $t17 and $t18.
  for (let i = 0; i < 40; ++i) await page.click('#forward');
  assert.deepEqual(await sourceWith('current'), [47]);
  assert.equal(await text('#step-wrote'), '— step 40: $t18=44');
  // As shown, not upper-cased with its heading: names are case-sensitive.
  assert.equal(await page.$eval('#step-wrote', (el) => el.innerText), '— step 40: $t18=44');
  await hoverSource(48);
  assert.deepEqual(await sourceWith('focus'), [48]);
  const file = path.join(site, '..', 'playground.png');
  await page.screenshot({path: file});
  assert.ok(fs.statSync(file).size > 10000);
});

test('a syntax error shows its explanation and marks the token at fault', async () => {
  await typeProgram('program p(input, output);\nvar i: integer;\nbegin\n  i := 0;\n  while i < 3\n    i := i + 1\nend.\n');
  await page.waitForFunction(() => /found 'i' where 'do'/.test(document.getElementById('messages').textContent));
  assert.deepEqual((await text('#messages')).split('\n').slice(0, 6), [
    'Error:syntax error in line 6',
    "program.pas:6:5: error: found 'i' where 'do' was expected",
    '    5 |   while i < 3',
    '    6 |     i := i + 1',
    '      |     ^',
    "  hint: a while condition ends with 'do'",
  ]);
  const marked = await page.$eval('#source', (el) => [...el.querySelectorAll('.cm-lintRange-error')].map((m) =>
    el.view.state.doc.lineAt(el.view.posAtDOM(m)).number));
  assert.deepEqual(marked, [6]);
  // Under the 'i' of line 6, four characters in, and one character wide.
  const [left, width, char] = await page.$eval('#source .cm-lintRange-error', (el) => {
    const r = el.getBoundingClientRect();
    const line = el.closest('.cm-line');
    return [r.left - line.getBoundingClientRect().left, r.width, getComputedStyle(line).paddingLeft];
  });
  const pad = Number.parseFloat(char);
  assert.ok(Math.abs(left - (pad + 4 * width)) < 1, `the mark is ${left}px in, a character ${width}px wide`);
  assert.equal(await page.$eval('#source .cm-lintRange-error', (el) => el.textContent), 'i');
});

test('a warning marks its line in the gutter and the compile goes on', async () => {
  await typeProgram('program p(input, output);\nvar a, b: integer;\nbegin\n  a := 1;\n  b := 0;\n  if a <= b and a then write(1) else write(0)\nend.\n');
  await page.waitForFunction(() => /warning:/.test(document.getElementById('messages').textContent));
  assert.match(await text('#messages'), /^program\.pas:6:13: warning: 'and' is applied before the comparison '<=': put the comparison in parentheses$/m);
  const warned = await page.$$eval('#source .cm-breakpoints .warning', (d) => d.map((g) => Number(g.dataset.line)));
  assert.deepEqual(warned, [6]);
  assert.match(await page.$eval('#source .cm-breakpoints .warning', (g) => g.title), /'and' is applied before/);
  // The token the warning is about, underlined in the editor.
  assert.equal(await page.$eval('#source .cm-lintRange-warning', (el) => el.textContent), 'and');
  assert.equal(await page.$$eval('#source .cm-lintRange-error', (c) => c.length), 0);
});

// ---- stepping a student can steer ----

// Three passes of a loop: i counts 1 to 3, s sums them.
const loop3 = 'program p(input, output);\nvar i, s: integer;\nbegin\n  i := 0;\n  s := 0;\n  while i < 3 do\n  begin\n' +
  '    i := i + 1;\n    s := s + i\n  end;\n  write(s)\nend.\n';

// Waits until a move (and any run to a window of steps) has ended.
async function settle() {
  await page.waitForFunction(() => !document.body.dataset.busy && document.getElementById('run').textContent === 'Run',
                             {timeout: 120000});
}

async function press(id) {
  await page.click('#' + id);
  await settle();
}

// Each variable's value by scope, innermost first: [[title, {name: value}]].
const variables = () => page.$$eval('#variables .scope', (gs) => gs.map((g) => [
  g.querySelector('.scope-title').textContent,
  Object.fromEntries([...g.querySelectorAll('.var')].map((v) => [v.querySelector('.name').textContent, v.querySelector('.value').textContent])),
]));
const globals = async () => (await variables()).at(-1)[1];
const titles = async () => (await variables()).map(([t]) => t);

async function load(program, input) {
  await setProgram(program);
  await page.waitForFunction(() => /Compiled/.test(document.getElementById('messages').textContent));
  await setInput(input);
  await page.$eval('#max-steps', (el) => { el.value = '10000000'; });
  await runAndWait();
}

test('Next line through a loop visits its lines in order, each pass', async () => {
  await load(loop3, '');
  assert.equal(await text('#output'), '6\n');
  const seen = [];
  const passes = [];
  while (!(await page.$eval('#next-line', (b) => b.disabled))) {
    await press('next-line');
    const [line] = await sourceWith('current');
    seen.push(line);
    // Line 9's first instruction has run: i is this pass's number.
    if (line === 9) passes.push((await globals()).i);
  }
  // The two assignments (the heading's jump is no line of the program's
  // own to stop at), then the condition and the
  // body's lines three times, the last test, the write and the end.
  assert.deepEqual(seen, [4, 5, 6, 8, 9, 10, 6, 8, 9, 10, 6, 8, 9, 10, 6, 11, 12]);
  assert.deepEqual(passes, ['1', '2', '3']);
  // Back a line goes back through them in turn.
  const back = [];
  for (let i = 0; i < 4; ++i) {
    await press('back-line');
    back.push((await sourceWith('current'))[0]);
  }
  assert.deepEqual(back, [11, 6, 10, 9]);
  // At the first step of line 9 in the third pass: s is still 1 + 2.
  assert.deepEqual(await globals(), {i: '3', s: '3'});
});

test('Step into and Step out of a recursive call, with the frames at each', async () => {
  await load(recursive, '');
  const into = async () => { await press('step-into'); return [(await sourceWith('current'))[0], await variables()]; };
  // The first line with code first: the jump over the function, charged
  // to the heading, is not a stop.
  for (const want of [11, 12, 13]) assert.equal((await into())[0], want);
  // Into down(2) from line 13: its first line, n the global k.
  let [line, vars] = await into();
  assert.equal(line, 5);
  assert.deepEqual(vars.map(([t]) => t), ['function down, called at line 13', 'globals']);
  assert.equal(vars[0][1].n, '→ k = 2');
  assert.equal((await into())[0], 8);
  // Into down(1), called at line 8 with n - 1 in the caller's temporary.
  [line, vars] = await into();
  assert.equal(line, 5);
  assert.deepEqual(vars.map(([t]) => t), ['function down, called at line 8', 'function down, called at line 13', 'globals']);
  assert.match(vars[0][1].n, /^→ \$t\d+ = 1$/);
  assert.equal((await into())[0], 8);
  // Into down(0): three frames, then out of each in turn.
  [line, vars] = await into();
  assert.equal(line, 5);
  assert.equal(vars.length, 4);
  assert.match(vars[0][1].n, /^→ \$t\d+ = 0$/);
  await press('step-out');
  assert.deepEqual(await sourceWith('current'), [8]);
  assert.deepEqual(await titles(), ['function down, called at line 8', 'function down, called at line 13', 'globals']);
  await press('step-out');
  assert.deepEqual(await sourceWith('current'), [8]);
  assert.deepEqual(await titles(), ['function down, called at line 13', 'globals']);
  await press('step-out');
  // Back in the main program at the call's line: total not stored yet.
  assert.deepEqual(await sourceWith('current'), [13]);
  assert.deepEqual(await variables(), [['globals', {total: '0', k: '2'}]]);
  assert.equal(await page.$eval('#step-out', (b) => b.disabled), true);
  await press('next-line');
  assert.deepEqual(await globals(), {total: '3', k: '2'});
  // Back out of nothing is refused in the main program.  Back into: line 13
  // just after the return, total not stored; then the last line of the
  // outermost down, whose frame is back; back out of it to its call.
  assert.equal(await page.$eval('#back-out', (b) => b.disabled), true);
  await press('back-into');
  assert.deepEqual(await sourceWith('current'), [13]);
  assert.deepEqual(await variables(), [['globals', {total: '0', k: '2'}]]);
  await press('back-into');
  assert.deepEqual(await sourceWith('current'), [9]);
  assert.deepEqual(await titles(), ['function down, called at line 13', 'globals']);
  await press('back-out');
  assert.deepEqual(await sourceWith('current'), [13]);
  assert.deepEqual(await titles(), ['globals']);
  assert.match(await rowsWith('current').then((r) => text(`#assembly .row[data-line="${r[0]}"] .code`)), /^call\.i/);
  // Back a line from there: the start of line 13, then line 12.
  await press('next-line');
  await press('back-line');
  assert.equal(await text('#step-pos'), 'step 4 of 46');
  await press('back-line');
  assert.deepEqual(await sourceWith('current'), [12]);
});

// A click on a line's number in the editor's gutter.
async function gutterClick(line) {
  await lineBox(line);
  await page.click(`#source .cm-breakpoints [data-line="${line}"]`);
}
const breaks = () => page.$$eval('#source .cm-breakpoints .break', (d) => d.map((g) => Number(g.dataset.line)));

test('a breakpoint in a loop, hit on its third pass; one on a line without code moves on; Run to line', async () => {
  await load(loop3, '');
  await gutterClick(9);
  assert.deepEqual(await breaks(), [9]);
  for (let pass = 1; pass <= 3; ++pass) {
    await press('continue');
    assert.deepEqual(await sourceWith('current'), [9]);
    assert.match(await text('#messages'), /^Breakpoint on line 9 hit at step \d+\.$/);
    assert.equal((await globals()).i, String(pass));
  }
  // s := s + i has begun, not ended: 1 + 2 on the third pass.
  assert.equal((await globals()).s, '3');
  await press('continue');
  assert.match(await text('#messages'), /^No breakpoint on the way: the run went to its end\.$/);
  await gutterClick(9);
  // Line 7 (begin) makes no instruction: the breakpoint goes on line 8.
  await gutterClick(7);
  assert.deepEqual(await breaks(), [8]);
  assert.equal(await text('#messages'), 'Line 7 makes no instruction: its breakpoint is on line 8, the next that does.');
  await gutterClick(8);
  assert.deepEqual(await breaks(), []);
  // Run to line 11 from the start: every pass done.
  await runAndWait();
  await page.click(EDITOR);
  await page.$eval('#source', (el) => {
    const at = el.view.state.doc.toString().split('\n').slice(0, 10).join('\n').length + 3;
    el.view.dispatch({selection: {anchor: at}});
  });
  await press('run-to');
  assert.deepEqual(await sourceWith('current'), [11]);
  assert.deepEqual(await globals(), {i: '3', s: '6'});
  assert.equal(await text('#output'), '6\n');
  // A new run leaves no step behind.
  await runAndWait();
  assert.equal(await text('#step-pos'), 'step 0 of 33');
  assert.deepEqual(await sourceWith('current'), []);
});

test('beyond the first 100,000 steps: a breakpoint, Back and the Variables pane there', async () => {
  // 3 steps to start, 8 a pass (3 for the test, 5 for the body), 4 for the
  // last test, then write and exit: 240,009 steps.
  await load(loop3.replace('i < 3', 'i < 30000'), '');
  assert.equal(await text('#step-pos'), 'step 0 of 240,009');
  await gutterClick(11);
  await press('continue');
  assert.equal(await text('#step-pos'), 'step 240,008 of 240,009');
  assert.deepEqual(await sourceWith('current'), [11]);
  // 1 + ... + 30000 = 30000 * 30001 / 2.
  assert.deepEqual(await globals(), {i: '30000', s: '450015000'});
  assert.equal(await text('#output'), '450015000\n');
  // Back a line: to the start of the last test (4 steps at line 6).
  await press('back-line');
  assert.equal(await text('#step-pos'), 'step 240,004 of 240,009');
  assert.deepEqual(await sourceWith('current'), [6]);
  assert.equal(await text('#output'), '');
  // An instruction back: the last pass's jump at line 10; a line back from
  // there, line 9 of the last pass.
  await press('back');
  assert.equal(await text('#step-pos'), 'step 240,003 of 240,009');
  assert.deepEqual(await sourceWith('current'), [10]);
  await press('back-line');
  assert.equal(await text('#step-pos'), 'step 240,001 of 240,009');
  assert.deepEqual(await sourceWith('current'), [9]);
  // 1 + ... + 29999, the last pass's sum not stored yet.
  assert.deepEqual(await globals(), {i: '30000', s: '449985000'});
  // One instruction back: i := i + 1 stored i at step 240,000.
  await press('back');
  assert.equal(await text('#step-wrote'), '— step 240000: i=30000');
  await gutterClick(11);
});

test('hovering an instruction says what it does, with its operands named; the legend explains the forms', async () => {
  await load(recursive, '');
  const help = async (row) => {
    await (await page.$(`#assembly .row[data-line="${row}"]`)).hover();
    return text('#asm-help');
  };
  // *BP+12 and BP-8 in down, #1 a number: sub.i *BP+12,#1,BP-8.
  assert.equal(await help(14), 'sub.i: subtracts the number 1 from the integer at the address stored at BP+12 (n) and stores the difference at BP-8 ($t1)');
  // #BP-8: an address in down's frame.
  assert.equal(await help(15), 'push.i: pushes the address BP-8 ($t1) on the stack (SP goes down by 4)');
  // #4: the address of the global k.
  assert.equal(await help(27), 'push.i: pushes the address 4 (k) on the stack (SP goes down by 4)');
  // 8 and 0: globals read and written, mov.i 8,0.
  assert.equal(await help(31), 'mov.i: copies the integer at address 8 ($t4) to address 0 (total)');
  // A count of bytes, and a label.
  assert.equal(await help(3), 'enter.i: saves the caller\'s BP on the stack, sets BP to SP and reserves 16 bytes below it for the frame');
  assert.equal(await help(10), 'je.i: jumps to lab3 when the integer at BP-4 ($t0) equals the number 0');
  assert.equal(await help(17), 'call.i: pushes the return point and jumps to the subprogram down');
  assert.equal(await page.$eval('#legend', (d) => d.open), false);
  await page.click('#legend summary');
  const forms = await page.$$eval('#legend tr', (rows) => rows.map((r) => r.cells[0].textContent));
  assert.deepEqual(forms, ['#5, #2.5', '#lab0, #down', '#12, #BP-8', '12', 'BP-8, BP+12', '*BP+12, *20']);
  await page.click('#legend summary');
});

// a(g) calls b(x): a pushes x's cell as it is, the address of g it holds
// (assembly line 9, push.i BP+8).
test('the help for a push of a cell that holds an address says it pushes that address, and whose it is', async () => {
  await load('program p(input, output);\nvar g: integer;\nprocedure b(y: integer);\nbegin\n  y := 1\nend;\n' +
             'procedure a(x: integer);\nbegin\n  b(x)\nend;\nbegin\n  a(g)\nend.\n', '');
  await (await page.$('#assembly .row[data-line="9"]')).hover();
  assert.equal(await text('#asm-help'),
               'push.i: pushes the address held at BP+8 (x), that of the variable passed as x, on the stack (SP goes down by 4)');
});

test('keys step in the assembly, and type as usual in the editor', async () => {
  await load(loop3, '');
  await page.click('#assembly .row[data-line="3"]');
  const key = async (k) => { await page.keyboard.press(k); await settle(); return text('#step-pos'); };
  assert.equal(await key('ArrowRight'), 'step 1 of 33');
  assert.equal(await key('ArrowDown'), 'step 2 of 33');
  assert.equal(await key('ArrowLeft'), 'step 1 of 33');
  await page.keyboard.press('F10');
  await settle();
  assert.deepEqual(await sourceWith('current'), [4]);
  // In the editor the arrows move the caret, and F10 does nothing.
  await page.click(EDITOR);
  await page.$eval('#source', (el) => el.view.dispatch({selection: {anchor: 0}}));
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('F10');
  const caret = await page.$eval('#source', (el) => el.view.state.selection.main.head);
  // One line down and one character on: past "program p(input, output);\n".
  assert.equal(caret, 27);
  // Still at line 4, the second step.
  assert.equal(await text('#step-pos'), 'step 2 of 33');
  // Escape leaves the editor for the assembly, where F10 steps again.
  await page.keyboard.press('Escape');
  await page.keyboard.press('F10');
  await settle();
  assert.deepEqual(await sourceWith('current'), [5]);
  // The keys are listed on the page, in view when opened.
  await page.click('#keys summary');
  const box = await page.$eval('#keys .keys-box', (b) => {
    const r = b.getBoundingClientRect();
    return {inView: r.left >= 0 && r.right <= innerWidth && r.bottom <= innerHeight, keys: [...b.querySelectorAll('td:first-child')].map((t) => t.textContent)};
  });
  assert.ok(box.inView);
  assert.deepEqual(box.keys.slice(0, 4), ['F5', 'Shift+F5', 'F10 / Shift+F10', 'F11 / Shift+F11']);
  await page.screenshot({path: path.join(site, '..', 'playground-keys.png')});
  await page.click('#keys summary');
  // F5 continues to a breakpoint once there is a run.
  await gutterClick(10);
  await page.focus('#assembly');
  await page.keyboard.press('F5');
  await settle();
  assert.deepEqual(await sourceWith('current'), [10]);
  await gutterClick(10);
});

test('a shared address opens the same program and input in a fresh page, which does nothing while idle', async () => {
  await load(doubling, '17');
  assert.equal(await text('#output'), '34\n');
  await browser.defaultBrowserContext().overridePermissions(url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await page.click('#share');
  await page.waitForFunction(() => /^Copied/.test(document.getElementById('messages').textContent));
  const shared = await page.evaluate(() => location.href);
  assert.match(await text('#messages'), /address now holds your program and its input/);
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), shared);
  // Only the fragment: nothing of the program goes to the server.
  assert.ok(shared.startsWith(url + '#code='));
  assert.match(shared.slice(url.length + 6), /^[A-Za-z0-9_-]+$/);

  const fresh = await browser.newPage();
  await fresh.setViewport({width: 1280, height: 720});
  const errors = [];
  fresh.on('pageerror', (e) => errors.push(e.message));
  // Counts every timer and animation frame the page asks for.
  await fresh.evaluateOnNewDocument(() => {
    window.timerCalls = 0;
    for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback']) {
      const f = window[name];
      if (f) window[name] = function (...args) { window.timerCalls += 1; return f.apply(this, args); };
    }
  });
  await fresh.goto(shared);
  await fresh.waitForSelector('body[data-ready]', {timeout: 20000});
  assert.equal(await sourceText(fresh), doubling);
  assert.equal(await fresh.$eval('#input', (el) => el.value), '17');
  await fresh.click('#run');
  await fresh.waitForFunction(() => document.getElementById('run').textContent === 'Run' && /Finished/.test(document.getElementById('messages').textContent));
  assert.equal(await fresh.$eval('#output', (el) => el.textContent), '34\n');
  await fresh.click('#next-line');
  await fresh.waitForFunction(() => !document.body.dataset.busy);
  // Idle between steps: no timer, interval or frame is asked for.
  const before = await fresh.evaluate(() => window.timerCalls);
  await new Promise((r) => setTimeout(r, 1500));
  assert.equal(await fresh.evaluate(() => window.timerCalls), before);
  assert.deepEqual(errors, []);
  await fresh.close();
});

// A shared address's fragment for `text`, deflated as the page does it.
const linkTo = (text) => url + '#code=' + zlib.deflateRawSync(Buffer.from(text)).toString('base64url');
// JSON for a program and input of exactly `bytes` bytes in all: doubling,
// then spaces on its last line.
const sharedOf = (bytes) => {
  const json = JSON.stringify({source: doubling, input: '17'});
  return JSON.stringify({source: doubling + ' '.repeat(bytes - json.length), input: '17'});
};

test('a shared address past 1 MB is refused, the program kept; at 1 MB it loads', async () => {
  await load(reading, '5');
  const noticed = () => page.waitForFunction(() => !document.getElementById('notice').hidden);
  // 10 MB of one letter deflates to about 10 KB.
  for (const link of [linkTo(sharedOf((1 << 20) + 1)), linkTo(JSON.stringify({source: 'x'.repeat(10 << 20), input: ''}))]) {
    await page.evaluate((l) => { location.href = l; }, link);
    await noticed();
    assert.equal(await text('#notice'), 'The shared address is not loaded: this link holds more than 1 MB of program and input.');
    assert.equal(await sourceText(), reading);
    assert.equal(await page.$eval('#input', (el) => el.value), '5');
    await page.evaluate(() => { location.hash = ''; });
  }
  const fits = JSON.parse(sharedOf(1 << 20));
  await page.evaluate((l) => { location.href = l; }, linkTo(JSON.stringify(fits)));
  await page.waitForFunction((n) => document.getElementById('source').view.state.doc.length === n, {}, fits.source.length);
  assert.equal(await page.$eval('#notice', (el) => el.hidden), true);
  assert.equal(await page.$eval('#input', (el) => el.value), '17');
  await page.waitForFunction(() => /^Compiled/.test(document.getElementById('messages').textContent));
  await page.evaluate(() => { location.hash = ''; });
});

test('a damaged shared address says so above the first compile, until the program is edited', async () => {
  const damaged = ['not-a-program', linkTo('{"source": 3}').split('#code=')[1], linkTo('not json').split('#code=')[1]];
  for (const code of damaged) {
    const fresh = await browser.newPage();
    const errors = [];
    fresh.on('pageerror', (e) => errors.push(e.message));
    await fresh.goto(url + '#code=' + code);
    await fresh.waitForSelector('body[data-ready]', {timeout: 20000});
    await fresh.waitForFunction(() => /^Compiled/.test(document.getElementById('messages').textContent));
    assert.equal(await fresh.$eval('#notice', (el) => (el.hidden ? '' : el.textContent)),
                 'The shared address is damaged: it holds no program that can be read.', code);
    await fresh.type(EDITOR, ' ');
    assert.equal(await fresh.$eval('#notice', (el) => el.hidden), true);
    assert.deepEqual(errors, []);
    await fresh.close();
  }
});

test('the README\'s picture at 1280x720: a breakpoint hit inside the recursion, an instruction explained', async () => {
  await page.setViewport({width: 1280, height: 720});
  await load(recursive, '');
  await gutterClick(8);
  await press('continue');
  await press('continue');
  assert.deepEqual(await titles(), ['function down, called at line 8', 'function down, called at line 13', 'globals']);
  await (await page.$('#assembly .row[data-line="14"]')).hover();
  assert.match(await text('#asm-help'), /^sub\.i: subtracts the number 1 from/);
  const file = path.join(site, '..', 'playground-steps.png');
  await page.screenshot({path: file});
  assert.ok(fs.statSync(file).size > 10000);
  await gutterClick(8);
  await page.setViewport({width: 1400, height: 820});
});

// spin(20000) counts j up in 6 steps a pass: 5 steps to enter it, 1 for
// j := 0, 120,000 for the passes, 4 for the last test, leave and return, then
// incsp, write and exit: 120,015 steps, most of them in one call.
const spinning = 'program p(input, output);\nvar i: integer;\nprocedure spin(n: integer);\nvar j: integer;\nbegin\n' +
  '  j := 0;\n  while j < n do\n    j := j + 1\nend;\nbegin\n  i := 20000;\n  spin(i);\n  write(i)\nend.\n';

test('back over a call of more than 100,000 steps, and out of it and back to its call', async () => {
  await load(spinning, '');
  assert.equal(await text('#step-pos'), 'step 0 of 120,015');
  await gutterClick(13);
  await press('continue');
  assert.equal(await text('#step-pos'), 'step 120,014 of 120,015');
  await gutterClick(13);
  // Back a line: over the whole call, to the start of line 12 (the push).
  await press('back-line');
  assert.equal(await text('#step-pos'), 'step 3 of 120,015');
  assert.deepEqual(await variables(), [['globals', {i: '20000'}]]);
  // Into spin, then Out: past the first 100,000 steps, back in the main
  // program just after the call.
  await press('step-into');
  assert.deepEqual(await sourceWith('current'), [6]);
  assert.deepEqual(await titles(), ['procedure spin, called at line 12', 'globals']);
  assert.equal((await variables())[0][1].n, '→ i = 20000');
  await press('step-out');
  assert.equal(await text('#step-pos'), 'step 120,013 of 120,015');
  assert.deepEqual(await sourceWith('current'), [12]);
  // Back into the call's last line: spin's frame, j at 20000.
  await press('back-into');
  assert.deepEqual(await sourceWith('current'), [9]);
  assert.equal(await text('#step-pos'), 'step 120,011 of 120,015');
  const [title, vars] = (await variables())[0];
  assert.equal(title, 'procedure spin, called at line 12');
  assert.equal(vars.j, '20000');
  // Back out: to the call, 120,000 steps and more before.
  await press('back-out');
  assert.equal(await text('#step-pos'), 'step 4 of 120,015');
  assert.deepEqual(await rowsWith('current'), [22]);
});

test('an edit while the page runs to a step drops that run and frees the page', async () => {
  // 2,000,000 steps and more in spin: Continue to line 13 runs for a while.
  await load(spinning.replace('20000', '333333'), '');
  await gutterClick(13);
  await page.click('#continue');
  await page.waitForFunction(() => document.getElementById('run').textContent === 'Running…');
  await page.click(EDITOR);
  await page.keyboard.press('End');
  await page.type(EDITOR, ' ');
  await page.waitForFunction(() => document.getElementById('run').textContent === 'Run' && !document.getElementById('run').disabled);
  assert.equal(await text('#step-pos'), 'no trace');
  assert.equal(await page.$eval('#stop', (b) => b.hidden), true);
  // The next run is answered, after the one dropped.
  await runAndWait();
  assert.equal(await text('#output'), '333333\n');
  await gutterClick(13);
});

// f's result goes to a temporary of the main program: 10 after the first
// call, and at the second call nothing until f := n * 2 runs again.
const twice = 'program p(input, output);\nvar a, b: integer;\nfunction f(n: integer): integer;\nbegin\n' +
  '  f := n * 2\nend;\nbegin\n  a := f(5);\n  b := f(7)\nend.\n';

test('a function\'s result is not set at its second call until that call stores it; globals start at 0', async () => {
  await load(twice, '');
  // Before the first step: the globals at their starting 0.
  assert.deepEqual(await variables(), [['globals', {a: '0', b: '0'}]]);
  await gutterClick(5);
  await press('continue');
  let vars = await variables();
  assert.equal(vars[0][0], 'function f, called at line 8');
  assert.match(vars[0][1].f, /^→ \S+ not set$/);
  assert.equal(vars[0][1].n, '→ $t0 = 5'.replace('$t0', vars[0][1].n.split(' ')[1]));
  // f := n * 2 stored: 10.
  await press('next-line');
  assert.match((await variables())[0][1].f, /^→ \S+ = 10$/);
  await press('continue');
  vars = await variables();
  assert.equal(vars[0][0], 'function f, called at line 9');
  assert.match(vars[0][1].f, /^→ \S+ not set$/, 'the first call\'s 10 is shown at the second');
  assert.deepEqual(vars[1][1], {a: '10', b: '0'});
  await press('next-line');
  assert.match((await variables())[0][1].f, /^→ \S+ = 14$/);
  await gutterClick(5);
});

test('the compile happens off the page\'s thread: with the page\'s own compiler failing, every compile is still made', async () => {
  const fresh = await browser.newPage();
  await fresh.setViewport({width: 1280, height: 720});
  const errors = [];
  fresh.on('pageerror', (e) => errors.push(e.message));
  // The module on the page's thread compiles nothing: each call throws.
  await fresh.evaluateOnNewDocument(() => {
    // What the page asks of its workers, and their answers, in order.
    window.workerEvents = [];
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (m) {
      if (m && m.kind) window.workerEvents.push(`post ${m.kind} ${m.kind === 'compile' ? m.source.length : ''}`.trim());
      if (!this.watched) {
        this.watched = true;
        this.addEventListener('message', (e) => {
          window.workerEvents.push(e.data && e.data.result && e.data.result.listing !== undefined ? 'answer compile' : 'answer');
        });
      }
      return post.call(this, m);
    };
    window.pageCompiles = 0;
    let made;
    Object.defineProperty(window, 'createMinipas', {
      configurable: true,
      get: () => made,
      set: (f) => {
        made = async (...args) => {
          const m = await f(...args);
          const fail = () => { window.pageCompiles += 1; throw new Error('no compile on the page\'s thread'); };
          m.compile = fail;
          m.compileAsDefined = fail;
          return m;
        };
      },
    });
  });
  await fresh.goto(url);
  await fresh.waitForSelector('body[data-ready]', {timeout: 20000});
  await fresh.$eval('#source', (el, v) => { el.view.dispatch({changes: {from: 0, to: el.view.state.doc.length, insert: v}}); }, doubling);
  await fresh.waitForFunction(() => /write\.i 4/.test(document.getElementById('assembly').textContent));
  await fresh.$eval('#input', (el) => { el.value = '4'; });
  await runAndWait(fresh);
  assert.equal(await fresh.$eval('#output', (el) => el.textContent), '8\n');
  // Only the latest edit's compile is shown: a long program, then, while
  // its compile is under way, a short one, run at once.
  await fresh.evaluate(() => {
    window.said = [];
    new MutationObserver(() => window.said.push(document.getElementById('messages').textContent))
      .observe(document.getElementById('messages'), {childList: true, characterData: true, subtree: true});
  });
  let many = 'program p(input, output);\nvar x: integer;\nbegin\n';
  for (let i = 0; i < 60000; ++i) many += '  x := x + 1;\n';
  many += '  write(x)\nend.\n';
  await fresh.$eval('#source', (el, v) => { el.view.dispatch({changes: {from: 0, to: el.view.state.doc.length, insert: v}}); }, many);
  await fresh.waitForFunction(() => window.workerEvents.some((e) => e.startsWith('post compile')) &&
                                    window.workerEvents.at(-1).startsWith('post compile'));
  await fresh.$eval('#source', (el, v) => { el.view.dispatch({changes: {from: 0, to: el.view.state.doc.length, insert: v}}); }, reading);
  await fresh.$eval('#input', (el) => { el.value = '3'; });
  await runAndWait(fresh);
  assert.equal(await fresh.$eval('#output', (el) => el.textContent), '3\n');
  // The long program's compile was asked, then the short one's, and only
  // then did the long one's answer come: it was under way, and not shown.
  const events = await fresh.evaluate(() => window.workerEvents.filter((e) => e.startsWith('post compile') || e.startsWith('answer compile')));
  const longAsked = events.lastIndexOf(`post compile ${many.length}`);
  const shortAsked = events.indexOf(`post compile ${reading.length}`, longAsked);
  assert.ok(longAsked >= 0 && shortAsked > longAsked, events.join(', '));
  assert.ok(events.indexOf('answer compile', longAsked) > shortAsked, events.join(', '));
  const said = await fresh.evaluate(() => window.said.filter((t) => t.startsWith('Compiled')));
  assert.ok(said.every((t) => t === 'Compiled: 12 lines of assembly.'), said.join(' | '));
  assert.equal(await fresh.evaluate(() => window.pageCompiles), 0);
  assert.deepEqual(errors, []);
  await fresh.close();
});

test('the page loads and runs with the network cut off: it asks for nothing but its own files', async () => {
  // A browser whose every request off this machine goes to a proxy that
  // is not there; the loopback, where the page is served, bypasses it.
  const cut = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--proxy-server=http://127.0.0.1:9'],
  });
  try {
    const fresh = await cut.newPage();
    await fresh.setViewport({width: 1280, height: 720});
    const asked = [];
    const failed = [];
    fresh.on('request', (r) => asked.push(r.url()));
    fresh.on('requestfailed', (r) => failed.push(r.url()));
    const errors = [];
    fresh.on('pageerror', (e) => errors.push(e.message));
    // The proxy is reached by nothing but what goes off this machine: a
    // page elsewhere cannot load.
    await assert.rejects(fresh.goto('http://example.com/', {timeout: 10000}));
    failed.length = 0;
    asked.length = 0;
    await fresh.goto(url);
    await fresh.waitForSelector('body[data-ready]', {timeout: 20000});
    await fresh.$eval('#source', (el, v) => { el.view.dispatch({changes: {from: 0, to: el.view.state.doc.length, insert: v}}); }, doubling);
    await fresh.waitForFunction(() => /write\.i 4/.test(document.getElementById('assembly').textContent));
    await fresh.$eval('#input', (el) => { el.value = '21'; });
    await runAndWait(fresh);
    assert.equal(await fresh.$eval('#output', (el) => el.textContent), '42\n');
    await fresh.click('#next-line');
    await fresh.waitForFunction(() => !document.body.dataset.busy && document.getElementById('step-pos').textContent === 'step 2 of 6');
    assert.deepEqual(failed.filter((u) => !u.endsWith('/favicon.ico')), []);
    assert.deepEqual(asked.filter((u) => !u.startsWith(url)), []);
    assert.ok(asked.some((u) => u.endsWith('/page.js')), asked.join(' '));
    assert.deepEqual(errors, []);
  } finally {
    await cut.close();
  }
});

// What a student sees of each pane, from element boxes: the source's
// visible columns, the rows of Variables, the lines of Output and of the
// messages, whether the assembly's comments end inside their pane, what is
// outside the window, and labels parted from their controls.
const paneFacts = () => page.evaluate(() => {
  const $ = (id) => document.getElementById(id);
  // The lines of text `el` shows, `inner` setting the line's height.
  const lines = (el, inner = el) => {
    const s = getComputedStyle(el);
    const room = el.clientHeight - parseFloat(s.paddingTop) - parseFloat(s.paddingBottom);
    return Math.floor(room / parseFloat(getComputedStyle(inner).lineHeight));
  };
  const view = $('source').view;
  const scroller = view.scrollDOM;
  const line = scroller.querySelector('.cm-line');
  const ls = getComputedStyle(line);
  const text = scroller.clientWidth - scroller.querySelector('.cm-gutters').getBoundingClientRect().width -
    parseFloat(ls.paddingLeft) - parseFloat(ls.paddingRight);
  const asm = $('assembly');
  const asmRight = asm.getBoundingClientRect().left + asm.clientWidth;
  const box = $('messages-box');
  const shown = [...document.querySelectorAll('header > *:not([hidden]), .stepbar button, .stepbar summary, #step-pos, ' +
                                            '#marks-legend, #asm-help, #legend, .pane, label')];
  const outside = shown.filter((el) => {
    const r = el.getBoundingClientRect();
    return r.left < 0 || r.top < 0 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5;
  }).map((el) => el.id || el.textContent.trim().slice(0, 20));
  // A label on two lines has two boxes: its control on one, its text on the other.
  const parted = [...document.querySelectorAll('label')].filter((l) => l.getClientRects().length > 1).map((l) => l.textContent.trim());
  const doc = document.documentElement;
  return {
    columns: Math.floor(text / view.defaultCharacterWidth),
    variables: lines($('variables')),
    output: lines($('output')),
    messages: lines(box, $('messages')),
    messagesWhole: box.scrollHeight <= box.clientHeight,
    comments: [...asm.querySelectorAll('.row .cm')].filter((c) => c.getBoundingClientRect().right > asmRight + 0.5).length,
    commentCount: asm.querySelectorAll('.row .cm').length,
    outside,
    parted,
    legend: $('marks-legend').getClientRects().length,
    pageScroll: [doc.scrollWidth - doc.clientWidth, doc.scrollHeight - doc.clientHeight],
  };
});

const sample = fs.readFileSync(path.join(root, 'examples', 'sample.pas'), 'utf8');
const sampleInput = fs.readFileSync(path.join(root, 'examples', 'sample.in'), 'utf8');

test('the layout for stepping: at 1280x720 the sample stepped into power, and beside a compile error; at 1024x768 nothing cut off', async () => {
  for (const [w, h] of [[1280, 720], [1024, 768]]) {
    await page.setViewport({width: w, height: h});
    await load(sample, sampleInput);
    // power's first line, hit at the first call: power(x, 3) from line 55.
    await gutterClick(13);
    await press('continue');
    assert.equal((await titles())[0], 'function power, called at line 55');
    let f = await paneFacts();
    await page.screenshot({path: path.join(site, '..', `playground-${w}.png`)});
    if (w === 1280) {
      assert.ok(f.columns >= 60, `the source shows ${f.columns} columns`);
      assert.ok(f.variables >= 10, `Variables shows ${f.variables} rows`);
      assert.ok(f.output >= 4, `Output shows ${f.output} lines`);
      assert.ok(f.commentCount > 100);
      assert.equal(f.comments, 0, 'assembly comments end past their pane');
    }
    assert.deepEqual(f.outside, [], `${w}: cut off`);
    assert.deepEqual(f.parted, [], `${w}: labels parted from their controls`);
    assert.equal(f.legend, 1, `${w}: the legend of the marks is on one line`);
    assert.deepEqual(f.pageScroll, [0, 0], `${w}: the page scrolls`);
    await gutterClick(13);

    // A syntax error: its whole explanation in view, and the assembly
    // pane saying whose assembly it shows.
    await page.$eval('#source', (el) => {
      const doc = el.view.state.doc;
      el.view.dispatch({changes: {from: doc.line(14).from, to: doc.line(14).to, insert: '    p := 1.0 +'}});
    });
    await page.waitForFunction(() => /^Error:/.test(document.getElementById('messages').textContent));
    f = await paneFacts();
    const said = (await text('#messages')).split('\n');
    await page.screenshot({path: path.join(site, '..', `playground-error-${w}.png`)});
    assert.ok(said.length >= 6, said.join('\n'));
    if (w === 1280) assert.ok(f.messages >= 8, `the messages show ${f.messages} lines`);
    assert.ok(f.messagesWhole, `${w}: the explanation does not show whole: ${said.join('\n')}`);
    assert.equal(await page.$eval('#stale', (el) => el.hidden), false);
    assert.match(await text('#stale'), /last version that did, not of the text in the editor/);
    // Nothing left of the run the edit cleared.
    assert.equal(await text('#asm-help'), 'Point at an instruction to see what it does.');
    assert.equal(await text('#step-pos'), 'no trace');
    assert.deepEqual(await rowsWith('current'), []);
    assert.deepEqual(f.outside, [], `${w}: cut off at the error`);
  }
  await page.setViewport({width: 1400, height: 820});
});

test('no regular expression in the page\'s modules: what they show comes from the module as data', () => {
  const dir = path.join(root, 'web', 'page');
  const uses = [];
  for (const f of fs.readdirSync(dir).filter((n) => n.endsWith('.js'))) {
    fs.readFileSync(path.join(dir, f), 'utf8').split('\n').forEach((l, i) => {
      if (/RegExp|\.(match|matchAll|exec|test|search)\(|\.(replace|replaceAll|split)\(\s*\//.test(l)) uses.push(`${f}:${i + 1}: ${l.trim()}`);
    });
  }
  assert.ok(fs.readdirSync(dir).includes('trace.js'));
  assert.deepEqual(uses, []);
});

test('a pane is resized by dragging the bar beside it, and keeps its size across a reload', async () => {
  await page.setViewport({width: 1280, height: 720});
  const width = () => page.$eval('#col-source', (el) => el.getBoundingClientRect().width);
  const before = await width();
  const bar = await page.$eval('#col-source + .gutter', (g) => { const r = g.getBoundingClientRect(); return {x: r.x + r.width / 2, y: r.y + r.height / 2}; });
  await page.mouse.move(bar.x, bar.y);
  await page.mouse.down();
  await page.mouse.move(bar.x - 60, bar.y, {steps: 6});
  await page.mouse.up();
  const dragged = await width();
  assert.ok(Math.abs(dragged - (before - 60)) < 3, `${before} dragged to ${dragged}`);
  // And the Output pane taller by the bar under it.
  const height = () => page.$eval('#pane-output', (el) => el.getBoundingClientRect().height);
  const tall = await height();
  const under = await page.$eval('#pane-output + .gutter', (g) => { const r = g.getBoundingClientRect(); return {x: r.x + r.width / 2, y: r.y + r.height / 2}; });
  await page.mouse.move(under.x, under.y);
  await page.mouse.down();
  await page.mouse.move(under.x, under.y + 40, {steps: 4});
  await page.mouse.up();
  assert.ok(Math.abs((await height()) - (tall + 40)) < 3);
  await page.reload();
  await page.waitForSelector('body[data-ready]', {timeout: 20000});
  assert.ok(Math.abs((await width()) - dragged) < 3, `after a reload ${await width()}, not ${dragged}`);
  assert.ok(Math.abs((await height()) - (tall + 40)) < 3);
  // Back to the sizes the other tests measure.
  await page.evaluate(() => localStorage.removeItem('minipas-playground-layout'));
  await page.reload();
  await page.waitForSelector('body[data-ready]', {timeout: 20000});
  assert.ok(Math.abs((await width()) - before) < 3);
  await page.setViewport({width: 1400, height: 820});
});

test('the editor\'s own keys: undo and redo, and search, which Escape closes before it leaves the editor', async () => {
  await typeProgram(doubling);
  await page.waitForFunction(() => /write\.i 4/.test(document.getElementById('assembly').textContent));
  // A pause, as a student makes: the editor's history groups what is
  // typed in one go.
  await new Promise((r) => setTimeout(r, 700));
  await page.keyboard.type('{ note }');
  assert.equal(await sourceText(), doubling + '{ note }');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Control');
  assert.equal(await sourceText(), doubling);
  await page.keyboard.down('Control');
  await page.keyboard.down('Shift');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  assert.equal(await sourceText(), doubling + '{ note }');
  // Ctrl+F opens the editor's search; typing in it finds "write".
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyF');
  await page.keyboard.up('Control');
  await page.waitForSelector('#source .cm-search input[name="search"]');
  await page.keyboard.type('write');
  await page.keyboard.press('Enter');
  const found = await page.$eval('#source', (el) => {
    const s = el.view.state;
    return s.sliceDoc(s.selection.main.from, s.selection.main.to);
  });
  assert.equal(found, 'write');
  await page.keyboard.press('Escape');
  assert.equal(await page.$('#source .cm-search'), null);
  assert.equal(await page.evaluate(() => document.activeElement.closest('.cm-editor') !== null), true);
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'assembly');
});

test('Stop while Run waits for its compile: nothing is run, and the page says so after the compile', async () => {
  let many = 'program p(input, output);\nvar x: integer;\nbegin\n';
  for (let i = 0; i < 60000; ++i) many += '  x := x + 1;\n';
  many += '  write(x)\nend.\n';
  await setProgram(many);
  await page.click('#run');
  // Busy from the click: Stop is there before the compile answers.
  assert.equal(await page.$eval('#stop', (el) => el.hidden), false);
  assert.equal(await text('#run'), 'Running…');
  await page.click('#stop');
  assert.equal(await text('#messages'), 'Stopped: the program was not run.');
  // The compile's answer comes, and shows its assembly, but runs nothing.
  // Its last row, scrolled to, is past line 100,000.
  await page.waitForFunction(() => {
    const box = document.getElementById('assembly');
    box.scrollTop = box.scrollHeight;
    const rows = box.querySelectorAll('.row');
    return rows.length > 0 && Number(rows[rows.length - 1].dataset.line) > 100000;
  }, {timeout: 60000, polling: 100});
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await text('#messages'), 'Stopped: the program was not run.');
  assert.equal(await text('#step-pos'), 'no trace');
  assert.equal(await text('#output'), '');
  assert.equal(await page.$eval('#run', (el) => el.disabled), false);
  await load(doubling, '2');
  assert.equal(await text('#output'), '4\n');
});

// x := x + 1 six thousand times, then write(x): jump.i and the label lab0,
// an add.i into a temporary and a mov.i back to x for each statement, then
// write.i and exit: 12,004 lines, the write at line 12,003.
test('a program of 12,004 assembly lines: few rows made, the last shown when scrolled to, a step far down scrolled to', async () => {
  const k = 6000;
  const big = 'program p(input, output);\nvar x: integer;\nbegin\n' + '  x := x + 1;\n'.repeat(k) + '  write(x)\nend.\n';
  await load(big, '');
  assert.equal(await text('#output'), String(k) + '\n');
  const count = 2 * k + 4;
  const made = () => page.$$eval('#assembly .row', (rows) => rows.map((r) => Number(r.dataset.line)));
  let lines = await made();
  assert.ok(lines.length > 0 && lines.length < count / 10, `${lines.length} rows made`);
  assert.equal(lines[0], 1);
  // The pane is as tall as all the lines: scrolled to its end, the last
  // rows are made, exit last.
  await page.$eval('#assembly', (box) => { box.scrollTop = box.scrollHeight; });
  await page.waitForFunction((n) => document.querySelector(`#assembly .row[data-line="${n}"]`) !== null, {}, count);
  lines = await made();
  assert.ok(lines.length < count / 10, `${lines.length} rows made`);
  assert.equal(lines.at(-1), count);
  assert.equal(await text(`#assembly .row[data-line="${count}"] .code`), 'exit');
  assert.equal((await text(`#assembly .row[data-line="${count - 1}"] .code`)).replace(/\s+/g, ' '), 'write.i 0');
  // The last row in view, inside the pane.
  const inPane = (n) => page.evaluate((line) => {
    const pane = document.getElementById('assembly').getBoundingClientRect();
    const row = document.querySelector(`#assembly .row[data-line="${line}"]`);
    if (!row) return 'not made';
    const r = row.getBoundingClientRect();
    return r.top >= pane.top - 0.5 && r.bottom <= pane.bottom + 0.5 ? 'in view' : `at ${r.top}..${r.bottom}, the pane ${pane.top}..${pane.bottom}`;
  }, n);
  assert.equal(await inPane(count), 'in view');
  // Rows made by the scroll point and pick as the first ones do.
  await (await page.$(`#assembly .row[data-line="${count - 1}"]`)).hover();
  assert.deepEqual(await rowsWith('focus'), [count - 1]);
  assert.match(await text('#asm-help'), /^write\.i: /);
  await page.click(`#assembly .row[data-line="${count - 2}"]`);
  await page.mouse.move(1, 1);
  assert.deepEqual(await rowsWith('focus'), [count - 2]);
  // Back at the top, then run to the write line: its row, far down, is
  // scrolled into view and marked.
  await page.$eval('#assembly', (box) => { box.scrollTop = 0; });
  await page.waitForFunction(() => document.querySelector('#assembly .row[data-line="1"]') !== null);
  assert.equal(await page.$(`#assembly .row[data-line="${count - 1}"]`), null);
  await page.click(EDITOR);
  await page.$eval('#source', (el, line) => {
    el.view.dispatch({selection: {anchor: el.view.state.doc.line(line).from + 3}});
  }, k + 4);
  await press('run-to');
  assert.deepEqual(await sourceWith('current'), [k + 4]);
  assert.deepEqual(await rowsWith('current'), [count - 1]);
  assert.equal(await inPane(count - 1), 'in view');
  // Its mark stays when its row is made again, after a scroll away and back.
  await page.$eval('#assembly', (box) => { box.scrollTop = 0; });
  await page.waitForFunction((n) => document.querySelector(`#assembly .row[data-line="${n}"]`) === null, {}, count - 1);
  await page.$eval('#assembly', (box) => { box.scrollTop = box.scrollHeight; });
  await page.waitForFunction((n) => document.querySelector(`#assembly .row[data-line="${n}"]`) !== null, {}, count - 1);
  assert.deepEqual(await rowsWith('current'), [count - 1]);
  assert.deepEqual(await rowsWith('next'), [count]);
  // Back a step: the mov.i of the last statement, just above.
  await press('back');
  assert.deepEqual(await rowsWith('current'), [count - 2]);
  assert.match(await text(`#assembly .row[data-line="${count - 2}"] .code`), /^mov\.i/);
  assert.equal(await inPane(count - 2), 'in view');
  assert.ok((await made()).length < count / 10);
});
