// The program's two front ends, from their input to the exit status, and
// what every run sets up first and checks last.
#pragma once

namespace cli {

// Ignores SIGXFSZ, so that a write past a file size limit fails like any
// other, and removes a temporary file when a termination signal ends the run.
void StartProgram();

// The nine questions on standard input, then the file.
int RunDialogueProgram();

// The options in argv, then the files.
int RunCommandLine(int argc, char* const* argv);

// Closes standard output; status unless a write to it failed, which is
// reported ("brenmoor: write error: REASON") with status 1.
int FinishProgram(int status);

}  // namespace cli
