/*
 * Plays scripts against an engine without real time: a script is parsed, its head is read into
 * settings, and its steps run one after another. Steps change the engine's input, store, fields or
 * scene, and those that play frames go through Frame, which runs the engine, traces changes and
 * then advances the input. Verbs are looked up in a table first and then offered to the engine's
 * services. Expectations compare a selected part of the state and collect their failures, whereas
 * a step that cannot be carried out throws a ScriptError, which PlayAll labels with the step's
 * number.
 */
#include "platform/host/simulator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>

#include "platform/core/registry.h"
#include "platform/gui/gui_system.h"
#include "platform/host/frame_loop.h"
#include "platform/http/http.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/loader.h"
#include "platform/screen/screen_elements.h"

namespace platform {

using nlohmann::json;

namespace {

// The result refers into args and lives no longer than it does. Where args is not an object,
// find() gives end(), so a step written as a bare number is told which key it needs.
const json& Need(const json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end()) throw ScriptError(std::string("needs \"") + key + "\"");
    return *it;
}

// A whole number within [low, high]: a script's 4294967297 must not wrap around to 1.
int WholeNumber(const json& v, const char* key, std::int64_t low = std::numeric_limits<int>::min(),
                std::int64_t high = std::numeric_limits<int>::max()) {
    // The cast at the end relies on low and high lying within the range of int, as the defaults
    // do.
    const auto n = WholeNumberIn(v, low, high);
    if (!n)
        throw ScriptError(std::string("\"") + key + "\" takes a whole number from " +
                          std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(*n);
}

}  // namespace

// Sides that are not named keep the default of ScreenInsets. Negative sizes and unknown names are
// refused, so a misspelt side is reported rather than ignored.
ScreenInsets ReadInsets(const json& insets) {
    if (!insets.is_object())
        throw ScriptError(R"(insets take {"left": 132, "right": 132, "top": 0, "bottom": 0})");
    ScreenInsets out;
    for (const auto& [key, value] : insets.items()) {
        int* side = key == "left"     ? &out.left
                    : key == "right"  ? &out.right
                    : key == "top"    ? &out.top
                    : key == "bottom" ? &out.bottom
                                      : nullptr;
        if (!side) throw ScriptError("insets have no side \"" + key + "\"");
        *side = WholeNumber(value, key.c_str(), 0);
    }
    return out;
}

namespace {

// Turns the library's type error into a ScriptError that names the key. Whole numbers take the
// other path, since the library's own conversion to int would quietly cut 1.5 down to 1.
template <class T>
T NeedAs(const json& args, const char* key) {
    const json& v = Need(args, key);
    if constexpr (std::is_same_v<T, int>) return WholeNumber(v, key);
    try {
        return v.get<T>();
    } catch (const json::exception&) {
        throw ScriptError(std::string("\"") + key + "\" has the wrong type");
    }
}

// The fallback stands in for a missing key alone; a value that is present but not a whole number
// still throws.
int IntOr(const json& args, const char* key, int fallback) {
    return args.contains(key) ? WholeNumber(args[key], key) : fallback;
}

// Compares recursively. Numbers may differ by the tolerance, arrays must have equal length, and an
// object need only contain the expected keys: {"x": 1} matches {"x": 1.00005, "y": 7} at a
// tolerance of 0.0001, since the difference is 0.00005 and "y" is not asked about. Everything else
// must be equal.
bool Near(const json& expected, const json& actual, double tolerance) {
    if (expected.is_number() && actual.is_number())
        return std::fabs(expected.get<double>() - actual.get<double>()) <= tolerance;
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!Near(expected[i], actual[i], tolerance)) return false;
        return true;
    }
    if (expected.is_object() && actual.is_object()) {
        for (auto& [k, v] : expected.items())
            if (!actual.contains(k) || !Near(v, actual[k], tolerance)) return false;
        return true;
    }
    return expected == actual;
}

// Values may hold bytes that are not UTF-8 (a store written by another program); they print
// replaced rather than stop the run.
std::string Text(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

json UnsavedKeys(const PrefsStore& prefs) {
    json keys = json::array();
    // Kept in a variable because items() refers to the object it is called on; looping over the
    // items of a temporary would read a destroyed object.
    const json all = prefs.Dump();
    for (auto& [key, value] : all.items())
        if (!prefs.IsSaved(key)) keys.push_back(key);
    return keys;
}

// Scripts nest a few levels; one nested without end would overflow the stack when a step
// copies or prints its values.
constexpr int kMaxScriptNesting = 64;

}  // namespace

// Counts how deep a script nests as it is read, in one pass; nlohmann's own parse callback would
// make a long script's parsing grow with the square of its steps.
class NestingLimit : public nlohmann::json_sax<json> {
  public:
    // Returning true tells the parser to go on. Plain values do not change the depth, so they are
    // accepted without a look.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    // The parse that follows reports the error in its own words.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // Returning false ends this pass early.
        return false;
    }

  private:
    // Checks before it counts, so 64 levels may be open at once and the opening of a 65th throws.
    // Arrays and objects share the one counter.
    bool Open() {
        if (open_ >= kMaxScriptNesting)
            throw ScriptError("nests deeper than " + std::to_string(kMaxScriptNesting) + " levels");
        ++open_;
        return true;
    }
    // The parser reports an end only for something it has opened, so the counter does not fall
    // below zero.
    bool Close() {
        --open_;
        return true;
    }
    int open_ = 0;
};

