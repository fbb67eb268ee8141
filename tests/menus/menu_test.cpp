/*
 * Gives menu tests a restarted engine with one open scene, and short calls for building objects,
 * playing input and reading results. Restart sets the screen, the platform and the scene provider
 * before it opens "menu"; objects made afterwards go into the running engine, and the test then
 * plays input and looks at the scene name or the recorded GUI calls.
 */
#include "menus/menu_test.h"

namespace menus_test {

using namespace platform;

namespace {

class AnyScene : public SceneProvider {
  public:
    explicit AnyScene(std::unique_ptr<SceneProvider> fixtures) : fixtures_(std::move(fixtures)) {}
    // Claims every name, so Build has to ask fixtures_ itself before it passes the call on.
    bool Has(const std::string&) const override { return true; }
    void Build(const std::string& name, Scene& scene) override {
        if (fixtures_->Has(name)) fixtures_->Build(name, scene);
    }

  private:
    std::unique_ptr<SceneProvider> fixtures_;
};

}  // namespace

void ExpectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01);
    EXPECT_NEAR(actual.y, expected.y, 0.01);
    EXPECT_NEAR(actual.width, expected.width, 0.01);
    EXPECT_NEAR(actual.height, expected.height, 0.01);
}

void MenuTest::SetUp() {
    Restart(1280, 720);
}

void MenuTest::Restart(int width, int height, RuntimePlatform platform) {
    GameTest::SetUp();
    engine().screen.width = width;
    engine().screen.height = height;
    engine().application.platform = platform;
    // The argument is moved out before the assignment takes place, so the wrapper owns the old
    // provider and then stands in its place.
    engine().content.scenes = std::make_unique<AnyScene>(std::move(engine().content.scenes));
    Open("menu");
}

GameObject& MenuTest::Make(const std::string& name, bool active) {
    GameObject& o = engine().CreateObject(name);
    o.SetActive(active);
    return o;
}

ScreenTexture& MenuTest::Button(const std::string& name, Rect inset) {
    ScreenTexture& t = Add<ScreenTexture>(Make(name));
    t.pixelInset = inset;
    return t;
}

void MenuTest::TouchBegin(Vector2 at, int finger) {
    sim().Play({{"touch_begin", {{"id", finger}, {"x", at.x}, {"y", at.y}}}});
}

void MenuTest::Click(Vector2 at) {
    sim().Play({{"click", {{"x", at.x}, {"y", at.y}}}});
}

void MenuTest::SetSetting(const std::string& key, nlohmann::json value) {
    // Indexing a json object adds the key if the settings lack it.
    engine().content.settings["settings"][key] = std::move(value);
}

const std::vector<GuiCall>& MenuTest::Calls() {
    return engine().services.Get<GuiSystem>()->calls();
}

// Names the open scene, so a request shows here only after a frame has opened it.
std::string MenuTest::Scene() const {
    return SceneManager::activeSceneName();
}

}  // namespace menus_test
