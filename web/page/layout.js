// The panes' sizes: three columns, the outer two split in rows, each bar
// between them dragged with split.js; the sizes are kept across reloads.
import Split from 'split.js';

const STORE = 'minipas-playground-layout';
const DEFAULTS = {columns: [43, 37, 20], source: [68, 32], state: [17, 23, 60]};

function kept() {
  try {
    const v = JSON.parse(localStorage.getItem(STORE));
    const fits = (a, d) => Array.isArray(a) && a.length === d.length && a.every((x) => Number.isFinite(x) && x > 0);
    if (v && Object.keys(DEFAULTS).every((k) => fits(v[k], DEFAULTS[k]))) return v;
  } catch (err) {
    // Nothing kept, or not readable: the defaults.
  }
  return {...DEFAULTS};
}

export function setUpLayout() {
  const sizes = kept();
  const save = (name) => (s) => {
    sizes[name] = s;
    try {
      localStorage.setItem(STORE, JSON.stringify(sizes));
    } catch (err) {
      // Storage may be full or refused: the sizes last until the page goes.
    }
  };
  const split = (name, ids, direction, minSize) =>
    Split(ids.map((id) => '#' + id), {sizes: sizes[name], minSize, gutterSize: 5, snapOffset: 0, direction, onDragEnd: save(name)});
  split('columns', ['col-source', 'pane-assembly', 'col-state'], 'horizontal', [220, 200, 200]);
  split('source', ['pane-source', 'pane-messages'], 'vertical', [120, 60]);
  split('state', ['pane-input', 'pane-output', 'pane-vars'], 'vertical', [50, 50, 90]);
}
