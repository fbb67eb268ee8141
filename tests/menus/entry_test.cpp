/*
 * Presses the entry page, its back buttons and the name form, and checks which scene, link, stored
 * value or picture results. The entry page tests stop a frame after its updates, because the scene
 * asked for is then still pending and the old objects can still be inspected. The form tests run
 * whole frames and read the GUI calls recorded in the last one. The stored values \"dil\" and
 * \"yazi\" link the parts: the first picks the language of the next scene, the second keeps the
 * player's name. They must be stored before the first frame.
 */
#include <gtest/gtest.h>

#include "menus/back_key_note.h"
#include "menus/back_to_home.h"
#include "menus/back_to_level_select.h"
#include "menus/entry_page_button.h"
#include "menus/menu_test.h"
#include "menus/name_entry.h"
#include "menus/phone_layout_switch.h"
#include "platform/prefs/prefs.h"

namespace {

using namespace platform;
using menus::EntryAction;

class EntryTest : public menus_test::MenuTest {
  protected:
    // The press point lies inside this rectangle: 150 is between 100 and 300, and 140 between 100
    // and 180.
    static constexpr Rect kButton{100, 100, 200, 80};
    static constexpr Vector2 kOnButton{150, 140};

    menus::girissayfasi& EntryButton(EntryAction kind) {
        ScreenTexture& button = Button("Button", kButton);
        auto& entry = Add<menus::girissayfasi>(button.gameObject());
        entry.tipoBotonn = kind;
        entry.kamyon = Make("Truck").ref();
        entry.menu = Make("Menu").ref();
        ScreenTexture& loading = Add<ScreenTexture>(Make("LoadingPicture"));
        // The loading picture starts hidden while the truck and the menu start shown, so a swap
        // shows up as a change in all three.
        loading.SetEnabled(false);
        entry.yuklen = loading.ref<ScreenTexture>();
        return entry;
    }
    // Plays a press by the input the platform listens to, up to the end of the frame's
    // updates, so that what the press changed in the scene can still be seen.
    void PressUntilUpdated(bool byTouch) {
        if (byTouch) {
            TouchBegin(kOnButton);
        } else {
            engine().input.mousePosition = kOnButton;
            // The button must count both as newly pressed and as held, as in the first frame of a
            // real click.
            engine().input.mouseDown[0] = engine().input.mouseHeld[0] = true;
        }
        // The frame is left after its updates. Run to its end, it would replace the scene and take
        // the truck, the menu and the loading picture with it.
        engine().BeginFrame(1.0f / 60);
        engine().StartPass();
        engine().FixedSteps();
        engine().UpdatePass();
    }
    // An empty string stands for no scene asked for, which lets the tables write a press without
    // effect as \"\".
    std::string Requested() { return engine().pendingScene().value_or(""); }
};

TEST_F(EntryTest, EntryPageButtonsByKindAndLanguage) {
    // The stored language matters to the ayar button alone in this table. It is compared exactly:
    // \"eng\" leads to the English page, while \"tr\", \"ENG\" and nothing stored lead to the
    // Turkish one. The two buttons that load behind a picture are oyna and ayar; market opens a
    // link and stays, and arka changes the scene without the swap.
    struct Case {
        EntryAction kind;
        const char* dil;  // nullptr: nothing stored
        std::string scene;
        std::string url;
        bool swapsForLoading;
    } cases[] = {
        {EntryAction::oyna, nullptr, "main_menu", "", true},
        {EntryAction::ayar, "eng", "dilseceng", "", true},
        {EntryAction::ayar, "tr", "dilsectr", "", true},
        {EntryAction::ayar, nullptr, "dilsectr", "", true},
        {EntryAction::ayar, "ENG", "dilsectr", "", true},
        {EntryAction::market, nullptr, "", "https://second.test/publisher/Test+Maker", false},
        {EntryAction::arka, "eng", "yaziyaz", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.kind)) + " " + (c.dil ? c.dil : "(none)"));
        SetUp();
        // Left unstored for a null entry, which tests the fallback for a missing key and not for
        // an empty value.
        if (c.dil) PlayerPrefs::SetString("dil", c.dil);
        EntryButton(c.kind);
        Frames(1);
        PressUntilUpdated(true);
        EXPECT_EQ(Requested(), c.scene);
        EXPECT_EQ(engine().application.openedUrls,
                  c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url});
        EXPECT_EQ(Object("Truck").activeSelf(), !c.swapsForLoading);
        EXPECT_EQ(Object("Menu").activeSelf(), !c.swapsForLoading);
        EXPECT_EQ(Object("LoadingPicture").GetComponent<ScreenTexture>()->enabled(),
                  c.swapsForLoading);
    }
}

