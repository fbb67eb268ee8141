/*
 * Feeds JSON documents to BuildScene and checks both outcomes. Bad ones must be refused with one
 * exact line that says where the mistake is, and the table cases reach that line through
 * BuildError, which turns the exception into a string. Generated documents then test the limits on
 * nesting and on counts from both sides. The last tests build good scenes and follow references,
 * first between the objects of a scene and then inside copies of a template placed in the live
 * scene.
 */
#include <gtest/gtest.h>

#include "level/level_manager.h"
#include "platform/core/engine.h"
#include "platform/scene/loader.h"
#include "platform/screen/screen_elements.h"

namespace {

using namespace platform;
using nlohmann::json;

// Returns the loader's complaint, or an empty string when the document loads, so a test can state
// either outcome with one comparison. Text that is not JSON at all throws a different exception
// from json::parse; that one is not caught here, so a typing slip in a case cannot pass as a
// refusal.
std::string BuildError(const std::string& document) {
    Scene scene("s");
    try {
        BuildScene(json::parse(document), "scenes/s.json", scene, nullptr);
    } catch (const SceneError& e) {
        return e.what();
    }
    return "";
}

struct BadScene {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    const char* document;
    const char* message;  // the whole line the loader must give
};

class BadSceneTest : public testing::TestWithParam<BadScene> {
    // Keeps an Engine alive while the case builds its scene.
    Engine engine;
};

// The complete line is compared, so a change to the wording of a loader error has to be made in
// the table too. A document that loads gives an empty string and fails.
TEST_P(BadSceneTest, IsRefusedWithOneLineNamingFileObjectAndField) {
    EXPECT_EQ(BuildError(GetParam().document), GetParam().message);
}

// Objects are named by their path, as in 'A/B', or by their place, as in 'objects[0]', when they
// have no name. Misspellings such as tiem, actve and #Panle are intended. Ranges are checked in
// steps: 1e300 does not fit a float at all, whose largest value is about 3.4e38, while 1e7 fits
// but exceeds the bound of 1e6 for positions. 18446744073709551615 is 2^64 - 1, so it exceeds even
// a signed 64-bit integer. Scales may be negative, which is why their limit applies to the size
// without the sign.
INSTANTIATE_TEST_SUITE_P(
    Loader, BadSceneTest,
    testing::Values(
        BadScene{
            "UnknownComponent",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
            "scenes/s.json: object 'A/B', component 'Nope', field 'type': unknown component"},
        BadScene{
            "UnknownField",
            R"({"objects": [{"name": "L", "components": [{"type": "LevelManager", "tiem": 3}]}]})",
            "scenes/s.json: object 'L', component 'LevelManager', field 'tiem': unknown field"},
        BadScene{
            "WrongType",
            R"({"objects": [{"name": "L", "components": [{"type": "LevelManager", "time": "3"}]}]})",
            "scenes/s.json: object 'L', component 'LevelManager', field 'time': expected a whole "
            "number, got a string"},
        BadScene{
            "FractionForInteger",
            R"({"objects": [{"name": "L", "components": [{"type": "LevelManager", "time": 2.5}]}]})",
            "scenes/s.json: object 'L', component 'LevelManager', field 'time': expected a whole "
            "number, got a number with a fraction"},
        BadScene{
            "BrokenReference",
            R"({"objects": [{"name": "L", "components": [{"type": "LevelManager", "GUIResults": "#Panle"}]},
                                 {"name": "Panel"}]})",
            "scenes/s.json: object 'L', component 'LevelManager', field 'GUIResults': reference "
            "'#Panle' leads to no object"},
        BadScene{
            "ReferenceWithoutTheComponent",
            R"({"objects": [{"name": "L", "components": [{"type": "LevelManager", "TimerLabel": "#L"}]}]})",
            "scenes/s.json: object 'L', component 'LevelManager', field 'TimerLabel': object 'L' "
            "has no component of the field's type"},
        BadScene{
            "UnknownObjectKey", R"({"objects": [{"name": "A", "actve": true}]})",
            "scenes/s.json: object 'A', field 'actve': unknown key (an object has name, active, "
            "position, rotation, scale, components and children)"},
        BadScene{"MissingName", R"({"objects": [{"components": []}]})",
                 "scenes/s.json: object 'objects[0]', field 'name': every object needs a non-empty "
                 "\"name\" string"},
        BadScene{"BadVector", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
                 "scenes/s.json: object 'A', field 'position': expected an array of 3 numbers, got "
                 "an array"},
        BadScene{
            "BadEnumMember",
            R"({"objects": [{"name": "T", "components": [{"type": "ScreenText", "anchor": "Middle"}]}]})",
            "scenes/s.json: object 'T', component 'ScreenText', field 'anchor': 'Middle' is not "
            "one "
            "of UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, "
            "LowerLeft, LowerCenter, LowerRight"},
        BadScene{
            "NumberBeyond64Bits",
            R"({"objects": [{"name": "L", "components": [{"type": "LevelManager", "time": 18446744073709551615}]}]})",
            "scenes/s.json: object 'L', component 'LevelManager', field 'time': number "
            "18446744073709551615 is out of the 32-bit range"},
        BadScene{
            "FloatBeyondItsRange",
            R"({"objects": [{"name": "R", "components": [{"type": "Rotate", "speed": [0, 1e39, 0]}]}]})",
            "scenes/s.json: object 'R', component 'Rotate', field 'speed': number 1e+39 is out of "
            "the float range"},
        BadScene{"NegativeFloatBeyondItsRange",
                 R"({"objects": [{"name": "A", "scale": [1, 1, -1e39]}]})",
                 "scenes/s.json: object 'A', field 'scale': number -1e+39 is out of the float "
                 "range"},
        BadScene{
            "EnumNumberOutOfRange",
            R"({"objects": [{"name": "T", "components": [{"type": "ScreenText", "anchor": 9}]}]})",
            "scenes/s.json: object 'T', component 'ScreenText', field 'anchor': number 9 is not "
            "one of 0 to 8"},
        BadScene{
            "BadTemplate",
            R"({"templates": {"Spark": {"name": "Spark", "components": [{"type": "Nope"}]}}})",
            "scenes/s.json: object 'Spark', component 'Nope', field 'type': unknown component"},
        BadScene{"UnknownTopLevelKey", R"({"object": []})",
                 "scenes/s.json: unknown key 'object' (a scene has objects and templates)"},
        // Values that load but make no sense.
        BadScene{
            "ZeroMass",
            R"({"objects": [{"name": "B", "components": [{"type": "Rigidbody", "mass": 0}]}]})",
            "scenes/s.json: object 'B', component 'Rigidbody', field 'mass': takes a number "
            "above 0 up to 1e+06, got 0"},
        BadScene{
            "NegativeMass",
            R"({"objects": [{"name": "B", "components": [{"type": "Rigidbody", "mass": -5}]}]})",
            "scenes/s.json: object 'B', component 'Rigidbody', field 'mass': takes a number "
            "above 0 up to 1e+06, got -5"},
        BadScene{
            "NegativeSize",
            R"({"objects": [{"name": "B", "components": [{"type": "BoxCollider", "size": [1, -2, 1]}]}]})",
            "scenes/s.json: object 'B', component 'BoxCollider', field 'size': takes a number "
            "from 0.0001 to 10000, got -2"},
        // Sizes near nothing, below the least a scale takes too: the physics would divide them to
        // NaN.
        BadScene{
            "FlatBox",
            R"({"objects": [{"name": "B", "components": [{"type": "BoxCollider", "size": [1, 0, 1]}]}]})",
            "scenes/s.json: object 'B', component 'BoxCollider', field 'size': takes a number "
            "from 0.0001 to 10000, got 0"},
        BadScene{
            "SphereOfNoRadius",
            R"({"objects": [{"name": "S", "components": [{"type": "SphereCollider", "radius": 1e-30}]}]})",
            "scenes/s.json: object 'S', component 'SphereCollider', field 'radius': takes a "
            "number from 0.0001 to 10000, got 1e-30"},
        BadScene{
            "ThinCapsule",
            R"({"objects": [{"name": "C", "components": [{"type": "CapsuleCollider", "radius": 0.00005}]}]})",
            "scenes/s.json: object 'C', component 'CapsuleCollider', field 'radius': takes a "
            "number from 0.0001 to 10000, got 5e-05"},
        BadScene{
            "CapsuleOfNoHeight",
            R"({"objects": [{"name": "C", "components": [{"type": "CapsuleCollider", "height": 0}]}]})",
            "scenes/s.json: object 'C', component 'CapsuleCollider', field 'height': takes a "
            "number from 0.0001 to 10000, got 0"},
        BadScene{
            "WheelOfNoRadius",
            R"({"objects": [{"name": "W", "components": [{"type": "WheelCollider", "radius": 0}]}]})",
            "scenes/s.json: object 'W', component 'WheelCollider', field 'radius': takes a "
            "number above 0 up to 100, got 0"},
        BadScene{
            "NegativeClock",
            R"({"objects": [{"name": "L", "components": [{"type": "LevelManager", "time": -1}]}]})",
            "scenes/s.json: object 'L', component 'LevelManager', field 'time': takes a number "
            "from 0 to 86400, got -1"},
        BadScene{"ZeroScale", R"({"objects": [{"name": "A", "scale": [1, 0, 1]}]})",
                 "scenes/s.json: object 'A', field 'scale': a scale is at least 0.0001 on each "
                 "side, mirrored or not"},
        BadScene{"NearZeroScale", R"({"objects": [{"name": "A", "scale": [1, 1, -1e-30]}]})",
                 "scenes/s.json: object 'A', field 'scale': a scale is at least 0.0001 on each "
                 "side, mirrored or not"},
        BadScene{"FarPosition", R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})",
                 "scenes/s.json: object 'A', field 'position': number 1e+300 is out of the float "
                 "range"},
        BadScene{"FarButFloatPosition", R"({"objects": [{"name": "A", "position": [0, 1e7, 0]}]})",
                 "scenes/s.json: object 'A', field 'position': takes a number from -1e+06 to "
                 "1e+06, got 1e+07"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Loader, RefusesContentNestedWithoutEndInsteadOfOverflowingTheStack) {
    // Writes the opening halves first and then as many closing ones: nested(2) is an A that holds
    // another A, whose own list of children is empty.
    auto nested = [](int levels) {
        std::string open, close;
        for (int level = 0; level < levels; ++level) {
            open += R"({"name": "A", "children": [)";
            close += "]}";
        }
        return R"({"objects": [)" + open + close + "]}";
    };
    // Exactly at the limit, so the check must refuse from level 101 on and not from 100.
    EXPECT_EQ(BuildError(nested(100)), "") << "a hundred levels are still a scene";
    // Starts with one name and adds 99, so the path holds the 100 levels that were accepted.
    std::string path = "A";
    for (int level = 2; level <= 100; ++level) path += "/A";
    // The error concerns level 101, the first one too deep. It appears as children[0] and not as
    // A, because it is refused before its name joins the path.
    EXPECT_EQ(BuildError(nested(20000)), "scenes/s.json: object '" + path +
                                             "/children[0]': objects nest deeper than 100 levels");
    // A template must be an object, so this value has to be refused by its type at the outermost
    // bracket. Code that followed the 200000 arrays by recursion would run out of stack.
    const std::string deepArray = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_EQ(BuildError(R"({"templates": {"T": )" + deepArray + "}}"),
              "scenes/s.json: object 'templates/T': an object must be a JSON object");
}