json ParseScript(std::istream& in) {
    // Read in full because the text is parsed twice, and a stream would be used up after the first
    // pass.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        NestingLimit limit;
        // The result is not looked at: if the text is malformed, the parse below meets the same
        // error and throws it.
        json::sax_parse(text, &limit);
        return json::parse(text);
    } catch (const json::exception& e) {  // a syntax error, or a number beyond a double
        throw ScriptError("not valid JSON: " + PlainJsonMessage(e));
    }
}

// Cuts the library's tag from the front: "[json.exception.type_error.302] type must be string, but
// is number" becomes "type must be string, but is number". A text without such a tag is returned
// whole.
std::string PlainJsonMessage(const json::exception& e) {
    std::string_view text = e.what();
    if (text.starts_with("[json.exception.")) {
        if (std::size_t close = text.find("] "); close != std::string_view::npos)
            text.remove_prefix(close + 2);
    }
    return std::string(text);
}

// Checks the script's top-level keys and copies their values. Keys that are absent leave the
// defaults of ScriptHead, and an unknown key is an error, so that a misspelt setting does not go
// unnoticed.
ScriptHead ReadScriptHead(const json& script) {
    if (!script.is_object()) throw ScriptError("a script is a JSON object");
    ScriptHead head;
    for (auto& [key, value] : script.items()) {
        // Builds the error without throwing it; the throw stands at each place of use.
        const auto wrong = [&key = key](const std::string& takes) {
            return ScriptError("the script's \"" + key + "\" takes " + takes);
        };
        if (key == "comment" || key == "steps") {
            continue;  // the steps are checked as they are played
        } else if (key == "scene" || key == "ads") {
            if (!value.is_string()) throw wrong("a name");
            (key == "scene" ? head.scene : head.ads) = value.get<std::string>();
        } else if (key == "platform") {
            RuntimePlatform platform;
            if (!value.is_string() || !ParseEnum(value.get<std::string>(), platform))
                throw wrong("android, iphone, windows-editor or desktop");
            head.platform = platform;
        } else if (key == "screen") {
            // As --screen: a positive size, never a number wrapped around into one.
            const auto side = [](const json& v) {
                // The parser stores a whole number without a minus sign as unsigned, so -5 and
                // 1280.0 both fail the first test. The upper limit is compared in 64 bits, before
                // the value is narrowed to int.
                return v.is_number_unsigned() && v.get<std::uint64_t>() > 0 &&
                       v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max());
            };
            if (!value.is_array() || value.size() != 2 || !side(value[0]) || !side(value[1]))
                throw wrong("a positive width and height, as [1280, 720]");
            head.screen = {value[0].get<int>(), value[1].get<int>()};
        } else if (key == "insets") {
            head.insets = ReadInsets(value);
        } else if (key == "dt") {
            // Checked as a double, before the conversion to float below can round it.
            if (!value.is_number() || !IsSaneFrameSeconds(value.get<double>()))
                throw wrong(FrameSecondsRange());
            head.dt = value.get<float>();
        } else if (key == "settings") {
            if (!value.is_object()) throw wrong("an object of build settings");
            head.settings = value;
        } else {
            throw ScriptError("unknown script key '" + key + "'");
        }
    }
    return head;
}

Simulator::Simulator(std::unique_ptr<Engine> engine, float frameSeconds)
    : engine_(std::move(engine)), frameSeconds_(frameSeconds) {
    // Frames here take no real time; network replies must not arrive by the wall clock.
    if (auto* http = engine_->services.Get<HttpService>()) http->SettleEachFrame(true);
}

// Traces at once, so that the opened scene is reported before its first frame.
void Simulator::Open(const std::string& scene) {
    engine_->OpenScene(scene);
    if (trace) Trace();
}

// Steps prepare the input, RunFrame lets the game read it, and Advance then moves it on to the
// next frame. Advancing earlier would take touches and presses away before the game had seen them.
// The trace shows the state as this frame left it.
void Simulator::Frame() {
    RunFrame(*engine_, frameSeconds_);
    if (trace) Trace();
    engine_->input.Advance();
}

// Converts to the nearest whole number of frames: 0.5 seconds at 0.02 seconds a frame gives 25.
// The parameter "what" names the value in the error message.
int Simulator::FramesIn(const json& seconds, const std::string& what) const {
    // Seconds of the simulator's clock, whatever the game's time scale.
    constexpr int kMostFrames = std::numeric_limits<int>::max();
    const double frames =
        seconds.is_number() ? std::round(seconds.get<double>() / frameSeconds_) : -1;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. A value that is not a number arrives here as -1. The test has to come before the cast,
    // which is undefined for a double outside int's range.
    if (!(frames >= 0 && frames <= kMostFrames))
        throw ScriptError(what + " takes a number from 0 to " +
                          std::to_string(std::int64_t(kMostFrames * double(frameSeconds_))));
    return static_cast<int>(frames);
}

// Stops early when the game asks to quit, so fewer frames than requested may play.
void Simulator::RunFrames(int frames) {
    for (int i = 0; i < frames && !engine_->application.quitRequested; ++i) Frame();
}

