// Every scene of the game at the sizes phones and tablets come in, checked from the simulator's
// state: every control that takes touches lies wholly in the screen's safe area, no two
// controls' touch rectangles overlap, nor a banner and a control (a menu drawn over the
// controls hides them), the GUI's pictures cover no control, every label lies inside its button,
// and every text is on the screen and big enough to read; the GUI's bars cover no control and no
// text, and the home's background leaves no bare strip. A level is checked while driving,
// standing in the bay, paused (where no dashboard picture shows), won and lost. The table of
// what held is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "level/level_manager.h"
#include "level/parking_sensor.h"
#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/screen/control_spacing.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

struct Size {
    int width, height;
    ScreenInsets insets{};
};
// A notched phone last: 132 px of each long side are under the notch or the rounded corners.
const Size kSizes[] = {{800, 480},   {854, 480},   {1280, 720},  {1600, 720},
                       {1920, 1080}, {2340, 1080}, {2400, 1080}, {3200, 1440},
                       {1024, 768},  {2048, 1536}, {2732, 2048}, {2532, 1170, {132, 132, 0, 0}}};

// The least font size, as a share of the screen's height.
constexpr float kReadableShare = 0.03f;
// The least side of a control that the engine's placement sizes, as a share of the shorter side.
constexpr float kThumbShare = 0.08f;
constexpr float kSlack = 0.5f;  // pixels of rounding

// Something that takes touches on one screen. The name is an object's path without its "#", or
// "gui:" and the text of a GUI call, or "SteeringWheel"; the overlap table uses the same names.
struct Control {
    std::string name;
    Rect rect;  // pixels from the bottom-left
    // True when the object also has a ScreenPlacement. Only such controls are held to the thumb
    // size.
    bool placedByEngine = false;
};

Rect RectOf(const json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

// GUI rectangles run from the top-left.
Rect FromGui(Rect r, int height) {
    // Only the origin moves: on a screen 480 high, a rectangle at y 10 and 50 high lands at 480 -
    // 10 - 50 = 420. A negative height is kept, and Problems straightens it for pictures.
    return {r.x, static_cast<float>(height) - r.y - r.height, r.width, r.height};
}

// Each edge may pass the outer one by kSlack, so a rounded half pixel is not reported.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << "[" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "]";
    return out.str();
}

class ScreenState {
  public:
    explicit ScreenState(const json& state) : state_(state) {
        for (const json& o : state["objects"]) byPath_[o["path"].get<std::string>()] = &o;
        width_ = state["screen"][0].get<int>();
        height_ = state["screen"][1].get<int>();
        safe_ = RectOf(state["safeArea"]);
    }

    int width() const { return width_; }
    int height() const { return height_; }

    // Gives the object's first component of that type, as a pointer into the state, or null when
    // it has none.
    const json* Find(const json& object, const std::string& type) const {
        for (const json& c : object["components"])
            if (c["type"] == type) return &c;
        return nullptr;
    }

    // A texture that is drawn: its object active and the texture enabled.
    std::optional<Rect> ShownTexture(const std::string& reference) const {
        // A reference is "#" followed by a path; an unset one, or a lone "#", shows nothing.
        if (reference.size() < 2 || reference[0] != '#') return std::nullopt;
        auto it = byPath_.find(reference.substr(1));
        // The flag for the whole hierarchy is used, so a texture below an inactive parent counts
        // as hidden too.
        if (it == byPath_.end() || !(*it->second)["activeInHierarchy"].get<bool>())
            return std::nullopt;
        const json* texture = Find(*it->second, "ScreenTexture");
        if (!texture || !(*texture)["enabled"].get<bool>()) return std::nullopt;
        return RectOf((*texture)["drawnRect"]);
    }

