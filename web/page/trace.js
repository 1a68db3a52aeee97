// What each pane draws at step k of a run: a compile result and a window of
// the run's steps, as the module gives them, turned into the Variables
// pane, the memory written, what the step wrote and where it stands.  No
// DOM and no text read back: every fact is one of the module's numbers.
//
// compiled (compile / compileAsDefined):
//   code[i]  assembly line i+1: {label, op, suffix, text, comment, scope, callee, source, help}
//   stops    the source lines a line step or a breakpoint can stop at, ascending
//   map      [{name, function, entries: [{name, kind, type, low, high, offset, address}]}]
// win (runSteps, which gives only what follows; runSource gives it too,
// beside the steps' text):
//   start    the first step held; steps, the whole run's count; stdout, its output
//   columns  one typed array a field, one entry a step from `start` on:
//            line, source, cell (-1 none), value, real, name (into names, -1 none),
//            fp, sp, regs (two bits a register set, lowest first: 1 BP, 2 SP), out,
//            kind (0 other, 1 call, 2 enter, 3 return, 4 the opening jump),
//            event (0 none, 1 jump taken, 2 not taken, 3 output), stop (a line step
//            may stop there), frame (the call active after it, into calls; -1 main)
//   calls    one typed array a field, one entry a call: the calls active at `start`,
//            outermost first, then each call made: parent (-1 main), callee (into
//            names), line, source (of its call instruction), fp (-1 until its enter),
//            entered (the step of its enter; -1 before the window, -2 not by its end)
//   startFrame  the innermost call active at `start`, -1 for none
//   names    the names columns.name and calls.callee refer to
//   startCells  {addr, value, real}: every named cell as memory held it at `start`
//
// Position k means k steps done: the state at k is known for start <= k <= end.
// step(k), frames(k), variables(k), memory(k) and wrote(k) tell it; seek and
// seekBack find the step a line step or a breakpoint stops at among the
// steps held, as the module's seekHeld decides it (its seekStep and
// seekBack search past them, by the same rules).

const KIND_CALL = 1;
const KIND_ENTER = 2;
const KIND_RETURN = 3;
const KIND_OPENING = 4;

// The cells of an entry: its one cell, or each element of an array (an
// array passed by address has one cell, which holds its address).
const isArray = (e) => e.low !== undefined;
const cellSize = (e) => (e.address ? 4 : e.type === 'real' ? 8 : 4);
const cellCount = (e) => (isArray(e) && !e.address ? e.high - e.low + 1 : 1);

export class Trace {
  // `module` the module the window came from: it writes reals and
  // decides the searches.
  constructor(compiled, win, module) {
    this.compiled = compiled;
    this.win = win;
    this.module = module;
    this.cols = win.columns;
    this.first = win.start || 0;
    this.count = this.cols.line.length;
    this.scopes = new Map((compiled.map || []).map((s) => [s.name, s]));
    const calls = win.calls;
    // Each call's depth, its callers' count plus one: a caller is listed
    // before the calls it makes.
    this.callDepth = new Int32Array(calls.parent.length);
    for (let c = 0; c < this.callDepth.length; ++c) {
      this.callDepth[c] = calls.parent[c] < 0 ? 1 : this.callDepth[calls.parent[c]] + 1;
    }
    this.starting = new Map();
    const sc = win.startCells;
    for (let i = 0; i < sc.addr.length; ++i) this.starting.set(sc.addr[i], i);
    this.writes = null;
  }

  get start() { return this.first; }
  get end() { return this.first + this.count; }

  // The index into the columns of step i, -1 when the window does not hold it.
  at(i) {
    const j = i - this.first;
    return j >= 0 && j < this.count ? j : -1;
  }

  // The call active after k steps (-1 for the main program).
  frameAt(k) {
    return k > this.first && k <= this.end ? this.cols.frame[k - 1 - this.first] : this.win.startFrame;
  }

  depthOf(call) { return call < 0 ? 0 : this.callDepth[call]; }

  // The step taken last at position k: {line, source, out, depth, stop,
  // kind}, depth being the active calls when it ran; null at 0 or outside
  // the window.
  step(k) {
    const j = this.at(k - 1);
    if (k < 1 || j < 0) return null;
    const c = this.cols;
    return {line: c.line[j], source: c.source[j], out: c.out[j], depth: this.depthOf(this.frameAt(k - 1)),
            stop: c.stop[j] === 1, kind: c.kind[j]};
  }

  // The active calls at position k, innermost first: {name, kind
  // ('function' | 'procedure'), calledAt (the call's source line), made
  // (its enter has run: its cells have names), fp}.
  frames(k) {
    const calls = this.win.calls;
    const out = [];
    for (let f = this.frameAt(k); f >= 0; f = calls.parent[f]) {
      const name = this.win.names[calls.callee[f]] || '';
      const scope = this.scopes.get(name);
      const entered = calls.entered[f];
      const made = calls.fp[f] >= 0 && (entered === -1 || (entered >= 0 && entered < k));
      out.push({call: f, name, kind: scope && scope.function ? 'function' : 'procedure', calledAt: calls.source[f],
                made, fp: made ? calls.fp[f] : null, entered});
    }
    return out;
  }