GameObject& Simulator::ObjectAt(const json& path) const {
    if (!path.is_string()) throw ScriptError("an object is named by its path, as a string");
    std::string p = path.get<std::string>();
    // One leading '#' is dropped, so "#Car" and "Car" name the same object.
    if (!p.empty() && p[0] == '#') p.erase(0, 1);
    Scene* scene = engine_->activeScene();
    GameObject* o = scene ? scene->Find(p) : nullptr;
    if (!o)
        throw ScriptError("no object '" + p + "' in scene '" + (scene ? scene->name() : "") + "'");
    return *o;
}

Component& Simulator::ComponentOf(const json& args) const {
    GameObject& o = ObjectAt(Need(args, "object"));
    std::string type = NeedAs<std::string>(args, "component");
    int index = IntOr(args, "index", 0);
    // The index goes down only when the class name matches, because && stops at the first false
    // operand. With index 1, the first match compares 1 with 0 and leaves 0 behind, and the second
    // match is returned. A negative index matches nothing and ends in the error below.
    for (auto& c : o.components())
        if (c->componentClass() && c->componentClass()->name == type && index-- == 0) return *c;
    throw ScriptError("object '" + o.Path() + "' has no component '" + type + "'");
}

// Gives a point in the input's screen coordinates. If "at" is present it wins and x and y are not
// read; points given as x and y are not checked against the screen.
Vector2 Simulator::PointOf(const json& args) const {
    if (auto at = args.find("at"); at != args.end()) {
        GameObject& o = ObjectAt(*at);
        auto* t = o.GetComponent<ScreenTexture>();
        if (!t) throw ScriptError("object '" + o.Path() + "' has no ScreenTexture to touch");
        Rect r = t->DrawnRect();
        // The far edges are outside: on a screen 1280 wide, a centre at 1279.5 can be touched and
        // one at 1280 cannot.
        Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        // A finger cannot touch what the screen does not show.
        if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<float>(engine_->screen.width) ||
            centre.y >= static_cast<float>(engine_->screen.height))
            throw ScriptError("object '" + o.Path() + "' lies off the screen");
        return centre;
    }
    return {NeedAs<float>(args, "x"), NeedAs<float>(args, "y")};
}

// Edits the engine's touch list without playing a frame; the game sees the result in the next
// Frame. A finger id stands for one touch from its beginning to its end, so beginning it twice, or
// moving one that is not down, is a script error.
void Simulator::Touch(const json& args, TouchPhase phase) {
    int id = IntOr(args, "id", 0);
    auto& touches = engine_->input.touches;
    auto it = std::find_if(touches.begin(), touches.end(),
                           [id](const platform::Touch& t) { return t.fingerId == id; });
    if (phase == TouchPhase::Began) {
        if (it != touches.end())
            throw ScriptError("finger " + std::to_string(id) + " is already down");
        // PointOf runs before anything is added, so a bad position leaves the list unchanged.
        touches.push_back({id, PointOf(args), {0, 0}, TouchPhase::Began});
        return;
    }
    if (it == touches.end()) throw ScriptError("finger " + std::to_string(id) + " is not down");
    // A touch the game has not seen begin yet: as on a real screen, it begins where the finger
    // is when the frame comes, and it cannot end before it has begun.
    const bool unseen = it->phase == TouchPhase::Began;
    if (unseen && (phase == TouchPhase::Ended || phase == TouchPhase::Canceled))
        throw ScriptError("finger " + std::to_string(id) +
                          " lifts in the frame it went down: play a frame first, or tap");
    // Without a position the finger stays where it is. A move from (100, 50) to (120, 50) gives a
    // delta of (20, 0), taken before the position is overwritten; an unseen touch keeps its zero
    // delta.
    if (args.contains("x") || args.contains("at")) {
        Vector2 p = PointOf(args);
        if (!unseen) it->deltaPosition = p - it->position;
        it->position = p;
    }
    // An unseen touch stays in phase Began, as otherwise the game would get a move or a rest with
    // no beginning.
    if (!unseen) it->phase = phase;
}

// The frame in between lets the game see the touch begin; without it Touch would refuse the lift.
// The same args are used for both, so with "at" the finger lifts at the centre the object has
// after the first frame.
void Simulator::Tap(const json& args) {
    Touch(args, TouchPhase::Began);
    Frame();
    Touch(args, TouchPhase::Ended);
    Frame();
}

void Simulator::Click(const json& args) {
    InputState& in = engine_->input;
    in.mousePosition = PointOf(args);
    int button = IntOr(args, "button", 0);
    // Checked before the number is used as an index into the button arrays.
    if (button < 0 || button > 2) throw ScriptError("mouse buttons are 0, 1 and 2");
    in.mouseHeld[button] = in.mouseDown[button] = true;
    Frame();
    // The second frame runs with the button up, which gives the game a frame in which to notice
    // the release.
    in.mouseHeld[button] = false;
    Frame();
}