    std::vector<Control> Controls() const {
        std::map<std::string, Control> found;
        auto add = [&](const std::string& reference) {
            if (auto rect = ShownTexture(reference)) {
                const json& object = *byPath_.at(reference.substr(1));
                found[reference.substr(1)] = {reference.substr(1), *rect,
                                              Find(object, "ScreenPlacement") != nullptr};
            }
        };
        static const std::set<std::string> kOwnTexture = {
            "girissayfasi",       "ikincimenu",    "anamenuyadon",     "LoadLevelButton",
            "LoadLevelButton1",   "oyunskorekrni", "reklam",           "debe",
            "camerakontrolondis", "elfreni",       "anasayfa:texture", "SceneButton"};
        for (const json& o : state_["objects"]) {
            if (!o["activeInHierarchy"].get<bool>()) continue;
            const std::string self = "#" + o["path"].get<std::string>();
            for (const json& c : o["components"]) {
                if (!c["enabled"].get<bool>()) continue;
                const std::string type = c["type"];
                if (kOwnTexture.contains(type) && type != "anasayfa:texture") add(self);
                if (type == "pausemenu") add(c["pauseButton"]);
                if (type == "tanitim") add(c["dokunTexture"]);
                if (type == "anasayfa:texture")
                    for (const char* f : {"img_start", "img_free", "img_more", "img_exit"})
                        add(c[f]);
                if (type == "MobileCarController")
                    for (const char* f : {"throttleButton", "brakeButton", "handbrakeButton",
                                          "gearUpButton", "gearDownButton"})
                        add(c[f]["texture"]);
                if (type == "kontrolmobile")
                    found["SteeringWheel"] = {"SteeringWheel",
                                              FromGui(RectOf(c["wheelPosition"]), height_)};
            }
        }
        for (const json& call : state_["gui"]["calls"]) {
            const std::string kind = call["kind"];
            if (kind != "button" && kind != "imageButton" && kind != "textField") continue;
            const std::string name = "gui:" + call.value("text", std::string());
            found[name] = {name, FromGui(RectOf(call["rect"]), height_)};
        }
        // A banner takes the touches on it, as a control does.
        if (state_.contains("ads"))
            for (const json& item : state_["ads"]["overlay"])
                if (item["what"] == "banner") found["banner"] = {"banner", RectOf(item["rect"])};
        std::vector<Control> out;
        for (auto& [name, control] : found) out.push_back(control);
        return out;
    }

    // Every problem with this screen, one line each.
    std::vector<std::string> Problems() const {
        std::vector<std::string> problems;
        const std::vector<Control> controls = Controls();
        // Whatever is meant to be seen or touched keeps to the safe area.
        const Rect& screen = safe_;
        const float shorter = static_cast<float>(std::min(width_, height_));
        for (const Control& c : controls) {
            // The banner is the ad's own: it spans the screen, and the controls keep clear of it.
            if (c.name != "banner" && !Inside(c.rect, screen))
                problems.push_back(c.name + " leaves the screen: " + Describe(c.rect));
            if (c.placedByEngine && std::min(c.rect.width, c.rect.height) < kThumbShare * shorter)
                problems.push_back(c.name + " is too small for a thumb: " + Describe(c.rect));
        }
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                if (Overlapping(controls[i].rect, controls[j].rect))
                    problems.push_back(controls[i].name + " overlaps " + controls[j].name);

        // Pictures the GUI draws (the dashboard's dials, needles and bars) cover no control that
        // they are drawn over; the pause menu's buttons are drawn in front of them.
        // The wheel is a control itself, and the ads' pictures are checked as banners.
        std::set<std::string> exempt{"SteeringWheel"};
        if (state_.contains("ads"))
            for (const json& item : state_["ads"]["overlay"])
                if (item["image"].is_string()) exempt.insert(item["image"].get<std::string>());
        for (const json& call : state_["gui"]["calls"]) {
            if (call["kind"] != "texture" || exempt.contains(call.value("text", std::string())))
                continue;
            Rect r = FromGui(RectOf(call["rect"]), height_);
            if (r.height < 0) r = {r.x, r.y + r.height, r.width, -r.height};
            const std::string what = "picture " + call.value("text", std::string());
            if (!Inside(r, screen)) problems.push_back(what + " leaves the screen: " + Describe(r));
            for (const Control& c : controls)
                if (!c.name.starts_with("gui:") && Overlapping(r, c.rect))
                    problems.push_back(what + " covers " + c.name);
        }
        // The bars the GUI draws over the view (parking, sensors: a box, its fill drawn next)
        // cover no control and no text.
        const json& calls = state_["gui"]["calls"];
        for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
            if (calls[i]["kind"] != "box" || calls[i + 1]["kind"] != "texture") continue;
            const Rect bar = FromGui(RectOf(calls[i]["rect"]), height_);
            for (const Control& c : controls)
                if (Overlapping(bar, c.rect)) problems.push_back("a bar covers " + c.name);
            for (const json& o : state_["objects"]) {
                const json* text = Find(o, "ScreenText");
                if (o["activeInHierarchy"].get<bool>() && text && (*text)["enabled"].get<bool>() &&
                    (*text)["text"] != "" && Overlapping(bar, RectOf((*text)["drawnRect"])))
                    problems.push_back("a bar covers " + o["path"].get<std::string>());
            }
        }

