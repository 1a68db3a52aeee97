// Text goes into the module as UTF-8 made by the platform's own encoder, so a
// lone surrogate in a string becomes one U+FFFD and nothing else changes.
{
  const wellFormed = (s) => (typeof s === 'string' ? new TextDecoder().decode(new TextEncoder().encode(s)) : s);
  const make = createMinipas;
  createMinipas = async (...args) => {
    const m = await make(...args);
    // A view of the module with its calls wrapped: the module's own
    // entries stay as they are, since its bindings look them up by name.
    const view = Object.create(m);
    // A call with a number out of its range answers a RangeError: thrown
    // here, once the module has let go of the call's memory.
    const thrown = (r) => {
      if (r instanceof RangeError) throw r;
      return r;
    };
    // The module hands each assembly line's fields over as columns; the
    // page takes one object a line.
    const withLines = (r) => {
      const c = r.code;
      const column = (text) => (c.count === 0 ? [] : text.split('\n'));
      const [label, op, suffix, text, comment, scope, callee, help] =
        [c.label, c.op, c.suffix, c.text, c.comment, c.scope, c.callee, c.help].map(column);
      r.code = Array.from({length: c.count}, (_, i) => ({
        label: label[i], op: op[i], suffix: suffix[i], text: text[i], comment: comment[i], scope: scope[i],
        callee: callee[i], source: c.source[i], help: help[i],
      }));
      return r;
    };
    view.compile = (source) => withLines(m.compile(wellFormed(source)));
    view.compileAsDefined = (source) => withLines(m.compileAsDefined(wellFormed(source)));
    view.run = (assembly, input, maxSteps) => m.run(wellFormed(assembly), wellFormed(input), maxSteps);
    view.runSource = (source, input, maxSteps) => m.runSource(wellFormed(source), wellFormed(input), maxSteps);
    view.seekStep = (source, input, maxSteps, from, target) =>
      thrown(m.seekStep(wellFormed(source), wellFormed(input), maxSteps, from, target));
    view.seekBack = (source, input, maxSteps, before, target) =>
      thrown(m.seekBack(wellFormed(source), wellFormed(input), maxSteps, before, target));
    view.seekHeld = (source, kind, start, depth, steps, at, target, back) =>
      thrown(m.seekHeld(source, kind, start, depth, steps, at, target, back));
    view.runSteps = (source, input, maxSteps, from) =>
      thrown(m.runSteps(wellFormed(source), wellFormed(input), maxSteps, from));
    return view;
  };
}

// Both `require('./minipas.js')` and `require('./minipas.js').createMinipas`
// give the factory.
if (typeof module === 'object' && module.exports) {
  module.exports = createMinipas;
  module.exports.createMinipas = createMinipas;
}
