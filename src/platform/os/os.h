#pragma once
// What the game needs of the operating system beyond the engine: starting another program and
// handing web and store addresses to the desktop's opener. Headless, addresses are only
// recorded (Application::OpenURL); the desktop game names OpenUrlOnDesktop as its opener, the
// browser game OpenUrlInNewTab (platform::Backends).
#include <future>
#include <string>
#include <vector>

namespace platform::os {

// Starts `program` (looked up in PATH) with `args`, each handed over as one argument exactly
// as it stands: no shell sees them. The future gives the exit status, -1 when the program
// could not be started. The program runs on by itself; nothing waits for it.
std::future<int> Launch(const std::string& program, const std::vector<std::string>& args);

// The address's scheme in lower case ("https" for "HTTPS://a.b"), empty when it has none.
std::string UrlScheme(const std::string& url);

// Whether the desktop may be asked to open `url`: an http, https or market address. Anything
// else (a bare path, an option such as "--help", a file: or javascript: address) is refused.
bool IsOpenableUrl(const std::string& url);

// Hands `url` to the desktop's opener, xdg-open, as its one argument; a refused address starts
// nothing and gives -1.
std::future<int> OpenUrlOnDesktop(const std::string& url);
// The same through another opener program.
std::future<int> OpenUrlWith(const std::string& opener, const std::string& url);

// Opens `url` in a new tab of the browser: 0, or 1 when the browser blocks the tab; a refused
// address opens nothing and gives -1.
std::future<int> OpenUrlInNewTab(const std::string& url);

}  // namespace platform::os