        const float least = kReadableShare * static_cast<float>(height_);
        const Rect whole{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
        for (const json& o : state_["objects"]) {
            if (!o["activeInHierarchy"].get<bool>()) continue;
            // The home's background panel leaves no bare strip, whatever the screen's shape.
            const json* home = Find(o, "mainmenu_dizayn");
            if (home && (*home)["tipoBoton"] == "anasayfaekran" &&
                !Inside(whole, RectOf((*Find(o, "ScreenTexture"))["drawnRect"])))
                problems.push_back(o["path"].get<std::string>() + " leaves the screen bare");
            const json* text = Find(o, "ScreenText");
            if (!text || !(*text)["enabled"].get<bool>() || (*text)["text"] == "" ||
                (*text)["color"][3].get<float>() <= 0)
                continue;
            const std::string name = o["path"];
            const int font = (*text)["fontSize"].get<int>();
            if (!Inside(RectOf((*text)["drawnRect"]), screen))
                problems.push_back(name +
                                   " leaves the screen: " + Describe(RectOf((*text)["drawnRect"])));
            if (static_cast<float>(font) < least)
                problems.push_back(name + " font " + std::to_string(font) + " is too small");
            if (const json* placement = Find(o, "ScreenPlacement")) {
                const std::string button = (*placement)["relativeTo"].is_string()
                                               ? (*placement)["relativeTo"].get<std::string>()
                                               : "";
                const bool onControl =
                    std::any_of(controls.begin(), controls.end(),
                                [&](const Control& c) { return "#" + c.name == button; });
                if (onControl && !Inside(RectOf((*text)["drawnRect"]), *ShownTexture(button)))
                    problems.push_back(
                        name + " leaves its button: " + Describe(RectOf((*text)["drawnRect"])));
            }
        }
        // GUI texts whose size the game sets; the GUI's default size is the GUI's own.
        for (const json& call : state_["gui"]["calls"]) {
            const int font = call.value("fontSize", 0);
            if (font > 0 && call.value("text", std::string()) != "" &&
                static_cast<float>(font) < least)
                problems.push_back("gui " + call["text"].get<std::string>() + " font " +
                                   std::to_string(font) + " is too small");
        }
        return problems;
    }

  private:
    const json& state_;
    std::map<std::string, const json*> byPath_;
    int width_ = 0, height_ = 0;
    Rect safe_;
};

// Runs while the list of tests is being built, before any of them starts, and gives one test per
// scene. If build.json cannot be read, the parse throws at that point.
std::vector<std::string> SceneNames() {
    std::ifstream in(std::string(ROADHAULER_CONTENT) + "/build.json");
    return json::parse(in)["scenes"].get<std::vector<std::string>>();
}

