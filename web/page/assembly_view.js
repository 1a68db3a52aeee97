// The assembly pane: one row per line of the last program that compiled,
// its number beside it, the instruction and its comment side by side; marks
// set by class.  The line under the pane says what the pointed instruction
// does, in the words the module composed for it.
export class AssemblyView {
  // on: {hover(line or 0), pick(line)}
  constructor(box, help, on) {
    this.box = box;
    this.help = help;
    this.rows = [];
    this.code = [];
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
    this.box.replaceChildren();
    this.explain(0);
    this.rows = code.map((c, i) => {
      const row = document.createElement('div');
      row.className = 'row';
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
      this.box.append(row);
      return row;
    });
  }

  // classes[line]: the row's marks, '' for none.
  paint(classes) {
    this.rows.forEach((r, i) => { r.className = 'row' + (classes[i + 1] ? ' ' + classes[i + 1] : ''); });
  }

  // What line `line` does, after `lead` ("Runs next: ").
  explain(line, lead = '') {
    const c = line ? this.code[line - 1] : null;
    this.help.textContent = c && c.help ? lead + c.help : 'Point at an instruction to see what it does.';
  }

  reveal(line) {
    const row = this.rows[line - 1];
    if (row) row.scrollIntoView({block: 'nearest'});
  }
}
