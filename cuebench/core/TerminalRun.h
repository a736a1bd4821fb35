#pragma once
// The launcher's compile, as a terminal shows it: the compiler keeps the
// caller's standard input (its wait at the end reads it), what it prints
// goes on to the caller's output as it comes, and the run ends in a status
// that says whether the compile succeeded as Make & Play judges it.
#include "support/ProgramCall.h"

struct TerminalRun {
    StartResult start;
    // 0 only when the compiler ended with 0 and printed the success line;
    // else its exit status, 128 + the signal that ended it, or 1.
    int status = 1;
};

// Runs the call to its end, writing its output to `outputFd`. A program the
// compiler starts and leaves running (the player) does not keep it waiting.
TerminalRun runPassingOutput(const ProgramCall& call, int outputFd);
