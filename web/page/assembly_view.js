// The assembly pane: one row per line of the last program that compiled,
// its number beside it, the instruction and its comment side by side; marks
// set by class.  Rows are all one height, on a sheet as tall as all of
// them, and only those in view and a margin around them are made: a program
// of 200,000 lines would otherwise hold the page for seconds laying its rows
// out.  The line under the pane says what the pointed instruction does, in
// the words the module composed for it.

// Rows made above and below those in view: a small program's rows all
// exist, and a scroll of less than half of it makes no rows.
const MARGIN = 400;

export class AssemblyView {
  // on: {hover(line or 0), pick(line)}
  constructor(box, help, on) {
    this.box = box;
    this.help = help;
    this.code = [];
    this.marks = new Map();
    // The rows made, for lines first + 1 on.
    this.first = 0;
    this.rows = [];
    this.sheet = document.createElement('div');
    box.append(this.sheet);
    box.addEventListener('scroll', () => this.fill(false));
    new ResizeObserver(() => this.fill(false)).observe(box);
    box.addEventListener('mouseover', (e) => {
      const row = e.target.closest('.row');
      on.hover(row ? Number(row.dataset.line) : 0);
      if (row) this.explain(Number(row.dataset.line));
    });
    box.addEventListener('mouseleave', () => on.hover(0));
    box.addEventListener('click', (e) => {
      const row = e.target.closest('.row');
      if (row) on.pick(Number(row.dataset.line));
    });
  }

  // code: the compile's lines as data.
  draw(code) {
    this.code = code;
    const s = getComputedStyle(this.box);
    this.height = parseFloat(s.lineHeight);
    this.top = parseFloat(s.paddingTop);
    this.sheet.style.height = `${code.length * this.height}px`;
    this.explain(0);
    this.fill(true);
  }

  // The lines in view, [first, last) counting from 0.
  inView() {
    const y = this.box.scrollTop - this.top;
    const n = this.code.length;
    const first = Math.min(n, Math.max(0, Math.floor(y / this.height)));
    const last = Math.min(n, Math.max(first, Math.ceil((y + this.box.clientHeight) / this.height)));
    return [first, last];
  }

  // Makes the rows around those in view, unless those made reach half a
  // margin past them (or the program's ends) already.
  fill(always) {
    const [first, last] = this.inView();
    const n = this.code.length;
    const end = this.first + this.rows.length;
    const keep = (this.first === 0 || first - this.first >= MARGIN / 2) && (end === n || end - last >= MARGIN / 2);
    if (keep && !always) return;
    this.first = Math.max(0, first - MARGIN);
    const to = Math.min(n, last + MARGIN);
    this.rows = [];
    for (let i = this.first; i < to; ++i) this.rows.push(this.row(i));
    this.sheet.style.paddingTop = `${this.first * this.height}px`;
    this.sheet.replaceChildren(...this.rows);
  }

  // The row of line i + 1.
  row(i) {
    const c = this.code[i];
    const row = document.createElement('div');
    const marks = this.marks.get(i + 1);
    row.className = marks ? 'row ' + marks : 'row';
    row.dataset.line = i + 1;
    const ln = document.createElement('span');
    ln.className = 'ln';
    ln.textContent = i + 1;
    const tx = document.createElement('span');
    tx.className = 'tx' + (c.label ? ' label' : '');
    const code = document.createElement('span');
    code.className = 'code';
    code.textContent = c.text;
    tx.append(code);
    if (c.comment) {
      const cm = document.createElement('span');
      cm.className = 'cm';
      cm.textContent = c.comment;
      tx.append(' ', cm);
    }
    row.append(ln, tx);
    return row;
  }

  // marks: line -> the row's marks, lines without any left out.
  paint(marks) {
    this.marks = marks;
    this.rows.forEach((r, i) => {
      const m = marks.get(this.first + i + 1);
      r.className = m ? 'row ' + m : 'row';
    });
  }

  // What line `line` does, after `lead` ("Runs next: ").
  explain(line, lead = '') {
    const c = line ? this.code[line - 1] : null;
    this.help.textContent = c && c.help ? lead + c.help : 'Point at an instruction to see what it does.';
  }

  // Scrolls the pane the least that shows line `line` whole, its row made
  // at once.
  reveal(line) {
    if (line < 1 || line > this.code.length) return;
    const box = this.box;
    const y = this.top + (line - 1) * this.height;
    if (y < box.scrollTop) box.scrollTop = y;
    else if (y + this.height > box.scrollTop + box.clientHeight) box.scrollTop = y + this.height - box.clientHeight;
    this.fill(false);
  }
}