// Presses a GUI button through ordinary input rather than by marking it pressed, so whatever lies
// in the way of a player's finger or mouse does so here as well. The frames it plays are those of
// Tap or Click.
void Simulator::GuiPress(const std::string& text) {
    auto* gui = engine_->services.Get<GuiSystem>();
    const GuiCall* button = gui ? gui->FindButton(text) : nullptr;
    if (!button) throw ScriptError("no GUI button '" + text + "' in the last GUI pass");
    // The rectangle is copied because the frames to come run GUI passes of their own; the button
    // is looked up anew afterwards.
    const Rect r = button->rect;
    // The GUI measures y from the top and the input from the bottom. On a screen 720 high, a
    // button at y 100 with height 40 has its centre at 120 from the top, which is 600 for the
    // input.
    json at = {{"x", r.x + r.width * 0.5f},
               {"y", static_cast<float>(engine_->screen.height) - (r.y + r.height * 0.5f)}};
    if (!IsTouchPlatform(engine_->application.platform)) {
        Click(at);
    } else {
        // A finger that no script touch is using.
        int id = 0;
        // One more than the highest id in use: with fingers 0 and 3 down, the press uses finger 4.
        for (const auto& t : engine_->input.touches) id = std::max(id, t.fingerId + 1);
        at["id"] = id;
        Tap(at);
    }
    // Confirms that the press arrived, using the GUI pass of the last frame played. A button that
    // is no longer found there counts as not pressed, so this verb suits buttons that are still
    // drawn in the frame of the release.
    const GuiCall* after = gui->FindButton(text);
    if (!after || !after->pressed)
        throw ScriptError("the press did not reach GUI button '" + text +
                          "' (the first finger down is the GUI's pointer)");
}

// The built-in verbs, one short player each.
struct Simulator::Steps {
    static void Comment(Simulator&, const json&) {}
    static void Frames(Simulator& s, const json& arg) {
        s.RunFrames(WholeNumber(arg, "frames", 0));
    }
    static void Seconds(Simulator& s, const json& arg) {
        s.RunFrames(s.FramesIn(arg, "\"seconds\""));
    }
    // The phase is a template argument so that each touch verb has a plain function of the
    // signature the step table takes.
    template <TouchPhase phase>
    static void Finger(Simulator& s, const json& arg) {
        s.Touch(arg, phase);
    }
    static void Tap(Simulator& s, const json& arg) { s.Tap(arg); }
    // Plays no frame, unlike Click. Without "down" it only moves the pointer, and without a
    // position the pointer stays where it was.
    static void Mouse(Simulator& s, const json& arg) {
        InputState& in = s.engine_->input;
        if (arg.contains("x") || arg.contains("at")) in.mousePosition = s.PointOf(arg);
        int button = IntOr(arg, "button", 0);
        if (button < 0 || button > 2) throw ScriptError("mouse buttons are 0, 1 and 2");
        if (auto down = arg.find("down"); down != arg.end()) {
            bool d = down->get<bool>();
            // mouseDown marks the moment of pressing, so it is set only when the button was up.
            // Repeating "down": true on a held button does not count as a new press.
            if (d && !in.mouseHeld[button]) in.mouseDown[button] = true;
            in.mouseHeld[button] = d;
        }
    }
    static void Click(Simulator& s, const json& arg) { s.Click(arg); }
    static void GuiPress(Simulator& s, const json& arg) {
        if (!arg.is_string()) throw ScriptError("\"gui_press\" takes a button's text");
        s.GuiPress(arg.get<std::string>());
    }
    static void Axes(Simulator& s, const json& arg) {
        if (!arg.is_object()) throw ScriptError("\"axes\" takes an object of axis values");
        InputState& in = s.engine_->input;
        // Axes that are not named keep their present values. An unknown name throws when it is
        // reached, after the axes before it have been set.
        for (auto& [axis, value] : arg.items()) {
            float v = value.get<float>();
            if (axis == "Mouse X")
                in.mouseDelta.x = v;
            else if (axis == "Mouse Y")
                in.mouseDelta.y = v;
            else if (axis == "Mouse ScrollWheel")
                in.scrollWheel = v;
            else
                throw ScriptError("unknown axis '" + axis + "'");
        }
    }
    static void Key(Simulator& s, const json& arg) {
        KeyCode key =
            EnumFromName<KeyCode>(NeedAs<std::string>(arg, "name")).value_or(KeyCode::None);
        if (key == KeyCode::None) throw ScriptError("unknown key '" + Text(arg["name"]) + "'");
        InputState& in = s.engine_->input;
        bool down = arg.value("down", true);
        // As with the mouse, the press is recorded only for a key that was up, while keyHeld
        // follows "down" directly.
        if (down && !in.keyHeld[int(key)]) in.keyDown[int(key)] = true;
        in.keyHeld[int(key)] = down;
    }
    static void TypeText(Simulator& s, const json& arg) {
        // Appends, so "ab" and "c" typed by two steps before the same frame reach the game as
        // "abc".
        s.engine_->input.typedText += arg.get<std::string>();
    }
    // "string" is looked for first; if both kinds are given, "int" is ignored.
    static void SetPref(Simulator& s, const json& arg) {
        std::string key = NeedAs<std::string>(arg, "key");
        if (arg.contains("string"))
            s.engine_->prefs->SetString(key, NeedAs<std::string>(arg, "string"));
        else
            s.engine_->prefs->SetInt(key, NeedAs<int>(arg, "int"));
    }
    // Splits the name at its first dot: "LevelManager.gameEnded" is looked up as the class
    // "LevelManager" and its shared value "gameEnded".
    static void SetShared(Simulator& s, const json& arg) {
        std::string name = NeedAs<std::string>(arg, "name");
        auto dot = name.find('.');
        const ComponentClass* cls = Registry::Get().Find(name.substr(0, dot));
        // The dot is tested before the field name is cut out: without one, npos + 1 wraps around
        // to 0 and the whole name would be taken for the field.
        if (!cls || dot == std::string::npos) throw ScriptError("no shared value '" + name + "'");
        const SharedInfo* shared = cls->FindShared(name.substr(dot + 1));
        if (!shared) throw ScriptError("no shared value '" + name + "'");
        // A shared value belongs to a class and not to an object, so no object or templates are
        // supplied here, in contrast to Set.
        FieldContext ctx{s.engine_->activeScene(), nullptr, s.engine_->content.resources.get(),
                         nullptr};
        try {
            shared->read(Need(arg, "value"), ctx);
        } catch (const FieldError& e) {
            throw ScriptError("'" + name + "': " + e.what());
        }
    }
    static void Set(Simulator& s, const json& arg) {
        Component& c = s.ComponentOf(arg);
        std::string field = NeedAs<std::string>(arg, "field");
        const FieldInfo* f = c.componentClass()->FindField(field);
        if (!f)
            throw ScriptError("component '" + c.componentClass()->name + "' has no field '" +
                              field + "'");
        Scene* scene = s.engine_->activeScene();
        // The context supplies the scene, the component's own object, the images and the scene's
        // templates, which the field's reader may need to turn names in the value into references.
        FieldContext ctx{scene, &c.gameObject(), s.engine_->content.resources.get(),
                         scene ? &scene->templates : nullptr};
        try {
            f->read(c, Need(arg, "value"), ctx);
        } catch (const FieldError& e) {
            throw ScriptError("field '" + field + "': " + e.what());
        }
    }
    static void Call(Simulator& s, const json& arg) {
        Component& c = s.ComponentOf(arg);
        std::string method = NeedAs<std::string>(arg, "method");
        const MethodInfo* m = c.componentClass()->FindMethod(method);
        if (!m)
            throw ScriptError("component '" + c.componentClass()->name + "' has no operation '" +
                              method + "'");
        try {
            // A call without "args" passes an empty array.
            m->call(c, arg.value("args", json::array()));
        } catch (const FieldError& e) {
            throw ScriptError("operation '" + method + "': " + e.what());
        }
    }
    static void TimeScale(Simulator&, const json& arg) {
        // Tested as a double, before narrowing to float.
        if (!arg.is_number() || !IsSaneTimeScale(arg.get<double>()))
            throw ScriptError("\"time_scale\" takes a number from 0 to " +
                              std::to_string(int(kLargestTimeScale)));
        Time::SetTimeScale(arg.get<float>());
    }
    static void Screen(Simulator& s, const json& arg) {
        // A positive size, as the simulator's --screen takes.
        s.engine_->screen.width = WholeNumber(Need(arg, "width"), "width", 1);
        s.engine_->screen.height = WholeNumber(Need(arg, "height"), "height", 1);
        // When the step names no insets, the engine keeps the ones it had, even though the size
        // has changed.
        if (arg.contains("insets")) s.engine_->screen.insets = ReadInsets(arg["insets"]);
    }
    static void LoadScene(Simulator& s, const json& arg) {
        s.engine_->LoadScene(arg.get<std::string>());
    }
    static void Dump(Simulator& s, const json& arg) {
        // State builds a new value, so later frames do not alter the snapshot. The label may be
        // any JSON value, as it is stored without a check.
        json state = s.State();
        state["label"] = arg;
        s.snapshots_.push_back(std::move(state));
    }
    static void Expect(Simulator& s, const json& arg) { s.Expect(arg); }
};

