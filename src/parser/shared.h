// Flags shared by the scanner and the translation actions.
#pragma once

extern bool global;   // new entries go into the global region
extern bool addmode;  // identifiers are declared rather than looked up
