/*
 * Holds the one ProgramState, built at the first Program() call.
 */
#include "core/program_state.h"

ProgramState& Program() {
  static ProgramState state;
  return state;
}
