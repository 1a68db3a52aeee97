// The panes that show the program's state at a step: Output, Variables and
// Memory, drawn from the trace model.
const $ = (id) => document.getElementById(id);

export function drawOutput(text) {
  $('output').textContent = text;
}

// panes: [{title, kind, cells: [{name, text, unset, now}]}], innermost first.
export function drawVariables(panes) {
  const box = $('variables');
  box.replaceChildren();
  if (panes.length === 0) {
    const hint = document.createElement('div');
    hint.className = 'hint';
    hint.textContent = 'Run the program, then step: each variable shows here with its value at that step.';
    box.append(hint);
    return;
  }
  let now = null;
  for (const p of panes) {
    const g = document.createElement('div');
    g.className = 'scope';
    const h = document.createElement('div');
    h.className = 'scope-title';
    h.textContent = p.title;
    g.append(h);
    for (const c of p.cells) {
      const r = document.createElement('div');
      r.className = 'var' + (c.now ? ' now' : '') + (c.unset ? ' unset' : '');
      const n = document.createElement('span');
      n.className = 'name';
      n.textContent = c.name;
      const v = document.createElement('span');
      v.className = 'value';
      v.textContent = c.text;
      r.append(n, v);
      g.append(r);
      if (c.now) now = r;
    }
    box.append(g);
  }
  if (now) now.scrollIntoView({block: 'nearest'});
}

// cells: [{addr, text, now}].
export function drawMemory(cells) {
  const table = document.createElement('table');
  for (const c of cells) {
    const tr = table.insertRow();
    if (c.now) tr.className = 'now';
    tr.insertCell().textContent = `[${c.addr}]`;
    tr.insertCell().textContent = c.text;
  }
  $('memory').replaceChildren(table);
}

export function drawWrote(text) {
  $('step-wrote').textContent = text;
}