// Scenes whose cost would grow past a frame: refused by count, with what was counted.
TEST(Loader, RefusesScenesPastWhatAFrameCanHold) {
    Engine engine;
    // Makes the given number of objects, named O0, O1 and so on, each with perObject components of
    // one type. With perObject at 0 the component name goes unused.
    auto scene = [](int objects, const std::string& component, int perObject) {
        json list = json::array();
        for (int i = 0; i < objects; ++i) {
            json components = json::array();
            for (int k = 0; k < perObject; ++k) components.push_back({{"type", component}});
            list.push_back({{"name", "O" + std::to_string(i)}, {"components", components}});
        }
        return json({{"objects", list}}).dump();
    };
    // Each document goes past one limit and stays within the others, so the expected message
    // cannot be hidden by another. The colliders come to 40 * 51 = 2040, spread over objects
    // because more than 64 components on one would be refused first.
    const std::pair<std::string, std::string> cases[] = {
        {scene(10001, "Transform", 0), "a scene holds at most 10000 objects"},
        {scene(1, "ScreenText", 65), "an object holds at most 64 components"},
        {scene(40, "BoxCollider", 51), "a scene holds at most 2000 colliders"},
        {scene(201, "Rigidbody", 1), "a scene holds at most 200 rigid bodies"},
    };
    // Searches for the reason alone, as the rest of the line is not the point here.
    for (const auto& [document, message] : cases)
        EXPECT_NE(BuildError(document).find(message), std::string::npos) << message;
    // Exactly at the limits, with 40 * 50 = 2000 colliders and 200 bodies, the scenes must still
    // load.
    EXPECT_EQ(BuildError(scene(40, "BoxCollider", 50)), "");
    EXPECT_EQ(BuildError(scene(200, "Rigidbody", 1)), "");
}