// Each row holds a verb, an example of its use, its explanation and the function that plays it.
// StepsHelp prints the second and third in the order of the rows.
const std::vector<ScriptStep> Simulator::kBuiltInSteps = {
    {"comment", R"({"comment": "text"})", "nothing: a note for the script's reader",
     Steps::Comment},
    {"frames", R"({"frames": N})", "plays N frames", Steps::Frames},
    {"seconds", R"({"seconds": S})",
     "plays S seconds of frames at the frame time, whatever the game's time scale", Steps::Seconds},
    {"touch_begin", R"({"touch_begin": {"id": 0, "x": 100, "y": 50}})",
     R"(a finger goes down for the next frame; "at": "Path" instead of x and y touches the centre of that object's screen texture)",
     Steps::Finger<TouchPhase::Began>},
    {"touch_move", R"({"touch_move": {"id": 0, "x": 120, "y": 50}})",
     "the finger moves (to x and y, or \"at\") for the next frame; after it, it is stationary "
     "(before the frame its touch begins in, it begins there instead)",
     Steps::Finger<TouchPhase::Moved>},
    {"touch_stationary", R"({"touch_stationary": {"id": 0}})",
     "the finger rests (where x and y or \"at\" say, if given) for the next frame",
     Steps::Finger<TouchPhase::Stationary>},
    {"touch_end", R"({"touch_end": {"id": 0}})",
     "the finger lifts (where x and y or \"at\" say, if given) in the next frame; after it, it is "
     "gone",
     Steps::Finger<TouchPhase::Ended>},
    {"touch_cancel", R"({"touch_cancel": {"id": 0}})",
     "the finger is taken away in the next frame, as by an incoming call; after it, it is gone",
     Steps::Finger<TouchPhase::Canceled>},
    {"tap", R"({"tap": {"id": 0, "x": 100, "y": 50}})",
     "a finger down for one frame and up in the next (plays two frames)", Steps::Tap},
    {"mouse", R"({"mouse": {"x": 10, "y": 20, "button": 0, "down": true}})",
     "moves the mouse and presses or releases a button for the next frame", Steps::Mouse},
    {"click", R"({"click": {"x": 10, "y": 20, "button": 0}})",
     "a button down for one frame and up in the next (plays two frames)", Steps::Click},
    {"gui_press", R"({"gui_press": "Resume Game"})",
     "presses the button of the last GUI pass with that text or image name (see GUI below)",
     Steps::GuiPress},
    {"axes", R"({"axes": {"Mouse X": 1, "Mouse Y": 0, "Mouse ScrollWheel": 0.1}})",
     "axis values for the next frame", Steps::Axes},
    {"key", R"({"key": {"name": "Escape", "down": true}})",
     "holds or releases a key (Escape is the back key)", Steps::Key},
    {"type_text", R"({"type_text": "abc"})", "characters typed in the next frame", Steps::TypeText},
    {"set_pref", R"({"set_pref": {"key": "level2", "string": "unlocked"}})",
     R"(writes the store; "int": 3 instead of "string" writes a number)", Steps::SetPref},
    {"set_shared", R"({"set_shared": {"name": "LevelManager.gameEnded", "value": true}})",
     "sets a value shared by a component class", Steps::SetShared},
    {"set", R"({"set": {"object": "Path", "component": "Type", "field": "f", "value": v}})",
     R"(sets a component's field as a scene file would ("index": 1 for the second component of that type))",
     Steps::Set},
    {"call", R"({"call": {"object": "Path", "component": "Type", "method": "Win", "args": []}})",
     "calls a component's operation by name", Steps::Call},
    {"time_scale", R"({"time_scale": 0})", "sets the time scale", Steps::TimeScale},
    {"screen", R"({"screen": {"width": 854, "height": 480}})",
     R"(changes the screen size; "insets": {"left": 132, "right": 132} also its safe area)",
     Steps::Screen},
    {"load_scene", R"({"load_scene": "name"})",
     "requests a scene, which opens at the end of the next frame", Steps::LoadScene},
    {"dump", R"({"dump": "label"})", "keeps a copy of the state under snapshots in the output",
     Steps::Dump},
    {"expect", R"({"expect": {...}})", "checks a value (below)", Steps::Expect},
};

