#pragma once
// The simulator run as a program, as a level designer or a script runs it.
#include <string>

namespace testing_support {

struct SimRun {
    int exitCode;
    bool signalled;
    std::string stdoutText;
    std::string stderrText;
};

// Runs the simulator on the core alone, or `program` (the desktop's, which keeps a progress
// file and draws), with `args` as a shell reads them.
SimRun Sim(const std::string& args, const char* program = ROADHAULER_SIM);

}  // namespace testing_support