// Follows references from the file to live objects and back to text.
TEST(Loader, ResolvesReferencesForwardAndRelativeAndDumpsThemAsPaths) {
    Engine engine;
    Scene scene("s");
    // L stands before Panel in the file, so its references point forward and can be resolved only
    // once the later objects exist. "#Panel" is a path from the top of the scene, and "#." is the
    // object that holds the component.
    BuildScene(json::parse(R"({"objects": [
        {"name": "L", "components": [{"type": "LevelManager", "time": 7, "GUIResults": "#Panel",
                                      "starsResult": "#Panel/Stars", "tcamera": "#."}]},
        {"name": "Panel", "active": false, "position": [0.5, 0.25, 0],
         "children": [{"name": "Stars", "components": [{"type": "ScreenTexture", "pixelInset": [1, 2, 3, 4]},
                                                      {"type": "ScreenText", "enabled": false}]}]}]})"),
               "s.json", scene, nullptr);
    auto* lm = scene.Find("L")->GetComponent<level::LevelManager>();
    EXPECT_EQ(lm->time, 7);
    EXPECT_EQ(lm->GUIResults.get(), scene.Find("Panel"));
    EXPECT_EQ(lm->tcamera.get(), scene.Find("L"));
    // The path names an object, but the field holds a component, so the reference leads to the
    // ScreenTexture on that object.
    EXPECT_EQ(lm->starsResult.get(), scene.Find("Panel/Stars")->GetComponent<ScreenTexture>());
    EXPECT_EQ(lm->timeFor3Stars, 0) << "fields the file leaves out keep their defaults";
    // Stars sets no active key of its own; it is inactive because its parent Panel is.
    EXPECT_FALSE(scene.Find("Panel/Stars")->activeInHierarchy());
    EXPECT_FALSE(scene.Find("Panel/Stars")->GetComponent<ScreenText>()->enabled());

    json dumped = DumpComponent(*lm);
    // The dump writes a reference as a path from the top of the scene with # in front, the form
    // the loader reads. For a component it is the path of the object that carries it.
    EXPECT_EQ(dumped["GUIResults"], "#Panel");
    EXPECT_EQ(dumped["starsResult"], "#Panel/Stars");
    // The file gave no TimerLabel, and an empty reference is written as null.
    EXPECT_EQ(dumped["TimerLabel"], nullptr);
    EXPECT_EQ(dumped["time"], 7);
}