const std::vector<ScriptStep>& Simulator::BuiltInSteps() {
    return kBuiltInSteps;
}

std::string Simulator::StepsHelp(const std::vector<ScriptStep>& steps) {
    std::string text;
    for (const ScriptStep& step : steps) text += "  " + step.usage + "\n      " + step.what + "\n";
    return text;
}

void Simulator::Play(const json& step) {
    if (!step.is_object() || step.empty()) throw ScriptError("a step must be an object");
    // The JSON object keeps its keys sorted and not as written, so two verbs in one step could
    // play in another order than the script shows. One verb a step removes the doubt, and the
    // message lists the verbs found.
    if (step.size() > 1) {
        std::string verbs;
        for (auto& [verb, arg] : step.items()) verbs += (verbs.empty() ? "" : ", ") + verb;
        throw ScriptError("a step holds one verb, not " + std::to_string(step.size()) + " (" +
                          verbs + ")");
    }
    // No frame plays once the game has quit, so only what reads the state may follow.
    static const std::set<std::string, std::less<>> kAfterQuit = {"comment", "dump", "expect"};
    if (engine_->application.quitRequested && !kAfterQuit.contains(step.begin().key()))
        throw ScriptError("\"" + step.begin().key() +
                          "\" comes after the game quit; only expect, dump and comment may");
    // The checks above leave exactly one entry to go through.
    for (auto& [verb, arg] : step.items()) {
        // Remembered for PlayAll, which needs the verb when a JSON type error comes out of the
        // step.
        playingVerb_ = verb;
        // The table comes before the services, so a service cannot take over a verb that stands in
        // it.
        auto known = std::find_if(steps_.begin(), steps_.end(),
                                  [&verb = verb](const ScriptStep& s) { return s.verb == verb; });
        if (known != steps_.end())
            known->play(*this, arg);
        else if (!PlayServiceStep(verb, arg))
            throw ScriptError("unknown step '" + verb + "'");
    }
}

// Appends, and Play takes the first match, so a step whose verb is already in the table would not
// be reached.
void Simulator::AddStep(ScriptStep step) {
    steps_.push_back(std::move(step));
}

// Offers the verb to the services in their order until one accepts it by returning true; services
// without simulator hooks are skipped. A std::invalid_argument from a service becomes a
// ScriptError with the verb in front. False means that nobody knew the verb.
bool Simulator::PlayServiceStep(const std::string& verb, const json& arg) {
    for (auto& s : engine_->services) {
        auto* hooks = dynamic_cast<SimulatorHooks*>(s.get());
        try {
            if (hooks && hooks->PlayStep(verb, arg)) return true;
        } catch (const std::invalid_argument& e) {
            throw ScriptError("\"" + verb + "\": " + e.what());
        }
    }
    return false;
}

