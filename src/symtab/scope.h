// The flags that say where the next name goes, shared by the scanner (which
// enters names as it meets them), the translation actions (which set them)
// and the emitter's labels and temporaries.
#pragma once

extern bool global;   // new entries go into the global region
extern bool addmode;  // identifiers are declared rather than looked up
