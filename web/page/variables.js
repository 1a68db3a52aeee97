// What each pane draws at step k of a run: the steps of a window of the
// trace, the program's storage by name from the compile's map, the cells
// written.  `compiled` is a compile result, `win` a runSource or runWindow
// result, `formatReal` writes a real as the machine does.
const cellSize = (e) => (e.type === 'real' ? 8 : 4);

export class Trace {
  constructor(compiled, win, formatReal) {
    this.code = compiled.code;
    this.map = compiled.map;
    this.startAt = win.start || 0;
    this.steps = win.trace;
    this.frames0 = [];
    this.cells0 = new Map();
    if (this.startAt > 0) {
      this.frames0 = win.frames.map((f) => ({name: this.code[f.line - 1].callee, calledAt: f.source || this.code[f.line - 1].source, fp: f.fp}));
      this.cells0 = startCells(this.map, this.frames0, win.globals, win.stackBase, win.stack, formatReal);
    }
    this.depths = new Int32Array(this.steps.length);
    let d = this.frames0.length;
    this.steps.forEach((s, i) => {
      this.depths[i] = d;
      const op = this.code[s.line - 1].op;
      if (op === 'call') d += 1;
      else if (op === 'return' && d > 0) d -= 1;
    });
  }

  get start() { return this.startAt; }
  get end() { return this.startAt + this.steps.length; }

  step(k) {
    if (k < 1 || k - 1 < this.startAt || k > this.end) return null;
    const s = this.steps[k - 1 - this.startAt];
    return {line: s.line, source: s.source, out: s.out, depth: this.depths[k - 1 - this.startAt]};
  }

  // Each active call at step k, outermost first: {name, calledAt, fp}.
  activeFrames(k) {
    const frames = this.frames0.map((f) => ({...f}));
    for (let i = this.startAt; i < k; ++i) {
      const s = this.steps[i - this.startAt];
      const c = this.code[s.line - 1];
      if (c.callee) frames.push({name: c.callee, calledAt: s.source || c.source, fp: null});
      else if (c.op === 'enter' && frames.length) frames[frames.length - 1].fp = s.fp;
      else if (c.op === 'return') frames.pop();
    }
    return frames;
  }

  written(k) {
    const cells = new Map(this.cells0);
    const at = new Map();
    for (let i = this.startAt; i < k; ++i) {
      for (const m of this.steps[i - this.startAt].wrote.matchAll(/\[(-?\d+)\]=(\S+)/g)) {
        cells.set(Number(m[1]), m[2]);
        at.set(Number(m[1]), i);
      }
    }
    return {cells, at};
  }

  memory(k) {
    const {cells} = this.written(k);
    const now = this.nowCells(k);
    return [...cells.keys()].sort((a, b) => a - b).map((addr) => ({addr, text: cells.get(addr), now: now.has(addr)}));
  }

  nowCells(k) {
    const s = k > this.startAt && k <= this.end ? this.steps[k - 1 - this.startAt] : null;
    return new Set(s ? [...s.wrote.matchAll(/\[(-?\d+)\]=/g)].map((m) => Number(m[1])) : []);
  }

  variables(k, {temps}) {
    const {cells, at: wroteAt} = this.written(k);
    const frames = this.activeFrames(k);
    const all = places(this.map, frames);
    const entered = new Map();
    for (let i = this.startAt; i < k; ++i) {
      const s = this.steps[i - this.startAt];
      if (this.code[s.line - 1].op === 'enter') entered.set(s.fp, i);
    }
    const nowAt = k > this.startAt && k <= this.end ? this.steps[k - 1 - this.startAt].cell : -1;
    const value = (addr) => (cells.has(addr) ? cells.get(addr) : 'not set');
    const stale = (p, addr) => p.frame !== null && p.entry.offset < 0 && entered.has(p.frame.fp) &&
      !((wroteAt.has(addr) ? wroteAt.get(addr) : -1) > entered.get(p.frame.fp));
    const cellsOf = (p) => {
      const e = p.entry;
      if (e.kind === 'temporary' && !temps) return [];
      if (e.address) {
        const addr = cells.has(p.base) ? Number(cells.get(p.base)) : null;
        const t = addr === null ? null : target(addr, all);
        let text = 'not set';
        if (t && e.low !== undefined) text = `→ ${t.entry.name}`;
        else if (t && t.index !== undefined) text = `→ ${t.entry.name}[${t.index}] = ${value(addr)}`;
        else if (t) text = `→ ${t.entry.name} = ${value(addr)}`;
        else if (addr !== null) text = `→ [${addr}] = ${value(addr)}`;
        return [{name: e.name, text, unset: !cells.has(p.base), now: p.base === nowAt}];
      }
      const own = (addr) => cells.has(addr) && !stale(p, addr);
      const cell = (name, addr) => ({name, text: own(addr) ? cells.get(addr) : 'not set', unset: !own(addr), now: addr === nowAt});
      if (e.low === undefined) return [cell(e.name, p.base)];
      const out = [];
      for (let i = e.low; i <= e.high; ++i) out.push(cell(`${e.name}[${i}]`, p.base + (i - e.low) * cellSize(e)));
      return out;
    };
    const panes = [];
    for (let f = frames.length - 1; f >= 0; --f) {
      const fr = frames[f];
      if (fr.fp === null) continue;
      const scope = this.map.find((s) => s.name === fr.name);
      const kind = scope && scope.function ? 'function' : 'procedure';
      panes.push({title: `${kind} ${fr.name}, called at line ${fr.calledAt}`, kind,
                  cells: all.filter((p) => p.frame === fr).flatMap(cellsOf)});
    }
    panes.push({title: 'globals', kind: 'globals', cells: all.filter((p) => p.frame === null).flatMap(cellsOf)});
    return panes;
  }

  wrote(k) {
    const s = k > this.startAt && k <= this.end ? this.steps[k - 1 - this.startAt] : null;
    if (!s) return '';
    const all = places(this.map, this.activeFrames(k));
    const nameOf = (addr) => {
      const cell = all.find((p) => p.entry.address && p.base === addr);
      if (cell) return cell.entry.name;
      const t = target(addr, all);
      return t ? (t.index !== undefined ? `${t.entry.name}[${t.index}]` : t.entry.name) : null;
    };
    return s.wrote.replace(/\[(-?\d+)\]=/g, (whole, addr) => {
      const name = nameOf(Number(addr));
      return name === null ? whole : `${name}=`;
    });
  }
}

// The subprogram whose frame a step is in, innermost: "function down", or ''.
export function innermost(trace, k) {
  const f = trace.activeFrames(k).at(-1);
  if (!f) return '';
  const scope = trace.map.find((s) => s.name === f.name);
  return `${scope && scope.function ? 'function' : 'procedure'} ${f.name}`;
}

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

// How many bytes from address 0 the globals take, and the most a frame holds
// below its pointer: what a window's start must copy of memory.
export function storageExtent(map) {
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