TEST_F(EntryTest, EntryPageListensToClicksOnlyInTheWindowsEditor) {
    // The editor takes the mouse and ignores touches; the other platforms here do the reverse,
    // LinuxPlayer among them. That differs from the back buttons below, which take clicks on
    // LinuxPlayer.
    struct Case {
        RuntimePlatform platform;
        bool touchActs, clickActs;
    } cases[] = {
        {RuntimePlatform::WindowsEditor, false, true},
        {RuntimePlatform::Android, true, false},
        {RuntimePlatform::IPhonePlayer, true, false},
        {RuntimePlatform::LinuxPlayer, true, false},
    };
    for (const Case& c : cases) {
        for (bool byTouch : {true, false}) {
            // Each press gets a fresh engine, so a scene requested by the touch cannot be mistaken
            // for the work of the click.
            Restart(1280, 720, c.platform);
            EntryButton(EntryAction::arka);
            Frames(1);
            PressUntilUpdated(byTouch);
            EXPECT_EQ(Requested(), (byTouch ? c.touchActs : c.clickActs) ? "yaziyaz" : "")
                << EnumName(c.platform) << (byTouch ? " touch" : " click");
        }
    }
}

TEST_F(EntryTest, BackButtonsByPlatform) {
    // Android and iPhone listen to touches, the desktop platforms to the mouse, and the other kind
    // of press does nothing. The banner hider is switched on only when ikincimenu is touched on a
    // phone: on a desktop the same button goes home and leaves it off.
    struct Case {
        RuntimePlatform platform;
        bool byTouch;
        bool toHome;  // ikincimenu, else anamenuyadon
        std::string scene;
        bool bannerHidden;
    } cases[] = {
        {RuntimePlatform::Android, true, true, "anasayfa", true},
        {RuntimePlatform::IPhonePlayer, true, true, "anasayfa", true},
        {RuntimePlatform::Android, false, true, "", false},
        {RuntimePlatform::LinuxPlayer, false, true, "anasayfa", false},
        {RuntimePlatform::WindowsEditor, false, true, "anasayfa", false},
        {RuntimePlatform::LinuxPlayer, true, true, "", false},
        {RuntimePlatform::Android, true, false, "main_menu", false},
        {RuntimePlatform::Android, false, false, "", false},
        {RuntimePlatform::LinuxPlayer, false, false, "main_menu", false},
        {RuntimePlatform::LinuxPlayer, true, false, "", false},
    };
    for (const Case& c : cases) {
        Restart(1280, 720, c.platform);
        GameObject& button = Button("Back", kButton).gameObject();
        // Made in every case but handed to ikincimenu alone, so with anamenuyadon it has to stay
        // off.
        GameObject& banner = Make("BannerHider", false);
        if (c.toHome)
            Add<menus::ikincimenu>(button).banergizle = banner.ref();
        else
            Add<menus::anamenuyadon>(button);
        Frames(1);
        PressUntilUpdated(c.byTouch);
        SCOPED_TRACE(EnumName(c.platform) + (c.byTouch ? " touch" : " click"));
        EXPECT_EQ(Requested(), c.scene);
        EXPECT_EQ(banner.activeSelf(), c.bannerHidden);
    }
}

TEST_F(EntryTest, EveryTouchOnAButtonActs) {
    // PLAY and LANGUAGE hide the menu they sit in, as on the entry page.
    for (EntryAction kind : {EntryAction::market, EntryAction::oyna, EntryAction::ayar}) {
        SCOPED_TRACE(EnumName(kind));
        SetUp();
        menus::girissayfasi& entry = EntryButton(kind);
        // With the button inside the menu, the first touch switches off the button's own parent.
        // The second finger lands in the same frame and must still be served, which the two tap
        // sounds prove.
        engine().activeScene()->SetParent(entry.gameObject(), entry.menu.get());
        Frames(1);
        TouchBegin(kOnButton, 0);
        TouchBegin(kOnButton, 1);
        Frames(1);
        EXPECT_EQ(testing_support::SoundStarts(engine(), "tap"), 2);
        if (kind == EntryAction::market) EXPECT_EQ(engine().application.openedUrls.size(), 2u);
    }
}

TEST_F(EntryTest, LayoutChooserSplitsAt350Pixels) {
    // The limit belongs to the small layout: 350 still gets it, 351 is the first height with the
    // large one.
    for (int height : {350, 351, 240, 720}) {
        Restart(480, height);
        auto& chooser = Add<menus::telefonmenu>(Make("Layouts"));
        // Each layout starts in the opposite of its expected state, so the chooser has to switch
        // one on and the other off to pass.
        chooser.buyuk = Make("Large", height <= 350).ref();
        chooser.kucuk = Make("Small", height > 350).ref();
        Frames(1);
        EXPECT_EQ(Object("Large").activeSelf(), height > 350) << height;
        EXPECT_EQ(Object("Small").activeSelf(), height <= 350) << height;
    }
}

