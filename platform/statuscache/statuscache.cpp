// Placeholder stand-in: answers nothing.
#include "statuscache.h"

extern "C" int sc_get_group(const char *, sc_item **, int) { return 0; }
