// Bundles the page's modules and the editor into SITE/page.js, and the
// worker that reads shared addresses into SITE/share_worker.js.  The
// keywords the editor highlights are read here from the lexer's own table,
// so the two never differ.
// Usage: node bundle.js SITE_DIR
const fs = require('fs');
const path = require('path');
let esbuild;
try {
  esbuild = require('esbuild');
} catch (err) {
  console.error('bundle.js: esbuild is not installed: run npm ci in web/ (scripts/web does)');
  process.exit(1);
}

const [site] = process.argv.slice(2);
const table = path.join(__dirname, '..', 'src', 'lexer', 'keywords.h');

// Each {"text", CODE, VALUE} entry of the keywords array.
function keywordsOf(header) {
  const body = header.slice(header.indexOf('keywords[] = {'));
  const words = [...body.matchAll(/\{"([a-z]+)",/g)].map((m) => m[1]);
  if (words.length === 0) throw new Error(`no keywords found in ${table}`);
  return words;
}

const keywordTable = {
  name: 'keywords',
  setup(build) {
    build.onResolve({filter: /^minipas:keywords$/}, () => ({path: table, namespace: 'keywords'}));
    build.onLoad({filter: /.*/, namespace: 'keywords'}, () => ({
      contents: `export default ${JSON.stringify(keywordsOf(fs.readFileSync(table, 'utf8')))};`,
      loader: 'js',
      watchFiles: [table],
    }));
  },
};

esbuild.build({
  entryPoints: {page: path.join(__dirname, 'page', 'app.js'), share_worker: path.join(__dirname, 'page', 'share_worker.js')},
  outdir: site,
  bundle: true,
  format: 'iife',
  minify: true,
  target: ['es2022'],
  legalComments: 'none',
  plugins: [keywordTable],
  logLevel: 'warning',
}).catch(() => process.exit(1));
