// Runs programs off the page's thread, so a long run never freezes the page.
importScripts('minipas.js');
const ready = createMinipas();
onmessage = async (e) => {
  const m = await ready;
  const {id, assembly, input, maxSteps} = e.data;
  postMessage({id, result: m.run(assembly, input, maxSteps)});
};
