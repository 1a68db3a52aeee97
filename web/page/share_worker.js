// Reads one shared address off the page's thread (see share.js).
import {unpack} from './share.js';

onmessage = (e) => unpack(e.data).then(postMessage, () => postMessage({fault: 'damaged'}));
