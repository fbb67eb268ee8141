#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <thread>

#include "platform/os/os.h"

extern char** environ;

namespace platform::os {

namespace {

std::future<int> Ready(int status) {
    std::promise<int> done;
    done.set_value(status);
    return done.get_future();
}

}  // namespace

std::future<int> Launch(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return Ready(-1);
    // Reaped in the background, so the game never waits for a browser or a store.
    auto status = std::make_shared<std::promise<int>>();
    std::future<int> result = status->get_future();
    std::thread([pid, status] {
        int code = 0;
        if (waitpid(pid, &code, 0) != pid) code = -1;
        // posix_spawnp reports a missing program through the child's exit status 127.
        status->set_value(code < 0 ? -1 : WIFEXITED(code) ? WEXITSTATUS(code) : -1);
    }).detach();
    return result;
}

std::future<int> OpenUrlWith(const std::string& opener, const std::string& url) {
    if (!IsOpenableUrl(url)) return Ready(-1);
    return Launch(opener, {url});
}

std::future<int> OpenUrlOnDesktop(const std::string& url) {
    return OpenUrlWith("xdg-open", url);
}

}  // namespace platform::os
