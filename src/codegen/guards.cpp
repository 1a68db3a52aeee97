/*
 * Holds the one set of switches that compiler_reset and compile assign.
 */
#include "codegen/guards.h"

guards guard;