void Simulator::PlayAll(const json& steps) {
    if (!steps.is_array()) throw ScriptError("\"steps\" must be an array");
    // The index is a member because Expect also puts it into its messages. It counts from 0, and
    // messages add 1, so the first step is "step 1".
    for (stepIndex_ = 0; stepIndex_ < static_cast<int>(steps.size()); ++stepIndex_) {
        try {
            Play(steps[stepIndex_]);
        } catch (const json::exception& e) {
            // A value of the wrong kind deep in a step: the library says which kind it wanted.
            throw ScriptError("step " + std::to_string(stepIndex_ + 1) + ": \"" + playingVerb_ +
                              "\": " + PlainJsonMessage(e));
        } catch (const ScriptError& e) {
            throw ScriptError("step " + std::to_string(stepIndex_ + 1) + ": " + e.what());
        }
        // Content errors end the run without an exception. The remaining steps are not played, and
        // the errors stay in the engine for the caller to read.
        if (!engine_->content.errors.empty()) return;
    }
}

// Finds the value an expectation is about and describes it in "what" for the failure message. The
// selectors are tried in the order written, so with both "scene" and "pref" present the scene is
// taken.
json Simulator::Select(const json& args, std::string& what) const {
    // The value given to "scene" is not read; the expected name belongs in "equals" or "contains".
    if (auto s = args.find("scene"); s != args.end()) {
        what = "the active scene";
        return SceneManager::activeSceneName();
    }
    if (auto p = args.find("pref"); p != args.end()) {
        std::string key = p->get<std::string>();
        what = "preference '" + key + "'";
        json all = engine_->prefs->Dump();
        // A key that is not stored gives null rather than an error, so "equals": null checks that
        // a preference is absent.
        return all.contains(key) ? all[key] : json(nullptr);
    }
    if (auto s = args.find("shared"); s != args.end()) {
        std::string name = s->get<std::string>();
        what = "shared value '" + name + "'";
        auto dot = name.find('.');
        if (dot == std::string::npos) return nullptr;
        // The one value asked for, not every class's: the autopilot asks each frame.
        std::string_view field = std::string_view(name).substr(dot + 1);
        if (const ComponentClass* cls = Registry::Get().Find(std::string_view(name).substr(0, dot)))
            if (const SharedInfo* shared = cls->FindShared(field)) return shared->write();
        throw ScriptError("no shared value '" + name + "'");
    }
    if (auto s = args.find("state"); s != args.end()) {
        std::string pointer = s->get<std::string>();
        what = "state " + pointer;
        json state = State();
        // A JSON pointer walks the state by keys and indexes: on a 1280 by 720 screen, "/screen/0"
        // gives 1280. A path that leads nowhere gives null, like a missing preference.
        json::json_pointer ptr(pointer);
        return state.contains(ptr) ? state[ptr] : json(nullptr);
    }
    if (args.contains("object")) {
        json dumped;
        std::string field = args.value("field", "");
        if (args.contains("component")) {
            Component& c = ComponentOf(args);
            dumped = DumpComponent(c);
            what = "'" + c.gameObject().Path() + "' " + c.componentClass()->name;
        } else {
            GameObject& o = ObjectAt(args["object"]);
            dumped = DumpObject(o);
            what = "'" + o.Path() + "'";
        }
        // Without "field" the whole dump is compared; since Near ignores keys that the expectation
        // leaves out, a few fields can be checked together this way.
        if (field.empty()) return dumped;
        what += " field '" + field + "'";
        // Unlike a preference or a state path, a missing field throws, so a misspelt field cannot
        // pass as null.
        if (!dumped.contains(field)) throw ScriptError(what + " does not exist");
        return dumped[field];
    }
    throw ScriptError("an expectation selects a scene, pref, shared, state or object");
}

// A mismatch is recorded in failures_ and the script goes on, so one run can report several. A
// selection that cannot be made, or a missing comparison, throws instead and ends the script.
void Simulator::Expect(const json& args) {
    std::string what;
    json actual = Select(args, what);
    // Counted after Select, so an expectation whose subject could not be found is not included.
    ++checked_;
    std::string prefix = "step " + std::to_string(stepIndex_ + 1) + ": ";
    if (auto e = args.find("equals"); e != args.end()) {
        double tolerance = args.value("tolerance", 1e-4);
        if (!Near(*e, actual, tolerance))
            failures_.push_back(prefix + "expected " + what + " to be " + Text(*e) + ", got " +
                                Text(actual));
    } else if (auto c = args.find("contains"); c != args.end()) {
        // Strings are searched as they are, other values in their compact printed form: [1, 2] is
        // searched as "[1,2]", so it contains "1,2" but not "1, 2".
        std::string text = actual.is_string() ? actual.get<std::string>() : Text(actual);
        if (text.find(c->get<std::string>()) == std::string::npos)
            failures_.push_back(prefix + "expected " + what + " to contain " + Text(*c) + ", got " +
                                Text(actual));
    } else {
        throw ScriptError("an expectation needs \"equals\" or \"contains\"");
    }
}