TEST_F(EntryTest, BackKeyOnlySetsTheFlag) {
    auto& flag = Add<menus::cikisyaziyaz>(Make("BackKey"));
    Frames(3);
    EXPECT_FALSE(flag.karar);
    // The key goes down and up in separate frames. The flag is read after the release, so it has
    // to stay set once the key is no longer held.
    sim().Play({{"key", {{"name", "Escape"}}}});
    Frames(1);
    sim().Play({{"key", {{"name", "Escape"}, {"down", false}}}});
    Frames(1);
    EXPECT_TRUE(flag.karar);
    EXPECT_EQ(Scene(), "menu");
}

class NameEntryTest : public EntryTest {
  protected:
    menus::yaziyaz& Form() {
        auto& form = Add<menus::yaziyaz>(Make("Form"));
        TextMesh& pano = Add<TextMesh>(Make("Pano"));
        // The text the sign keeps when no name, or an empty one, is stored.
        pano.text = "Oyuncu";
        form.pano = pano.ref<TextMesh>();
        return form;
    }
    std::string Pano() { return Object("Pano").GetComponent<TextMesh>()->text; }
    // An empty form, its field focused and `text` typed into it.
    void TypeInEmptyForm(const std::string& text) {
        // The login is cleared before the first frame. This holds because no name is stored: a
        // stored one would be put into the field when the form opens.
        Form().login = "";
        Frames(1);
        // The field is found by its control name, so the form is drawn once before the focus is
        // asked for, and drawn again with the focus before any text is typed.
        GUI::FocusControl("user");
        Frames(2);
        sim().Play({{"type_text", text}});
        Frames(1);
    }
    std::string Counter() {
        // The counter is the first label drawn in the last frame; a form without one gives a text
        // that no expected counter equals.
        for (const GuiCall& call : Calls())
            if (call.kind == GuiCallKind::Label) return call.text;
        return "(no label)";
    }
};

TEST_F(NameEntryTest, FormLayoutOnA1280By720Screen) {
    Form();
    Frames(1);
    const std::vector<GuiCall>& calls = Calls();
    // The calls come in drawing order: box, field, counter, button. The count is asserted first
    // because the loop indexes the expected entries by it.
    ASSERT_EQ(calls.size(), 4u);
    struct Expected {
        GuiCallKind kind;
        Rect rect;
        std::string text;
    } expected[] = {
        {GuiCallKind::Box, {128, 216, 426.67f, 240}, ""},
        {GuiCallKind::TextField, {165.93f, 240, 365.71f, 45}, "Baba Yorgun"},
        {GuiCallKind::Label, {165.93f, 300, 365.71f, 40}, "11/13"},
        {GuiCallKind::Button, {165.93f, 342.86f, 365.71f, 40}, "KAYDET"},
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
        EXPECT_EQ(calls[i].text, expected[i].text) << i;
        EXPECT_NEAR(calls[i].rect.x, expected[i].rect.x, 0.01) << i;
        EXPECT_NEAR(calls[i].rect.y, expected[i].rect.y, 0.01) << i;
        EXPECT_NEAR(calls[i].rect.width, expected[i].rect.width, 0.01) << i;
        EXPECT_NEAR(calls[i].rect.height, expected[i].rect.height, 0.01) << i;
    }
    EXPECT_EQ(calls[1].name, "user");
}

