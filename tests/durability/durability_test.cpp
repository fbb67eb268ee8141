// Saved progress survives SIGKILL: the simulator writes progress and tells each write on its
// trace once the write has returned; it is killed at a random moment, and the next start must
// open the store and find every write told before the kill. Then a store file that is truncated
// or filled with garbage must be moved aside, the game must start, and saving must work again.
//
//   durability [--rounds N] [--seed S|random] [--sim PATH]   (the seed is fixed by default)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_files.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Keys of both kinds that the game keeps; each write stores the next number of one sequence,
// so a key's value only grows and the newest write of a key is its largest number.
struct Key {
    const char* name;
    bool number;
};
constexpr Key kKeys[] = {{"carpmak", true}, {"level2", false},     {"level7star", false},
                         {"carxx", true},   {"level16", false},    {"grgr42", true},
                         {"yazi", false},   {"level12star", false}};
constexpr int kWritesPerRun = 4000;
// A run that is not killed ends well before this; a hung one fails the test.
constexpr auto kRunLimit = std::chrono::seconds(60);

int failures = 0;

void Fail(const std::string& what) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
}

// The same kills on every run unless asked otherwise, so that a failure can be played again.
constexpr unsigned kDefaultSeed = 20260101u;

struct Options {
    int rounds = 50;
    unsigned seed = kDefaultSeed;
    std::string sim = ROADHAULER_SIM;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (i + 1 < argc && arg == "--rounds")
            o.rounds = std::atoi(argv[++i]);
        else if (i + 1 < argc && arg == "--seed")
            o.seed = std::string_view(argv[++i]) == "random"
                         ? std::random_device{}()
                         : static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10));
        else if (i + 1 < argc && arg == "--sim")
            o.sim = argv[++i];
        else {
            std::fprintf(stderr, "usage: durability [--rounds N] [--seed S|random] [--sim PATH]\n");
            std::exit(2);
        }
    }
    return o;
}

