'use strict';
// The Variables pane: the program's storage by name at one step of a run,
// from the compile's map (each scope's entries and where they live) and a
// window of the trace: its steps (each one's writes and frame pointer) from
// step `start`, and the frames and named cells as they stood before it
// (none and empty for a window from the first step).  Loaded before app.js.

// The subprogram a call instruction's line enters, "down" for "call.i #down".
function callee(text) {
  const m = /^\s*call\.i\s+#([^\s;,]+)/.exec(text || '');
  return m ? m[1] : null;
}

// Each active call at step `k` (steps 0..k-1 done), outermost first:
// {name, calledAt, fp}.  A call instruction pushes a frame, the enter after
// it sets its frame pointer, a return pops it.
function activeFrames(win, k, asmLines, sourceLine) {
  const frames = win.frames.map((f) => ({...f}));
  for (let i = win.start; i < k; ++i) {
    const s = win.steps[i - win.start];
    const text = asmLines[s.line - 1] || '';
    const name = callee(text);
    if (name) frames.push({name, calledAt: s.source || sourceLine(s.line), fp: null});
    else if (/^\s*enter\.i\s/.test(text) && frames.length) frames[frames.length - 1].fp = s.fp;
    else if (/^\s*return\b/.test(text)) frames.pop();
  }
  return frames;
}

// The text of every named cell before the window and of every cell written
// by steps start..k-1, by address.
function writtenCells(win, k) {
  const cells = new Map(win.cells);
  for (let i = win.start; i < k; ++i) {
    for (const m of win.steps[i - win.start].wrote.matchAll(/\[(-?\d+)\]=(\S+)/g)) cells.set(Number(m[1]), m[2]);
  }
  return cells;
}

// The step that last wrote each cell, by address, among steps start..k-1.
function writeSteps(win, k) {
  const at = new Map();
  for (let i = win.start; i < k; ++i) {
    for (const m of win.steps[i - win.start].wrote.matchAll(/\[(-?\d+)\]=/g)) at.set(Number(m[1]), i);
  }
  return at;
}

// The step that made each frame still standing at step k, by its frame
// pointer: the enter of the latest call with that pointer.  A frame made
// before the window has none.
function entrySteps(win, k, asmLines) {
  const at = new Map();
  for (let i = win.start; i < k; ++i) {
    const s = win.steps[i - win.start];
    if (/^\s*enter\.i\s/.test(asmLines[s.line - 1] || '')) at.set(s.fp, i);
  }
  return at;
}

const cellSize = (e) => (e.type === 'real' ? 8 : 4);

// Every named place of storage at this step: [{scope, entry, base}], base
// being the address of the entry's cell.
function places(map, frames) {
  const main = map.find((s) => s.name === '');
  const out = main ? main.entries.map((e) => ({frame: null, entry: e, base: e.offset})) : [];
  for (const f of frames) {
    const scope = map.find((s) => s.name === f.name);
    if (!scope || f.fp === null) continue;
    for (const e of scope.entries) out.push({frame: f, entry: e, base: f.fp + e.offset});
  }
  return out;
}

// The storage an address stored in a by-address cell refers to: the
// variable holding it, and for an array the element.
function target(addr, all) {
  for (const p of all) {
    const e = p.entry;
    if (e.address) continue;
    const size = cellSize(e);
    const count = e.low !== undefined ? e.high - e.low + 1 : 1;
    if (addr >= p.base && addr < p.base + size * count) {
      const index = e.low !== undefined ? e.low + Math.floor((addr - p.base) / size) : undefined;
      return {entry: e, index};
    }
  }
  return null;
}

