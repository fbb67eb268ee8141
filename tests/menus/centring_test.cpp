/*
 * Runs the menu scripts that place things on the screen a frame or a fraction of a second at a
 * time, and compares what they leave behind. The network panel is taken in two parts: a scripted
 * reply decides whether the panel appears or the offline home loads, and later the rectangles of
 * its picture and buttons are measured. Replies and settings have to be in place before the first
 * frame of the panel runs. Tests with several cases build the fixture anew for each, because
 * objects are looked up by name.
 */
#include <gtest/gtest.h>

#include "menus/corner_label.h"
#include "menus/menu_test.h"
#include "menus/net_panel.h"
#include "menus/text_scaler.h"
#include "menus/top_bar.h"
#include "platform/http/http_scripted.h"

namespace {

using namespace platform;
using menus::panel::ortala;
using menus_test::ExpectRect;

class CentringTest : public menus_test::MenuTest {
  protected:
    static constexpr const char* kPage = "http://127.0.0.1/";
    // The network check asks `kPage`, which answers `reply`.
    ScriptedHttp& CheckAnswers(ScriptedReply reply) {
        // The scripted network has to be installed and told its answer before the panel's first
        // frame, since after that frame the check is already waiting.
        ScriptedHttp& net = UseScriptedHttp(engine());
        net.Answer(kPage, std::move(reply));
        SetSetting("probeUrl", kPage);
        return net;
    }
    // The network panel as a scene would hold it: hidden until the check succeeds.
    ortala& Panel(Rect picture = {100, 100, 100, 100}, float buttonWidth = 200) {
        Button("Picture", picture).gameObject().SetActive(false);
        Button("Download", {0, 100, buttonWidth, 60}).gameObject().SetActive(false);
        Button("Close", {0, 100, buttonWidth, 60}).gameObject().SetActive(false);
        ScreenText& title = Add<ScreenText>(Make("Title"));
        // The title starts off while the loading text is left on: that is the state in which the
        // panel waits, and a successful check swaps the two.
        title.SetEnabled(false);
        ScreenText& loading = Add<ScreenText>(Make("Loading"));
        ortala& panel = Add<ortala>(Make("Network"));
        panel.resim = Object("Picture").ref();
        panel.indir = Object("Download").ref();
        panel.kapat = Object("Close").ref();
        panel.baslik = title.ref<ScreenText>();
        panel.loading = loading.ref<ScreenText>();
        return panel;
    }
    bool Loading() { return Object("Loading").GetComponent<ScreenText>()->enabled(); }
    Rect Inset(const std::string& path) {
        return Object(path).GetComponent<ScreenTexture>()->pixelInset;
    }
    bool PanelShown() {
        // All four pieces must be on for true, so a false result says that at least one is off,
        // not that the whole panel is hidden.
        return Object("Picture").activeSelf() && Object("Download").activeSelf() &&
               Object("Close").activeSelf() &&
               Object("Title").GetComponent<ScreenText>()->enabled();
    }
};

TEST_F(CentringTest, AnsweringPageShowsThePanel) {
    // A 204 without a page and a redirect count as an answer just as a page does. The last reply
    // takes 0.4 s, which the 0.45 s waited below outlast.
    const ScriptedReply answers[] = {ScriptedReply::Ok("<html>"), ScriptedReply::Status(204),
                                     ScriptedReply::Redirect("/home"),
                                     ScriptedReply::Ok("<html>").AfterSeconds(0.4)};
    for (const ScriptedReply& answer : answers) {
        SCOPED_TRACE(answer.status);
        SetUp();
        ScriptedHttp& net = CheckAnswers(answer);
        // The redirect leads here, so this address needs an answer of its own. It adds a second
        // request in that case, which is why the address is checked on the first request.
        net.Answer("http://127.0.0.1/home", ScriptedReply::Ok("<html>"));
        Panel();
        Frames(1);
        EXPECT_FALSE(PanelShown()) << "the frames go on while the check waits";
        EXPECT_TRUE(Loading());
        Seconds(0.45);
        EXPECT_TRUE(PanelShown());
        EXPECT_FALSE(Loading());
        EXPECT_NE(Scene(), "anasayfaa");
        EXPECT_EQ(net.requests().front().url, kPage);
    }
}

TEST_F(CentringTest, WithoutAnAnswerTheOfflineHomeLoads) {
    // A server that replies with 500 or 404 is treated like one that cannot be reached: the status
    // decides, not the mere fact of a reply.
    const std::pair<const char*, ScriptedReply> answers[] = {
        {"500", ScriptedReply::Status(500)},
        {"404", ScriptedReply::Status(404)},
        {"refused", ScriptedReply::Refused()},
        {"failed lookup", ScriptedReply::LookupFails()},
    };
    for (const auto& [what, answer] : answers) {
        SCOPED_TRACE(what);
        SetUp();
        CheckAnswers(answer);
        Panel();
        // Even a refused connection leaves the check waiting at the end of the first frame; the
        // scene changes in the second.
        Frames(1);
        EXPECT_FALSE(PanelShown());
        EXPECT_TRUE(Loading()) << "the loading text stays while the check waits";
        Frames(1);
        EXPECT_EQ(Scene(), "anasayfaa");
    }
}

TEST_F(CentringTest, PageThatNeverAnswersCountsAsOfflineAfterTheTimeOut) {
    const std::pair<const char*, ScriptedReply> answers[] = {
        {"silent", ScriptedReply::Silent()},
        {"slower than the time-out", ScriptedReply::Ok("<html>").AfterSeconds(0.6)},
    };
    for (const auto& [what, answer] : answers) {
        SCOPED_TRACE(what);
        SetUp();
        ScriptedHttp& net = CheckAnswers(answer);
        // The steps fall on both sides of this limit: 0.45 s is still inside it, 0.55 s is past
        // it, and the slow reply due at 0.6 s comes too late to count.
        SetSetting("probeTimeoutSeconds", 0.5);
        Panel();
        Seconds(0.45);
        EXPECT_NE(Scene(), "anasayfaa") << "still waiting within the time-out";
        Seconds(0.1);
        EXPECT_EQ(Scene(), "anasayfaa");
        // A single request shows that the check is not tried again after it gives up; the
        // assertion also guards the index below.
        ASSERT_EQ(net.requests().size(), 1u);
        EXPECT_EQ(net.requests()[0].timeoutMs, 500) << "the check gives up at its time-out";
    }
}

TEST_F(CentringTest, PanelIsCentredOnLastFramesSize) {
    // The position comes from the size the picture had before the frame, and the new size is set
    // in that same frame. At width 1280 the first x is 640 - 100 / 2 = 590, and the next is 640 -
    // 914.29 / 2 = 182.86. Half the screen is taken in whole pixels: at 1281 it is 640, so x is
    // 640 - 457.5 = 182.5 and not 183. The two 200 wide buttons keep 10 pixels from the middle:
    // 640 - 10 - 200 = 430 and 640 + 10 = 650.
    struct Case {
        int width, height;
        Rect first, second;
        float downloadX, closeX;
    } cases[] = {
        {1280, 720, {590, 320, 914.29f, 450}, {182.86f, 145, 914.29f, 450}, 430, 650},
        {1281, 720, {590, 320, 915.0f, 450}, {182.5f, 145, 915.0f, 450}, 430, 650},
    };
    for (const Case& c : cases) {
        Restart(c.width, c.height);
        CheckAnswers(ScriptedReply::Ok());
        Panel();
        Frames(1);
        ExpectRect(Inset("Picture"), c.first);
        Frames(1);
        ExpectRect(Inset("Picture"), c.second);
        EXPECT_FLOAT_EQ(Inset("Download").x, c.downloadX);
        EXPECT_FLOAT_EQ(Inset("Close").x, c.closeX);
        EXPECT_FLOAT_EQ(Inset("Download").y, 100) << "only the buttons' x is set";
    }
}

TEST_F(CentringTest, BarSettlesCentredNearTheTop) {
    ScreenTexture& bar = Button("Bar", {0, 0, 100, 20});
    Add<menus::bar::ORTALA>(Make("Placer")).texture = bar.ref<ScreenTexture>();
    Frames(1);
    // The bar also lags a frame behind its size: x is 640 - 100 / 2 = 590 by the old width, then
    // 640 - 310 / 2 = 485 by the new one. Its y is 650 both times, so it does not depend on the
    // bar's height.
    ExpectRect(bar.pixelInset, {590, 650, 310, 50});
    Frames(1);
    ExpectRect(bar.pixelInset, {485, 650, 310, 50});
}

TEST_F(CentringTest, TextScalerFitsTheFontToTheWidth) {
    struct Case {
        int width;
        int fontSize;
    } cases[] = {{800, 22}, {1280, 35}, {720, 19}, {480, 13}, {1920, 52}};
    for (const Case& c : cases) {
        Restart(c.width, 600);
        // The font follows the screen's width for both objects, but the one named ResultLabel is
        // also moved. The second object shows that another name keeps its place.
        for (const char* name : {"ResultLabel", "Other"}) {
            GameObject& o = Make(name);
            o.transform().localPosition = {0.1f, 0.2f, 0};
            Add<ScreenText>(o);
            Add<menus::textscale::yazicozunurluk>(o);
        }
        Frames(1);
        EXPECT_EQ(Object("ResultLabel").GetComponent<ScreenText>()->fontSize, c.fontSize)
            << c.width;
        EXPECT_EQ(Object("Other").GetComponent<ScreenText>()->fontSize, c.fontSize) << c.width;
        Vector3 moved = Object("ResultLabel").transform().position();
        EXPECT_FLOAT_EQ(moved.x, 0.5f);
        EXPECT_NEAR(moved.y, 0.72993f, 1e-5);
        EXPECT_EQ(Object("Other").transform().position(), Vector3(0.1f, 0.2f, 0));
    }
}

TEST_F(CentringTest, CornerLabelKeepsTheSizeTheSceneStartedWith) {
    Add<menus::cornerlabel::yazicozunurluk>(Make("Corner"));
    Frames(1);
    // The label was placed for 1280 by 720, at 1280 - 110 = 1170 and 720 - 30 = 690. Narrowing the
    // screen after the first frame must not move it.
    engine().screen.width = 800;
    Frames(1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, GuiCallKind::Label);
    EXPECT_EQ(Calls()[0].text, "Hello World!");
    ExpectRect(Calls()[0].rect, {1170, 690, 100, 20});
}

}  // namespace
