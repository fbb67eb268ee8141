/*
 * Runs a program through the shell and collects its output streams separately: stdout through a
 * pipe, stderr through a temporary file named after this process.
 */
#include "support/sim_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testing_support {

SimRun Sim(const std::string& args, const char* program) {
    namespace fs = std::filesystem;
    fs::path err = fs::temp_directory_path() / ("roadhauler-sim-err-" + std::to_string(::getpid()));
    std::string command = std::string(program) + " " + args + " 2>" + err.string();
    FILE* pipe = popen(command.c_str(), "r");
    SimRun run{};
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        run.stdoutText.append(buffer.data(), n);
    // pclose waits for the command to end, so the stderr file is complete before it is read.
    int status = pclose(pipe);
    run.signalled = WIFSIGNALED(status);
    // -1 marks a run that did not exit normally.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    run.stderrText.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(err);
    return run;
}

}  // namespace testing_support
