// How long the page's own thread is held while it takes a large program:
// the program (bench/gen.py, about 0.8 MB) is put into the editor of each
// site in turn, A B A B ..., and the longest task on the page's thread and
// the sum of all tasks over 50 ms are measured from the edit until the
// compile is shown.  Usage (after `npm ci` in tests/web):
//   node bench/web/blocking.js SITE_A SITE_B [ROUNDS]
// The page that compiled on its own thread and drew every assembly row
// (A) against the compile worker and the pane that draws the rows in view
// (B): the longest task 1567 ms against 264 ms, the compile shown after
// 11.6 s against 1.5 s, medians of 3 pairs.
const path = require('path');
const {execFileSync} = require('child_process');
const puppeteer = require(path.join(__dirname, '..', '..', 'tests', 'web', 'node_modules', 'puppeteer-core'));
const {serve} = require(path.join(__dirname, '..', '..', 'tests', 'web', 'serve.js'));

const [siteA, siteB, rounds = '5'] = process.argv.slice(2);
if (!siteA || !siteB) {
  console.error('usage: node bench/web/blocking.js SITE_A SITE_B [ROUNDS]');
  process.exit(2);
}
const program = execFileSync('python3', [path.join(__dirname, '..', 'gen.py'), '30000'], {encoding: 'utf8'});

async function measure(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 720});
  // The page keeps its program across a reload: each round starts afresh.
  await page.evaluateOnNewDocument(() => localStorage.clear());
  await page.goto(url);
  await page.waitForSelector('body[data-ready]', {timeout: 20000});
  await page.evaluate(() => {
    window.tasks = [];
    new PerformanceObserver((list) => { for (const e of list.getEntries()) window.tasks.push(e.duration); })
      .observe({type: 'longtask', buffered: false});
  });
  const before = await page.evaluate(() => document.getElementById('messages').textContent);
  const start = Date.now();
  // The editor is CodeMirror's view where the page has one, else a textarea.
  await page.evaluate((text) => {
    const el = document.getElementById('source');
    if (el.view) {
      el.view.dispatch({changes: {from: 0, to: el.view.state.doc.length, insert: text}});
    } else {
      el.value = text;
      el.dispatchEvent(new Event('input', {bubbles: true}));
    }
  }, program);
  await page.waitForFunction((old) => {
    const t = document.getElementById('messages').textContent;
    return t !== old && t.startsWith('Compiled');
  }, {timeout: 120000, polling: 50}, before);
  const wall = Date.now() - start;
  // Long tasks are reported after they end: give the last one time to come.
  await new Promise((r) => setTimeout(r, 300));
  const tasks = await page.evaluate(() => window.tasks);
  await page.close();
  return {longest: Math.max(0, ...tasks), blocked: tasks.reduce((a, b) => a + b, 0), wall};
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

(async () => {
  const servers = [await serve(path.resolve(siteA)), await serve(path.resolve(siteB))];
  const urls = servers.map((s) => `http://127.0.0.1:${s.address().port}/`);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu'],
  });
  const a = [], b = [];
  for (let i = 0; i < Number(rounds); ++i) {
    a.push(await measure(browser, urls[0]));
    b.push(await measure(browser, urls[1]));
  }
  await browser.close();
  for (const s of servers) s.close();
  const row = (name, xs) => console.log(`${name}: longest task ${median(xs.map((x) => x.longest)).toFixed(0)} ms, ` +
    `tasks over 50 ms ${median(xs.map((x) => x.blocked)).toFixed(0)} ms, shown after ${median(xs.map((x) => x.wall))} ms`);
  row('A', a);
  row('B', b);
  console.log(`B/A longest task, median of ${rounds} pairs: ` +
              median(a.map((x, i) => b[i].longest / Math.max(1, x.longest))).toFixed(3));
})();