// Draws the pane into `box` at step `k` of the window `win`; the cell the
// step wrote is marked; `temps` shows the compiler's temporaries too.
// Returns what names an address at that step: "sum", "a[3]", "$t1", or
// null for a cell no entry holds (an argument pushed before its call).
function drawVariables(box, map, win, k, asmLines, sourceLine, temps) {
  box.replaceChildren();
  if (!map || !win) return () => null;
  const cells = writtenCells(win, k);
  const frames = activeFrames(win, k, asmLines, sourceLine);
  const all = places(map, frames);
  const now = k > win.start ? win.steps[k - 1 - win.start].cell : -1;
  const value = (addr) => (cells.has(addr) ? cells.get(addr) : 'not set');
  // A local (below its frame pointer) written before its frame was made
  // holds an earlier call's value: in this call it has none yet.
  const wroteAt = writeSteps(win, k);
  const entered = entrySteps(win, k, asmLines);
  const stale = (p, addr) => p.frame !== null && p.entry.offset < 0 && entered.has(p.frame.fp) &&
    !((wroteAt.has(addr) ? wroteAt.get(addr) : -1) > entered.get(p.frame.fp));
  let current = null;

  const group = (title) => {
    const g = document.createElement('div');
    g.className = 'scope';
    const h = document.createElement('div');
    h.className = 'scope-title';
    h.textContent = title;
    g.append(h);
    box.append(g);
    return g;
  };
  const row = (g, name, text, addr, unset) => {
    const r = document.createElement('div');
    r.className = 'var' + (addr === now ? ' now' : '') + (unset ? ' unset' : '');
    const n = document.createElement('span');
    n.className = 'name';
    n.textContent = name;
    const v = document.createElement('span');
    v.className = 'value';
    v.textContent = text;
    r.append(n, v);
    g.append(r);
    if (addr === now) current = r;
  };
  const show = (g, p) => {
    const e = p.entry;
    if (e.kind === 'temporary' && !temps) return;
    if (e.address) {
      // A by-address cell: what it refers to, "s → total = 30", "w → a".
      const addr = cells.has(p.base) ? Number(cells.get(p.base)) : null;
      const t = addr === null ? null : target(addr, all);
      let text = 'not set';
      if (t && e.low !== undefined) text = `→ ${t.entry.name}`;
      else if (t && t.index !== undefined) text = `→ ${t.entry.name}[${t.index}] = ${value(addr)}`;
      else if (t) text = `→ ${t.entry.name} = ${value(addr)}`;
      else if (addr !== null) text = `→ [${addr}] = ${value(addr)}`;
      row(g, e.name, text, p.base, !cells.has(p.base));
      return;
    }
    const own = (addr) => cells.has(addr) && !stale(p, addr);
    if (e.low === undefined) {
      row(g, e.name, own(p.base) ? cells.get(p.base) : 'not set', p.base, !own(p.base));
      return;
    }
    for (let i = e.low; i <= e.high; ++i) {
      const addr = p.base + (i - e.low) * cellSize(e);
      row(g, `${e.name}[${i}]`, own(addr) ? cells.get(addr) : 'not set', addr, !own(addr));
    }
  };

  // Innermost frame first, then the globals.
  for (let f = frames.length - 1; f >= 0; --f) {
    const fr = frames[f];
    // Called, but its frame not made yet: nothing to show by name.
    if (fr.fp === null) continue;
    const scope = map.find((s) => s.name === fr.name);
    const g = group(`${scope && scope.function ? 'function' : 'procedure'} ${fr.name}, called at line ${fr.calledAt}`);
    for (const p of all) if (p.frame === fr) show(g, p);
  }
  const g = group('globals');
  for (const p of all) if (p.frame === null) show(g, p);
  if (current) current.scrollIntoView({block: 'nearest'});
  // A by-address cell is named too: a write to it is a write of the
  // address it holds.
  return (addr) => {
    const cell = all.find((p) => p.entry.address && p.base === addr);
    if (cell) return cell.entry.name;
    const t = target(addr, all);
    return t ? (t.index !== undefined ? `${t.entry.name}[${t.index}]` : t.entry.name) : null;
  };
}

// What a step wrote, each "[ADDR]=" whose address has a name as "NAME=":
// "[88]=44" as "$t18=44".
function namedWrites(wrote, nameOf) {
  return wrote.replace(/\[(-?\d+)\]=/g, (all, addr) => {
    const name = nameOf(Number(addr));
    return name === null ? all : `${name}=`;
  });
}

// How many bytes from address 0 the globals take, and the most a frame holds
// below its pointer: what a window's start must copy of memory.
function storageExtent(map) {
  let globals = 0;
  let locals = 0;
  for (const scope of map) {
    for (const e of scope.entries) {
      const size = e.address ? 4 : cellSize(e) * (e.low !== undefined ? e.high - e.low + 1 : 1);
      if (scope.name === '') globals = Math.max(globals, e.offset + size);
      else locals = Math.max(locals, -e.offset);
    }
  }
  return {globals, locals};
}

// The named cells' texts at a window's start, read from the memory it
// copied: `globals` from address 0, `stack` from `stackBase`.  A real is
// written as the machine writes it (`formatReal`).
function startCells(map, frames, globals, stackBase, stack, formatReal) {
  const cells = new Map();
  const views = [[0, new DataView(globals.buffer, globals.byteOffset, globals.byteLength)],
                 [stackBase, new DataView(stack.buffer, stack.byteOffset, stack.byteLength)]];
  const read = (addr, real) => {
    for (const [base, view] of views) {
      const off = addr - base;
      if (off >= 0 && off + (real ? 8 : 4) <= view.byteLength) {
        return real ? formatReal(view.getFloat64(off, true)) : String(view.getInt32(off, true));
      }
    }
    return null;
  };
  const keep = (addr, real) => { const t = read(addr, real); if (t !== null) cells.set(addr, t); };
  for (const p of places(map, frames)) {
    const e = p.entry;
    if (e.address) { keep(p.base, false); continue; }
    const count = e.low !== undefined ? e.high - e.low + 1 : 1;
    for (let i = 0; i < count; ++i) keep(p.base + i * cellSize(e), e.type === 'real');
  }
  return cells;
}
