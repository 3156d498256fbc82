#pragma once

// The program from start to exit: hands off to a running instance or starts
// the process object and its event loop. Returns the exit code.
int runProgram(int& argc, char** argv);