// The screens a scene shows at one size: a level driving, paused and ended; any other scene as
// it opens.
std::vector<std::pair<std::string, json>> ScreensOf(const std::string& scene, Size size) {
    testing_support::ResetSharedValues();
    GameOptions options;
    options.contentDir = ROADHAULER_CONTENT;
    options.prefsPath = ":memory:";
    options.screenWidth = size.width;
    options.screenHeight = size.height;
    options.screenInsets = size.insets;
    auto engine = CreateGameEngine(options);
    // The network check must fail at once rather than wait on a real address.
    engine->content.settings["settings"]["probeUrl"] = "http://127.0.0.1:1/";
    Simulator sim(std::move(engine));
    sim.Open(scene);
    sim.Play({{"frames", 3}});
    // A menu's banner shows once it has loaded.
    if (!scene.starts_with("level_")) sim.Play({{"seconds", 1}});
    std::vector<std::pair<std::string, json>> screens{{"", sim.State()}};
    if (scene.starts_with("level_")) {
        // Standing in the bay: the parking bar shows, half filled, and stays as the menu opens.
        GameObject* goal = sim.engine().activeScene()->Find("Truck/GoalSensor");
        auto* sensor = goal ? goal->GetComponent<level::ParkingSensor>() : nullptr;
        if (sensor) {
            sensor->SetEnabled(false);
            sensor->fill = 0.5f;
            sim.Play({{"frames", 1}});
            screens.emplace_back("parking", sim.State());
        }
        sim.Play({{"tap", {{"at", "PauseButton"}}}});
        sim.Play({{"frames", 1}});
        screens.emplace_back("paused", sim.State());
        sim.Play({{"gui_press", "Resume Game"}});
        if (sensor) {
            sensor->fill = 0;
            sensor->SetEnabled(true);
        }
        sim.Play({{"call",
                   {{"object", "LevelManager"},
                    {"component", "LevelManager"},
                    {"method", "Win"},
                    {"args", json::array()}}}});
        sim.Play({{"frames", 3}});
        screens.emplace_back("ended", sim.State());
        // Lost, the panel with its cause and without the next-level button.
        testing_support::ResetSharedValues();
        sim.Open(scene);
        sim.Play({{"frames", 3}});
        if (GameObject* manager = sim.engine().activeScene()->Find("LevelManager"))
            if (auto* level = manager->GetComponent<level::LevelManager>()) {
                level->GameOver("Cargo !! Crashed!", level::LevelManager::Loss::HitWall, 25);
                sim.Play({{"frames", 3}});
                screens.emplace_back("lost", sim.State());
            }
    }
    return screens;
}

class SceneLayout : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneLayout, HoldsAtEverySize) {
    const std::string scene = GetParam();
    std::ostringstream row;
    row << "| " << scene << " |";
    for (Size size : kSizes) {
        std::size_t failed = 0;
        for (const auto& [what, state] : ScreensOf(scene, size)) {
            std::vector<std::string> problems = ScreenState(state).Problems();
            // A clean pause screen: the dashboard's pictures hide with the driving controls.
            if (what == "paused")
                for (const json& call : state["gui"]["calls"])
                    if (call["kind"] == "texture")
                        problems.push_back("picture " + call.value("text", std::string()) +
                                           " shows beside the pause menu");
            for (const std::string& p : problems)
                ADD_FAILURE() << scene << (what.empty() ? "" : " " + what) << " at " << size.width
                              << "x" << size.height << ": " << p;
            failed += problems.size();
        }
        row << (failed ? " " + std::to_string(failed) + " faults |" : " held |");
    }
    std::cout << row.str() << "\n";
}

// Scene names serve as test names unchanged, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Layout, SceneLayout, ::testing::ValuesIn(SceneNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