  // The steps of the window that write each address, ascending.
  writeIndex() {
    if (this.writes) return this.writes;
    this.writes = new Map();
    const cell = this.cols.cell;
    for (let j = 0; j < this.count; ++j) {
      if (cell[j] < 0) continue;
      const list = this.writes.get(cell[j]);
      if (list) list.push(j + this.first);
      else this.writes.set(cell[j], [j + this.first]);
    }
    return this.writes;
  }

  // The last step before position k that wrote `addr`, -1 for none.
  lastWrite(addr, k) {
    const list = this.writeIndex().get(addr);
    if (!list || list[0] >= k) return -1;
    let lo = 0;
    let hi = list.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (list[mid] < k) lo = mid;
      else hi = mid - 1;
    }
    return list[lo];
  }

  textOf(value, real) { return real ? this.module.formatReal(value) : String(value); }

  // What step i wrote into its cell, as the machine writes the value.
  written(i) {
    const j = i - this.first;
    return this.textOf(this.cols.value[j], this.cols.real[j] === 1);
  }

  // The value `addr` holds at position k as the window knows it: written
  // in the window (and after step `after`, when given), or else held at
  // its start; null for neither.  {text, step} with the step that wrote it
  // (-1 for the start's).
  held(addr, k, after = null) {
    const w = this.lastWrite(addr, k);
    if (w >= 0 && (after === null || w > after)) return {text: this.written(w), step: w};
    if (after !== null) return null;
    const s = this.starting.get(addr);
    if (s === undefined) return null;
    const sc = this.win.startCells;
    return {text: this.textOf(sc.value[s], sc.real[s] === 1), step: -1};
  }

  // Every named place at position k: {all: [{entry, base, frame}], the
  // globals' first, then each made frame's, outermost first (frame the
  // frames() record, null for a global); valued, those that hold values
  // (not addresses), by base}.
  places(frames) {
    const all = [];
    const main = this.scopes.get('');
    if (main) for (const e of main.entries) all.push({entry: e, base: e.offset, frame: null});
    for (let f = frames.length - 1; f >= 0; --f) {
      const fr = frames[f];
      const scope = this.scopes.get(fr.name);
      if (!fr.made || !scope) continue;
      for (const e of scope.entries) all.push({entry: e, base: fr.fp + e.offset, frame: fr});
    }
    const valued = all.filter((p) => !p.entry.address).sort((a, b) => a.base - b.base);
    return {all, valued};
  }

  // The value of a cell of place p at position k: a global holds its
  // starting 0 until written; a cell of a call made in the window has no
  // value until that call writes it, whatever an earlier call left there.
  // {text, unset}.
  ownValue(p, addr, k) {
    const fr = p.frame;
    const h = fr && fr.entered >= 0 ? this.held(addr, k, fr.entered) : this.held(addr, k);
    if (h) return {text: h.text, unset: false};
    if (!fr) return {text: this.textOf(0, p.entry.type === 'real'), unset: false};
    return {text: 'not set', unset: true};
  }

  // The place and element an address falls in, among cells that hold
  // values, or null.  Storage does not overlap: only the last place
  // starting at or below the address can hold it.
  findPlace(addr, places) {
    const v = places.valued;
    let lo = 0;
    let hi = v.length - 1;
    if (hi < 0 || v[0].base > addr) return null;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (v[mid].base <= addr) lo = mid;
      else hi = mid - 1;
    }
    const p = v[lo];
    const e = p.entry;
    const size = cellSize(e);
    if (addr >= p.base + size * cellCount(e)) return null;
    return {place: p, index: isArray(e) ? e.low + Math.floor((addr - p.base) / size) : undefined};
  }

  // A by-address cell: "→ total = 30", "→ a[2] = 7", "→ w" for an array;
  // a function's result has no value in a call until that call stores it.
  addressCell(p, k, places) {
    const e = p.entry;
    const fr = p.frame;
    // A local that holds an address (an element's) is the call's own, as
    // any local is; a parameter's or result's cell is filled by the caller.
    const own = fr && fr.entered >= 0 && e.offset < 0 ? fr.entered : null;
    const slot = own === null ? this.held(p.base, k) : this.held(p.base, k, own);
    if (!slot) return {text: 'not set', unset: true};
    const addr = Number(slot.text);
    const t = this.findPlace(addr, places);
    if (t && isArray(e)) return {text: `→ ${t.place.entry.name}`, unset: false};
    let name = `[${addr}]`;
    let v;
    if (t) {
      name = t.index !== undefined ? `${t.place.entry.name}[${t.index}]` : t.place.entry.name;
      v = this.ownValue(t.place, addr, k);
    } else {
      const h = this.held(addr, k);
      v = h ? {text: h.text, unset: false} : {text: 'not set', unset: true};
    }
    if (e.kind === 'result' && fr && fr.entered >= 0 && !v.unset && !this.held(addr, k, fr.entered)) {
      v = {text: 'not set', unset: true};
    }
    return v.unset ? {text: `→ ${name} not set`, unset: true} : {text: `→ ${name} = ${v.text}`, unset: false};
  }

  // The Variables pane at position k: innermost call first, globals last.
  variables(k, {temps = false} = {}) {
    const frames = this.frames(k);
    const places = this.places(frames);
    const j = this.at(k - 1);
    const now = k >= 1 && j >= 0 ? this.cols.cell[j] : -1;
    const cellsOf = (p) => {
      const e = p.entry;
      if (e.kind === 'temporary' && !temps) return [];
      if (e.address) {
        const v = this.addressCell(p, k, places);
        return [{name: e.name, addr: p.base, text: v.text, unset: v.unset, now: p.base === now}];
      }
      const out = [];
      const size = cellSize(e);
      for (let i = 0; i < cellCount(e); ++i) {
        const addr = p.base + i * size;
        const v = this.ownValue(p, addr, k);
        out.push({name: isArray(e) ? `${e.name}[${e.low + i}]` : e.name, addr, text: v.text, unset: v.unset,
                  now: addr === now});
      }
      return out;
    };
    const byFrame = new Map();
    for (const p of places.all) {
      const list = byFrame.get(p.frame);
      if (list) list.push(p);
      else byFrame.set(p.frame, [p]);
    }
    const groups = [];
    for (const fr of frames) {
      if (!fr.made) continue;
      const cells = (byFrame.get(fr) || []).flatMap(cellsOf);
      groups.push({title: `${fr.kind} ${fr.name}, called at line ${fr.calledAt}`, kind: fr.kind, cells});
    }
    groups.push({title: 'globals', kind: 'globals', cells: (byFrame.get(null) || []).flatMap(cellsOf)});
    return groups;
  }

  // Every cell written by position k, and every named cell held at the
  // window's start, by address: [{addr, text, now}].
  memory(k) {
    const addrs = new Set(this.starting.keys());
    for (const [addr, list] of this.writeIndex()) if (list[0] < k) addrs.add(addr);
    const j = this.at(k - 1);
    const now = k >= 1 && j >= 0 ? this.cols.cell[j] : -1;
    return [...addrs].sort((a, b) => a - b).map((addr) => ({addr, text: this.held(addr, k).text, now: addr === now}));
  }

  // What the last step at position k wrote, its cell by name where it has
  // one: "sum=15", "$t1=37", "[67108856]=4", "BP=67108844  SP=67108828",
  // "jump taken", "output 5"; '' for nothing.
  wrote(k) {
    const j = this.at(k - 1);
    if (k < 1 || j < 0) return '';
    const c = this.cols;
    const parts = [];
    if (c.cell[j] >= 0) {
      const name = c.name[j] >= 0 ? this.win.names[c.name[j]] : `[${c.cell[j]}]`;
      parts.push(`${name}=${this.written(k - 1)}`);
    }
    for (let regs = c.regs[j]; regs; regs >>= 2) {
      if ((regs & 3) === 1) parts.push(`BP=${c.fp[j]}`);
      else if ((regs & 3) === 2) parts.push(`SP=${c.sp[j]}`);
    }
    if (c.event[j] === 1) parts.push('jump taken');
    else if (c.event[j] === 2) parts.push('not taken');
    else if (c.event[j] === 3) {
      // A write puts one number and a newline, ending at `out`.
      const out = c.out[j];
      const text = this.win.stdout;
      parts.push(`output ${text.slice(text.lastIndexOf('\n', out - 2) + 1, out - 1)}`);
    }
    return parts.join('  ');
  }

  // What a search looks for, as the module's seekStep and seekBack take it:
  // {mode: 'break', lines} for a breakpoint's hit, {mode: 'line' | 'into' |
  // 'out', line, depth} for Next line, Into and Out from a step on `line`
  // run with `depth` calls active, {mode: 'call', depth} for a call made
  // with `depth` calls active.
  //
  // The first step from step `from` on (counted from 0) that `target`
  // looks for: its index, -1 when the run ends first, null when the window
  // does not decide it (the module's seekStep then searches from `end`, or
  // from `from`).
  seek(from, target) { return this.seekHeld(from, target, false); }

  // The last step before step `before` that `target` looks for: its
  // index, -1 for none, null when the window does not decide it (the
  // module's seekBack then searches before `start`, or before `before`).
  seekBack(before, target) { return this.seekHeld(before, target, true); }

  seekHeld(at, target, back) {
    return this.module.seekHeld(this.cols.source, this.cols.kind, this.first, this.depthOf(this.win.startFrame),
                                this.win.steps, at, target, back);
  }
}

// The first line at or after `line` that a line step or a breakpoint can
// stop at; 0 for none.
export function nextStop(compiled, line) {
  for (const l of compiled.stops) if (l >= line) return l;
  return 0;
}

export {KIND_CALL, KIND_ENTER, KIND_RETURN, KIND_OPENING};
