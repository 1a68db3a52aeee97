// The page's side of its two workers (worker.js): one compiles, one runs.
// Each request is answered by its id; an answer nobody waits for any more is
// dropped.

// Compiles off the page's thread.  Only the latest compile asked for is
// answered: an earlier one still under way when the program is edited again
// answers null, and the page never shows it.
export class Compiler {
  constructor() {
    this.latest = 0;
    this.waiting = new Map();
    this.worker = new Worker('worker.js');
    this.worker.onmessage = (e) => {
      const resolve = this.waiting.get(e.data.id);
      this.waiting.delete(e.data.id);
      if (resolve) resolve(e.data.id === this.latest ? e.data.result : null);
    };
  }

  compile(source) {
    const id = ++this.latest;
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.worker.postMessage({id, kind: 'compile', source});
    });
  }
}

// Runs, runs to a window of steps, and seeks.  One request at a time: a new
// one, cancel() or stop() makes whoever waits on the last one get null.  A
// run is stopped by ending the worker, so a fresh one is made for the next;
// the first is made at the first run, not while the page loads.
export class Machine {
  constructor() {
    this.id = 0;
    this.asking = null;     // the kind of the request under way, or null
    this.waiting = new Map();
    this.worker = null;
  }

  start() {
    this.worker = new Worker('worker.js');
    this.worker.onmessage = (e) => {
      const resolve = this.waiting.get(e.data.id);
      this.waiting.delete(e.data.id);
      if (resolve) {
        this.asking = null;
        resolve(e.data.result);
      }
    };
  }

  cancel() {
    this.id += 1;
    this.asking = null;
    for (const resolve of this.waiting.values()) resolve(null);
    this.waiting.clear();
  }

  stop() {
    if (this.worker) this.worker.terminate();
    this.worker = null;
    this.cancel();
  }

  ask(request) {
    this.cancel();
    if (!this.worker) this.start();
    this.asking = request.kind;
    const id = this.id;
    return new Promise((resolve) => {
      this.waiting.set(id, resolve);
      this.worker.postMessage({id, ...request});
    });
  }
}
