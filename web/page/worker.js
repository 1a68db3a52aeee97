// Runs programs off the page's thread, so a long run never freezes the page.
importScripts('minipas.js');
const ready = createMinipas();
onmessage = async (e) => {
  const m = await ready;
  const {id, source, input, maxSteps} = e.data;
  let result;
  try {
    result = m.runSource(source, input, maxSteps);
  } catch (err) {
    // The module returns a status for every run it can make; anything else
    // is said as a message, never a page left busy.
    result = {status: 3, stdout: '', stderr: `The machine failed: ${err}\n`, trace: []};
  }
  postMessage({id, result});
};
