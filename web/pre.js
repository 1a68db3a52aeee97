// Node has fetch, which cannot read a file path: there the module's code is
// read from beside this script instead.
if (typeof process == 'object' && process.versions && process.versions.node && !Module['wasmBinary'] &&
    typeof __dirname == 'string') {
  Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'minipas.wasm'));
}