// Makes two copies of one template and checks that references within the template stay within each
// copy, while a reference to the scene is common to both.
TEST(Loader, TemplatesAreCopiedIntoTheLiveSceneWithTheirOwnReferences) {
    Engine engine;
    auto scene = std::make_unique<Scene>("s");
    // "#Panel" is looked up from the top of the scene, "#./Tail" from the object that carries the
    // component.
    BuildScene(json::parse(R"({"objects": [{"name": "Panel"}],
        "templates": {"Spark": {"name": "Spark", "components": [
            {"type": "LevelManager", "GUIResults": "#Panel", "tcamera": "#./Tail"}],
            "children": [{"name": "Tail"}]}}})"),
               "s.json", *scene, nullptr);
    // Instantiate is given no scene and puts its copies into the live one, so the scene must be
    // opened first. Ownership passes to the engine here, and from now on the scene is reached
    // through activeScene().
    engine.OpenScene(std::move(scene));
    const Template& spark = engine.activeScene()->templates.at("Spark");
    GameObject& a = Instantiate(spark, {1, 2, 3}, Quaternion(1, 0, 0, 0));
    GameObject& b = Instantiate(spark, {4, 5, 6}, Quaternion(1, 0, 0, 0));
    auto* la = a.GetComponent<level::LevelManager>();
    auto* lb = b.GetComponent<level::LevelManager>();
    // Each copy must find its own Tail. A reference resolved once for the template and then copied
    // would make both point to the same object, which a test with a single copy might miss.
    EXPECT_EQ(la->tcamera.get(), a.Find("Tail"));
    EXPECT_EQ(lb->tcamera.get(), b.Find("Tail"));
    EXPECT_EQ(la->GUIResults.get(), engine.activeScene()->Find("Panel"));
    // The position passed to Instantiate is where the copy stands; the second copy is checked, so
    // the first one's place cannot have stuck.
    EXPECT_EQ(b.transform().position(), Vector3(4, 5, 6));
    EXPECT_TRUE(a.activeInHierarchy());
}

}  // namespace
