// The source pane: a CodeMirror editor with the language's highlighting, its
// own undo and search, a gutter of line numbers that takes breakpoints, the
// page's line marks as line decorations, and the compile's error and
// warnings as diagnostics on their tokens.
import {EditorState, StateEffect, StateField} from '@codemirror/state';
import {EditorView, Decoration, GutterMarker, gutter, keymap, drawSelection} from '@codemirror/view';
import {defaultKeymap, history, historyKeymap} from '@codemirror/commands';
import {search, searchKeymap} from '@codemirror/search';
import {setDiagnostics} from '@codemirror/lint';
import {language} from './language.js';

// The marks: [{line, cls}], the breakpoint lines and the warning texts by line.
const setMarks = StateEffect.define();

const marks = StateField.define({
  create: () => ({lines: Decoration.none, breaks: new Set(), warnings: new Map()}),
  update(value, tr) {
    let v = value;
    if (tr.docChanged) v = {...v, lines: v.lines.map(tr.changes)};
    for (const e of tr.effects) {
      if (!e.is(setMarks)) continue;
      const {lines, breaks, warnings} = e.value;
      const doc = tr.state.doc;
      const ranges = lines.filter((m) => m.line >= 1 && m.line <= doc.lines)
        .sort((a, b) => a.line - b.line)
        .map((m) => Decoration.line({class: m.cls}).range(doc.line(m.line).from));
      v = {lines: Decoration.set(ranges, true), breaks, warnings};
    }
    return v;
  },
  provide: (f) => EditorView.decorations.from(f, (v) => v.lines),
});

// A line number that shows a breakpoint (a red dot) and a warning (yellow).
class LineMark extends GutterMarker {
  constructor(line, on, warning) {
    super();
    this.line = line;
    this.on = on;
    this.warning = warning;
  }
  eq(other) { return other.line === this.line && other.on === this.on && other.warning === this.warning; }
  toDOM() {
    const d = document.createElement('div');
    d.textContent = this.line;
    d.dataset.line = this.line;
    d.className = 'break-mark' + (this.on ? ' break' : '') + (this.warning ? ' warning' : '');
    d.title = this.warning || (this.on ? 'Breakpoint: click to clear' : 'Click to set a breakpoint');
    return d;
  }
}

// The UTF-8 byte column `column` (from 1) of a line as an offset in its text.
function offsetOfColumn(text, column) {
  const bytes = new TextEncoder();
  let seen = 0;
  let at = 0;
  for (const ch of text) {
    if (seen >= column - 1) break;
    seen += bytes.encode(ch).length;
    at += ch.length;
  }
  return at;
}

const isWord = (c) => (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c === '_' || c === '.';

export class SourceView {
  // on: {edit(), breakpoint(line), hover(line or 0), pick(line), escape()}
  constructor(host, on) {
    const lineMarks = gutter({
      class: 'cm-breakpoints',
      lineMarker: (view, block) => {
        const line = view.state.doc.lineAt(block.from).number;
        const m = view.state.field(marks);
        return new LineMark(line, m.breaks.has(line), m.warnings.get(line) || '');
      },
      lineMarkerChange: (u) => u.transactions.some((t) => t.effects.some((e) => e.is(setMarks))),
      initialSpacer: () => new LineMark(999, false, ''),
      domEventHandlers: {
        mousedown: (view, block, e) => {
      e.preventDefault();
      on.breakpoint(view.state.doc.lineAt(block.from).number);
      return true;
        },
      },
    });
    this.extensions = [
      lineMarks, marks, history(), drawSelection(), search({top: true}), language,
      EditorState.tabSize.of(4),
      // Escape closes the search first, then leaves the editor.
      keymap.of([...searchKeymap, {key: 'Escape', run: () => { on.escape(); return true; }}, ...historyKeymap, ...defaultKeymap]),
      EditorView.updateListener.of((u) => {
        // The page marks lines again in answer: after this update.
        if (u.docChanged) queueMicrotask(() => on.edit());
        if (u.selectionSet || u.focusChanged) queueMicrotask(() => on.pick(this.caretLine()));
      }),
      EditorView.domEventHandlers({
        mousemove: (e, view) => {
          const pos = view.posAtCoords({x: e.clientX, y: e.clientY});
          on.hover(pos === null ? 0 : view.state.doc.lineAt(pos).number);
        },
        mouseleave: () => on.hover(0),
      }),
      EditorView.contentAttributes.of({spellcheck: 'false', autocapitalize: 'off', autocorrect: 'off', 'aria-label': 'Source'}),
    ];
    this.view = new EditorView({parent: host, state: EditorState.create({doc: '', extensions: this.extensions})});
    // The page's tests read and set the text as the page does.
    host.view = this.view;
  }

  get text() { return this.view.state.doc.toString(); }

  // Replaces the whole text, as loading a program does: not an edit, and
  // nothing to undo back to.
  load(text) {
    this.view.setState(EditorState.create({doc: text, extensions: this.extensions}));
  }

  lineCount() { return this.view.state.doc.lines; }

  caretLine() {
    const s = this.view.state;
    return s.doc.lineAt(s.selection.main.head).number;
  }

  focus() { this.view.focus(); }

  // lines: [{line, cls}]; breaks: a Set of lines; warnings: text by line.
  mark(lines, breaks, warnings) {
    this.view.dispatch({effects: setMarks.of({lines, breaks, warnings})});
  }

  // The compile's error and warnings on their tokens: [{line, column,
  // text, severity}], columns counting bytes of UTF-8 from 1.
  diagnose(list) {
    const doc = this.view.state.doc;
    const diagnostics = list.filter((d) => d.line >= 1 && d.line <= doc.lines).map((d) => {
      const line = doc.line(d.line);
      const from = Math.min(offsetOfColumn(line.text, d.column), line.length);
      let to = from;
      while (to < line.length && isWord(line.text[to])) ++to;
      if (to === from) to = Math.min(from + 1, line.length);
      return {from: line.from + from, to: line.from + Math.max(to, from), severity: d.severity, message: d.text};
    });
    this.view.dispatch(setDiagnostics(this.view.state, diagnostics));
  }

  // Scrolls a line into view when it is not.
  reveal(line) {
    if (line < 1 || line > this.view.state.doc.lines) return;
    this.view.dispatch({effects: EditorView.scrollIntoView(this.view.state.doc.line(line).from, {y: 'nearest'})});
  }
}
