// Writes the page's menu of examples: every NAME.pas in the folder, with
// NAME.in as its input when there is one.
// Usage: node examples.js EXAMPLES_DIR OUT.js
const fs = require('fs');
const path = require('path');
const [dir, out] = process.argv.slice(2);
const read = (f) => (fs.existsSync(f) ? fs.readFileSync(f, 'utf8') : '');
const examples = fs.readdirSync(dir).filter((f) => f.endsWith('.pas')).sort().map((f) => {
  const name = f.slice(0, -4);
  return {name, source: read(path.join(dir, f)), input: read(path.join(dir, name + '.in'))};
});
fs.writeFileSync(out, 'const EXAMPLES = ' + JSON.stringify(examples, null, 1) + ';\n');