// Builds the state from scratch at each call, including a dump of the scene and of the store.
// Snapshots and "state" expectations both read it, so a key added here becomes available to both.
json Simulator::State() const {
    Engine& e = *engine_;
    json log = json::array();
    for (auto& line : e.log.Lines())
        log.push_back({{"level", EnumName(line.level)}, {"text", line.text}});
    json state = {
        {"scene", SceneManager::activeSceneName()},
        {"frame", e.timeState.frameCount},
        {"time", e.timeState.time},
        {"timeScale", e.timeState.timeScale},
        {"targetFrameRate", e.timeState.targetFrameRate},
        {"screen", {e.screen.width, e.screen.height}},
        {"safeArea", FieldCodec<Rect>::Write(e.screen.SafeArea())},
        {"platform", EnumName(e.application.platform)},
        {"objects", e.activeScene() ? DumpScene(*e.activeScene()) : json::array()},
        {"shared", DumpShared()},
        {"prefs", e.prefs->Dump()},
        {"prefsUnsaved", UnsavedKeys(*e.prefs)},
        {"log", std::move(log)},
        {"urlsOpened", e.application.openedUrls},
        {"quitRequested", e.application.quitRequested},
    };
    // Services write after the engine's own keys are in place, and one that uses the same key
    // replaces the value.
    for (auto& s : e.services)
        if (auto* hooks = dynamic_cast<const SimulatorHooks*>(s.get())) hooks->DumpState(state);
    return state;
}

json Simulator::Noticeable() const {
    // A compact picture of what a player would notice: the scene, what is shown, texts, and
    // the saved progress.
    json now = json::object();
    now["scene"] = SceneManager::activeSceneName();
    now["prefs"] = engine_->prefs->Dump();
    // Serves as a set: a key is present exactly when its preference is not saved, and the stored
    // true carries no further meaning.
    now["unsaved"] = json::object();
    for (auto& [key, value] : now["prefs"].items())
        if (!engine_->prefs->IsSaved(key)) now["unsaved"][key] = true;
    json shown = json::object();
    if (Scene* scene = engine_->activeScene())
        scene->ForEachObject([&](GameObject& o) {
            if (o.destroyed()) return;
            json& entry = shown[o.Path()];
            entry["active"] = o.activeInHierarchy();
            // Objects without a text or texture get the "active" entry alone.
            for (auto& c : o.components()) {
                if (auto* t = dynamic_cast<ScreenText*>(c.get())) entry["text"] = t->text;
                if (auto* t = dynamic_cast<ScreenTexture*>(c.get()))
                    entry["image"] = FieldCodec<const Image*>::Write(t->texture);
            }
        });
    now["objects"] = std::move(shown);
    now["timeScale"] = engine_->timeState.timeScale;
    json buttons = json::array();
    // Without a GUI service the list stays empty but is still stored, since TraceChanges reads the
    // key.
    if (auto* gui = engine_->services.Get<GuiSystem>())
        for (const GuiCall& c : gui->calls())
            if (c.kind == GuiCallKind::Button || c.kind == GuiCallKind::ImageButton)
                buttons.push_back(c.text);
    now["guiButtons"] = std::move(buttons);
    return now;
}

// Reports the differences between the last traced picture and this one. It expects both to come
// from Noticeable: reading a missing key of a const object is undefined, so every top-level key
// used here has to be set there.
void Simulator::TraceChanges(const json& now, const std::string& when) const {
    const json& before = traced_;
    for (auto& [path, entry] : now["objects"].items()) {
        // An object that was not in the last picture compares against null, so each of its entries
        // is reported as new.
        const json& old = before["objects"].contains(path) ? before["objects"][path] : json();
        for (auto& [key, value] : entry.items()) {
            if (old.is_object() && old.contains(key) && old[key] == value) continue;
            if (key == "active")
                trace(when + path + (value.get<bool>() ? " shown" : " hidden"));
            else
                trace(when + path + " " + key + " " + Text(value));
        }
    }
    // A line appears when the value changes or when its saved state flips. Setting level2 gives
    // "not saved level2 = ..." and a later save gives "saved level2 = ..." with the same value.
    for (auto& [key, value] : now["prefs"].items())
        if (!before["prefs"].contains(key) || before["prefs"][key] != value ||
            before["unsaved"].contains(key) != now["unsaved"].contains(key))
            trace(when + (now["unsaved"].contains(key) ? "not saved " : "saved ") + key + " = " +
                  Text(value));
    if (before["timeScale"] != now["timeScale"])
        trace(when + "time scale " + Text(now["timeScale"]));
    if (before["guiButtons"] != now["guiButtons"])
        trace(when + "GUI buttons " + Text(now["guiButtons"]));
}

// Compares the present picture with the one kept from the last call and sends the differences to
// the trace function. Its callers test that trace is set before they call it.
void Simulator::Trace() {
    json now = Noticeable();
    std::ostringstream when;
    // Fixed notation with two digits keeps the prefix even: time 1.5 at frame 75 prints as
    // "[t=1.50s frame 75] ".
    when.setf(std::ios::fixed);
    when.precision(2);
    when << "[t=" << engine_->timeState.time << "s frame " << engine_->timeState.frameCount << "] ";
    // On the first call traced_ is not yet an object. Then, and when the scene's name changes, the
    // scene line stands alone, since a comparison with another scene's objects would say little;
    // the new picture still becomes the basis for the next call.
    if (!traced_.is_object() || traced_["scene"] != now["scene"])
        trace(when.str() + "scene '" + now["scene"].get<std::string>() + "'");
    else
        TraceChanges(now, when.str());
    const auto& lines = engine_->log.Lines();
    // The counter lasts between calls, so each log line is printed once, in the frame it first
    // appears.
    for (; tracedLogLines_ < lines.size(); ++tracedLogLines_)
        trace(when.str() + "log: " + lines[tracedLogLines_].text);
    // Comes last because the comparison above still needs the old picture, and because the move
    // empties now.
    traced_ = std::move(now);
}

}  // namespace platform