// A simulator run with its trace read line by line as it comes.
class SimRun {
  public:
    explicit SimRun(const std::vector<std::string>& args) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        fd_ = out[0];
        started_ = Clock::now();
    }
    ~SimRun() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(fd_);
    }

    // The next whole line, or nothing once `until` has passed or the output has ended.
    std::optional<std::string> ReadLine(Clock::time_point until) {
        for (;;) {
            if (auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            if (closed_) return std::nullopt;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() < 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0)
                closed_ = true;
            else
                buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    void Kill() { kill(pid_, SIGKILL); }

    // The exit status, or -1 for a run ended by a signal.
    int Wait() {
        while (ReadLine(started_ + kRunLimit)) {
        }
        if (!closed_) Kill();
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Clock::time_point started() const { return started_; }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string buffer_;
    bool closed_ = false;
    Clock::time_point started_;
};

// What the store holds after a start, as the simulator dumps it, and whether it opened cleanly.
struct Opened {
    int status;
    json state;
};

Opened OpenStore(const Options& o, const fs::path& folder, const std::string& script = "") {
    const fs::path out = folder / "state.json";
    fs::remove(out);
    std::vector<std::string> args = {o.sim,       "--prefs", (folder / "prefs.sqlite").string(),
                                     "--frames",  "1",       "--out",
                                     out.string()};
    if (!script.empty()) {
        WriteBytes(folder / "start.json", script);
        args.insert(args.end(), {"--script", (folder / "start.json").string()});
    }
    SimRun run(args);
    const int status = run.Wait();
    json state = fs::exists(out) ? json::parse(ReadBytes(out), nullptr, false) : json();
    return {status, state};
}

bool LoggedAbout(const json& state, std::string_view fragment) {
    if (!state.contains("log")) return false;
    for (const json& line : state["log"])
        if (line.value("text", "").find(fragment) != std::string::npos) return true;
    return false;
}

// The writes of one run: `first`, first + 1, ... in key order, one to three per frame.
std::string WriterScript(long first, std::mt19937& random) {
    json steps = json::array();
    std::uniform_int_distribution<int> perFrame(1, 3);
    long n = first;
    for (int written = 0; written < kWritesPerRun;) {
        // Never past the run's count: the check takes first + kWritesPerRun - 1 as the last.
        for (int k = perFrame(random); k > 0 && written < kWritesPerRun; --k, ++written, ++n) {
            const Key& key = kKeys[n % std::size(kKeys)];
            json pref = {{"key", key.name}};
            if (key.number)
                pref["int"] = n;
            else
                pref["string"] = std::to_string(n);
            steps.push_back({{"set_pref", pref}});
        }
        steps.push_back({{"frames", 1}});
    }
    return json({{"steps", steps}}).dump();
}

// "[t=0.02s frame 1] saved carpmak = 5" or "... saved level2 = \"6\"".
std::optional<std::pair<std::string, long>> SavedWrite(const std::string& line) {
    const auto at = line.find("] saved ");
    if (at == std::string::npos) return std::nullopt;
    const auto eq = line.find(" = ", at);
    if (eq == std::string::npos) return std::nullopt;
    json value = json::parse(line.substr(eq + 3), nullptr, false);
    if (value.is_string()) value = json::parse(value.get<std::string>(), nullptr, false);
    if (!value.is_number_integer()) return std::nullopt;
    return std::pair{line.substr(at + 8, eq - at - 8), value.get<long>()};
}

std::optional<long> StoredNumber(const json& value, bool number) {
    if (number && value.is_number_integer()) return value.get<long>();
    if (!number && value.is_string()) {
        json parsed = json::parse(value.get<std::string>(), nullptr, false);
        if (parsed.is_number_integer()) return parsed.get<long>();
    }
    return std::nullopt;
}

struct Tally {
    int killedBeforeAnyWrite = 0, killedWhileWriting = 0, finished = 0;
    long acknowledged = 0;
};

// Longer than any start-up; a writer that tells no write by then is killed and reported.
constexpr auto kFirstWriteWait = std::chrono::seconds(60);

void KillRounds(const Options& o, const fs::path& folder, Tally& tally) {
    fs::create_directories(folder);
    std::mt19937 random(o.seed);
    // Most kills land among the writes; every fourth within the first milliseconds, while the
    // file is being opened or created.
    std::uniform_int_distribution<int> soonUs(0, 4000), laterUs(20'000, 400'000);
    std::map<std::string, long> acked;  // newest write of each key told before a kill
    long next = 1;
    for (int round = 1; round <= o.rounds; ++round) {
        const std::string script = WriterScript(next, random);
        WriteBytes(folder / "writer.json", script);
        const long last = next + kWritesPerRun - 1;
        {
            SimRun run({o.sim, "--script", (folder / "writer.json").string(), "--prefs",
                        (folder / "prefs.sqlite").string(), "--trace"});
            // A kill among the writes counts from the first write told, so that a slower build
            // (the sanitizers, a busy machine) still lands it there and not in the start-up.
            const bool early = round % 4 == 0;
            const auto delay = std::chrono::microseconds(early ? soonUs(random) : laterUs(random));
            auto killAt = run.started() + (early ? delay : kFirstWriteWait);
            long seen = 0;
            while (auto line = run.ReadLine(killAt)) {
                if (auto write = SavedWrite(*line)) {
                    acked[write->first] = write->second;
                    if (!early && seen == 0) killAt = Clock::now() + delay;
                    ++seen;
                }
            }
            tally.acknowledged += seen;
            if (Clock::now() < killAt) {
                ++tally.finished;
                if (run.Wait() != 0) Fail("round " + std::to_string(round) + ": writer failed");
            } else {
                run.Kill();
                ++(seen ? tally.killedWhileWriting : tally.killedBeforeAnyWrite);
            }
        }
        next = last + 1;

        const Opened opened = OpenStore(o, folder);
        const std::string where = "round " + std::to_string(round) + ": ";
        if (opened.status != 0 || !opened.state.contains("prefs")) {
            Fail(where + "the game did not start after the kill");
            continue;
        }
        if (LoggedAbout(opened.state, "rogress file"))
            Fail(where + "the store did not open cleanly: " + opened.state["log"].dump());
        const json& prefs = opened.state["prefs"];
        for (const Key& key : kKeys) {
            auto want = acked.find(key.name);
            if (want == acked.end()) continue;
            const std::optional<long> got =
                prefs.contains(key.name) ? StoredNumber(prefs[key.name], key.number) : std::nullopt;
            // A write that was not yet told may have landed too, but nothing that was never sent.
            if (!got || *got < want->second || *got > last)
                Fail(where + key.name + " holds " +
                     (prefs.contains(key.name) ? prefs[key.name].dump() : "nothing") +
                     ", but write " + std::to_string(want->second) + " was acknowledged");
        }
    }
}

struct Damage {
    const char* name;
    std::string (*apply)(const std::string& file, std::mt19937& random);
};

const Damage kDamages[] = {
    {"truncated to half",
     [](const std::string& f, std::mt19937&) { return f.substr(0, f.size() / 2); }},
    {"truncated inside its header",
     [](const std::string& f, std::mt19937&) { return f.substr(0, 50); }},
    {"filled with garbage",
     [](const std::string& f, std::mt19937& random) {
         std::string out(f.size(), '\0');
         for (char& c : out) c = static_cast<char>(random());
         return out;
     }},
    {"garbage over its first page",
     [](const std::string& f, std::mt19937& random) {
         std::string out = f;
         for (std::size_t i = 0; i < std::min<std::size_t>(out.size(), 4096); ++i)
             out[i] = static_cast<char>(random());
         return out;
     }},
};

void DamagedFiles(const Options& o, const fs::path& folder) {
    std::mt19937 random(o.seed);
    const fs::path file = folder / "prefs.sqlite";
    for (const Damage& damage : kDamages) {
        const std::string where = std::string("a store file ") + damage.name + ": ";
        // A store closed cleanly, so that the damaged file is the whole of it.
        fs::remove_all(folder);
        fs::create_directories(folder);
        OpenStore(o, folder,
                  R"({"steps": [{"set_pref": {"key": "level2", "string": "unlocked"}}]})");
        const std::string damaged = damage.apply(ReadBytes(file), random);
        WriteBytes(file, damaged);

        const Opened opened = OpenStore(
            o, folder, R"({"steps": [{"set_pref": {"key": "level3", "string": "unlocked"}}]})");
        if (opened.status != 0 || !opened.state.is_object() ||
            opened.state.value("scene", "").empty()) {
            Fail(where + "the game did not start");
            continue;
        }
        if (!LoggedAbout(opened.state, "moved it to"))
            Fail(where + "no message about moving it aside: " + opened.state["log"].dump());
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".corrupt-") == std::string::npos || name.ends_with("-wal") ||
                name.ends_with("-shm"))
                continue;
            ++aside;
            if (ReadBytes(entry.path()) != damaged)
                Fail(where + "the file moved aside was changed");
        }
        if (aside != 1) Fail(where + std::to_string(aside) + " files moved aside, expected one");
        const Opened again = OpenStore(o, folder);
        if (again.state["prefs"] != json({{"level3", "unlocked"}}))
            Fail(where +
                 "the new store does not keep what was saved: " + again.state["prefs"].dump());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    std::printf("durability: %d rounds, seed %u\n", o.rounds, o.seed);
    TempFolder temp("durability");
    Tally tally;
    KillRounds(o, temp.path() / "kills", tally);
    // Without acknowledged writes cut off by a kill, the rounds above would prove nothing.
    if (o.rounds > 0 && tally.killedWhileWriting == 0)
        Fail("no kill landed among acknowledged writes; does the trace still tell saved writes?");
    DamagedFiles(o, temp.path() / "damaged");
    std::printf(
        "killed %d times during start-up and %d times while writing, %d runs finished; "
        "%ld writes acknowledged\n",
        tally.killedBeforeAnyWrite, tally.killedWhileWriting, tally.finished, tally.acknowledged);
    if (failures) std::printf("%d checks failed (seed %u)\n", failures, o.seed);
    return failures ? 1 : 0;
}