// The texts fill most of their rows and stay readable on a phone's screen at its full density,
// where the rows grow with the screen, and on a low one, where the rows shrink to stay apart.
TEST_F(NameEntryTest, TextsAreSizedToTheirRowsOnEveryScreen) {
    // Both the smallest and the largest screen are needed: a fixed font size could suit one of
    // them but not both.
    for (auto [w, h] : {std::pair{1280, 720}, {800, 480}, {2401, 1081}, {2732, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SetUp();
        engine().screen.width = w;
        engine().screen.height = h;
        Form();
        Frames(1);
        const std::vector<GuiCall>& calls = Calls();
        ASSERT_EQ(calls.size(), 4u);
        // Starts at 1 because the box has no text. On 1280 by 720 the counter's row is 40 high, so
        // its font must lie between 24 and 40; the other lower limit, 0.03 * 720 = 21.6, is
        // already met there.
        for (std::size_t i = 1; i < calls.size(); ++i) {
            EXPECT_GE(calls[i].fontSize, 0.03 * h) << i;
            EXPECT_GE(calls[i].fontSize, 0.6 * calls[i].rect.height) << i;
            EXPECT_LE(calls[i].fontSize, calls[i].rect.height) << i;
        }
        EXPECT_LT(calls[1].rect.y + calls[1].rect.height, calls[2].rect.y) << "rows apart";
        EXPECT_LT(calls[2].rect.y + calls[2].rect.height, calls[3].rect.y) << "rows apart";
    }
}

TEST_F(NameEntryTest, EnterInTheFieldSaves) {
    TypeInEmptyForm("Kaptan");
    // Return in the focused field takes the same way as the button: the name is stored and the
    // page for the language opens, the Turkish one here as none is stored.
    sim().Play({{"key", {{"name", "Return"}}}});
    Frames(1);
    EXPECT_EQ(engine().prefs->GetString("yazi"), "Kaptan");
    EXPECT_EQ(Scene(), "girissayfasitr");
}

TEST_F(NameEntryTest, NamesOfAtMost13UnitsAreSaved) {
    // Length is counted in UTF-16 units, neither bytes nor visible characters. A truck takes two:
    // six of them and \"a\" make 13 and pass, while six and \"ab\" make 14 and are refused. An
    // empty name is accepted. The warning joins the counter as soon as the limit is passed, before
    // anything is pressed.
    struct Case {
        std::string name;
        const char* dil;
        std::string counter;
        std::string scene;  // "": refused
    } cases[] = {
        {"Thirteen char", nullptr, "13/13", "girissayfasitr"},
        {"Thirteen char", "eng", "13/13", "girissayfasieng"},
        {"Fourteen chars", "eng", "14/13  En fazla 13 Karekter !", ""},
        {"", nullptr, "0/13", "girissayfasitr"},
        {"Çağrı Öztürk!", "tr", "13/13", "girissayfasitr"},  // 13 letters in 19 bytes
        {"\U0001F69A\U0001F69A\U0001F69A\U0001F69A\U0001F69A\U0001F69Aab", nullptr,
         "14/13  En fazla 13 Karekter !", ""},  // six trucks count as twelve units
        {"\U0001F69A\U0001F69A\U0001F69A\U0001F69A\U0001F69A\U0001F69Aa", nullptr, "13/13",
         "girissayfasitr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.dil) PlayerPrefs::SetString("dil", c.dil);
        Form().login = c.name;
        Frames(1);
        EXPECT_EQ(Counter(), c.counter);
        sim().Play({{"gui_press", "KAYDET"}});
        // A refusal is logged and changes nothing else: the scene stays, no key is stored and the
        // sign keeps its text.
        EXPECT_EQ(engine().log.Contains("en fazla 14 karekter"), c.scene.empty());
        if (c.scene.empty()) {
            EXPECT_EQ(Scene(), "menu");
            EXPECT_FALSE(engine().prefs->HasKey("yazi"));
            EXPECT_EQ(Pano(), "Oyuncu");
        } else {
            EXPECT_EQ(Scene(), c.scene);
            EXPECT_EQ(engine().prefs->GetString("yazi"), c.name);
        }
    }
}

TEST_F(NameEntryTest, PanoShowsTheSavedNameBeforeTheSceneChanges) {
    engine().content.scenes.reset();  // the entry page cannot open, so the form stays
    // A successful save normally replaces the scene and the sign with it, so the sign's new text
    // can be read only while the form stays.
    Form().login = "Kamyoncu";
    Frames(1);
    sim().Play({{"gui_press", "KAYDET"}});
    EXPECT_EQ(Pano(), "Kamyoncu");
    EXPECT_EQ(engine().prefs->GetString("yazi"), "Kamyoncu");
}

TEST_F(NameEntryTest, StoredNameIsShownWhenTheFormOpens) {
    // An empty stored name counts as none: the field and the sign both keep their defaults.
    struct Case {
        std::string stored;
        std::string login, pano;
    } cases[] = {
        {"Kaptan", "Kaptan", "Kaptan"},
        {"", "Baba Yorgun", "Oyuncu"},
    };
    for (const Case& c : cases) {
        SetUp();
        PlayerPrefs::SetString("yazi", c.stored);
        auto& form = Form();
        Frames(1);
        EXPECT_EQ(form.login, c.login);
        EXPECT_EQ(Pano(), c.pano);
        // The second call is the text field, so the name is also checked as drawn and not just as
        // held by the form.
        EXPECT_EQ(Calls()[1].text, c.login);
    }
}

TEST_F(NameEntryTest, TypedEmojiCountsTwoUnitsAndIsRefused) {
    // Twelve letters and spaces plus a truck of two units make 14, so typed text is measured in
    // the same way as a login set directly.
    TypeInEmptyForm("Twelve lette\U0001F69A");
    EXPECT_EQ(Counter(), "14/13  En fazla 13 Karekter !");
    sim().Play({{"gui_press", "KAYDET"}});
    EXPECT_FALSE(engine().prefs->HasKey("yazi"));
}

}  // namespace
