// Runs programs off the page's thread, so a long run never freezes the page:
// a whole run, its first steps kept, or a run again to keep the steps of a
// window further on.
importScripts('minipas.js');
const ready = createMinipas();
onmessage = async (e) => {
  const m = await ready;
  const {id, kind, source, input, maxSteps} = e.data;
  let result;
  try {
    if (kind === 'window') {
      const {from, globalBytes, localBytes} = e.data;
      result = m.runWindow(source, input, maxSteps, from, globalBytes, localBytes);
    } else {
      result = m.runSource(source, input, maxSteps);
    }
  } catch (err) {
    // The module returns a status for every run it can make; anything else
    // is said as a message, never a page left busy.
    result = {status: 3, stdout: '', stderr: `The machine failed: ${err}\n`, trace: [], steps: 0, start: 0};
  }
  postMessage({id, result});
};
