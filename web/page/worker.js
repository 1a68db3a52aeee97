// Compiles and runs programs off the page's thread, so neither a long
// compile nor a long run ever freezes the page: a compile, a whole run with
// its first steps kept, a run again to keep the steps of a window further
// on, or to find the step a line step or a breakpoint stops at, ahead or
// behind.  The page keeps one of these for compiles and one for runs.
importScripts('minipas.js');
const ready = createMinipas();
onmessage = async (e) => {
  const m = await ready;
  const {id, kind, source, input, maxSteps} = e.data;
  let result;
  try {
    if (kind === 'compile') {
      result = m.compile(source);
    } else if (kind === 'seek') {
      result = m.seekStep(source, input, maxSteps, e.data.from, e.data.target);
    } else if (kind === 'seek-back') {
      result = m.seekBack(source, input, maxSteps, e.data.before, e.data.target);
    } else {
      // A whole run keeps its first steps; a window, those from `from` on.
      result = m.runSteps(source, input, maxSteps, kind === 'window' ? e.data.from : 0);
    }
  } catch (err) {
    // The module returns a status for every compile and run it can make;
    // anything else is said as a message, never a page left busy.
    if (kind === 'compile') {
      result = {status: 1, assembly: '', listing: '', stderr: `The compiler failed: ${err}\n`, message: '', errorLine: 0,
                lines: [], map: [], explanation: '', warnings: '', code: [], stops: [], errorAt: null, warningList: []};
    } else {
      result = kind.startsWith('seek') ? -1 : {status: 3, stdout: '', stderr: `The machine failed: ${err}\n`, steps: 0};
    }
  }
  postMessage({id, result});
};
