// SDL's events as the game's input: the mouse as one finger on a phone, keys, axes.
#include "platform/host/desktop_input.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

namespace {

using namespace platform;

// Feeds hand-built SDL events to DesktopInput and checks the InputState that the game would see in
// each frame. Small builders make one event each, and Play runs lists of them as consecutive
// frames, keeping a copy of the state for each. The flag given to DesktopInput decides whether the
// left mouse button also acts as a finger. One screen size serves throughout, so the expected
// positions involve no scaling.
constexpr Vector2 kScreen{1280, 720};

SDL_Event Button(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y, int dx, int dy, bool leftHeld) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    // Motion events carry the held buttons as a bit mask, unlike button events, which carry a
    // button number.
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    return e;
}

SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y from the top, not as
// pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Plays frames of events; returns the input as the game saw it in each frame.
std::vector<InputState> Play(DesktopInput& input,
                             const std::vector<std::vector<SDL_Event>>& frames) {
    InputState in;
    std::vector<InputState> seen;
    for (auto& events : frames) {
        input.BeginFrame(in);
        for (auto& e : events) input.Handle(e, in, kScreen, kScreen);
        // Copied before Advance moves the state on to the next frame; afterwards, marks that last
        // a single frame, such as a key's press, would be lost.
        seen.push_back(in);
        in.Advance();
    }
    return seen;
}

TEST(DesktopInput, MouseIsOneFingerOnAPhone) {
    DesktopInput input(true);
    auto seen = Play(input, {{Button(true, 100, 20)},
                             {Motion(110, 30, 10, 10, true)},
                             {},
                             {Button(false, 110, 30)},
                             {}});
    ASSERT_EQ(seen[0].touches.size(), 1u);
    EXPECT_EQ(seen[0].touches[0].phase, TouchPhase::Began);
    // The mouse names a pixel row, so the flip subtracts one: 720 - 1 - 20 = 699.
    EXPECT_EQ(seen[0].touches[0].position, (Vector2{100, 699})) << "y from the bottom";
    EXPECT_EQ(seen[1].touches[0].phase, TouchPhase::Moved);
    // Moving down by 10 in SDL's coordinates is -10 in the game's, where y grows upwards.
    EXPECT_EQ(seen[1].touches[0].deltaPosition, (Vector2{10, -10}));
    // No event arrives in this frame, yet the held finger is still listed.
    EXPECT_EQ(seen[2].touches[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(seen[3].touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(seen[4].touches.empty());
    EXPECT_TRUE(seen[0].mouseDown[0]) << "the mouse itself still reports";
}

TEST(DesktopInput, AClickWithinOneFrameBeginsThenEnds) {
    DesktopInput input(true);
    // Both events fall in the first frame, but a touch has one phase per frame. The release is
    // therefore held back and shows as Ended in the second frame, although nothing arrives then.
    auto seen = Play(input, {{Button(true, 5, 5), Button(false, 5, 5)}, {}, {}});
    ASSERT_EQ(seen[0].touches.size(), 1u);
    EXPECT_EQ(seen[0].touches[0].phase, TouchPhase::Began);
    ASSERT_EQ(seen[1].touches.size(), 1u);
    EXPECT_EQ(seen[1].touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(seen[2].touches.empty());
}

TEST(DesktopInput, OnTheDesktopTheMouseMakesNoTouches) {
    DesktopInput input(false);
    auto seen = Play(
        input, {{Button(true, 5, 5, SDL_BUTTON_RIGHT), Button(true, 5, 5)}, {Button(false, 5, 5)}});
    EXPECT_TRUE(seen[0].touches.empty());
    EXPECT_TRUE(seen[0].mouseDown[0]);
    // SDL numbers the right button 3 and the left 1, so button numbers need a mapping and not a
    // plain subtraction.
    EXPECT_TRUE(seen[0].mouseDown[1]) << "right is button 1";
    EXPECT_FALSE(seen[1].mouseHeld[0]);
    // Only the left button was released in the second frame, so the right one stays held.
    EXPECT_TRUE(seen[1].mouseHeld[1]);
}

TEST(DesktopInput, FingersGetTheLowestFreeIds) {
    DesktopInput input(false);
    auto seen =
        Play(input, {{Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 91, 0, 0)},
                     {Finger(SDL_FINGERUP, 77, 0.5f, 0.25f)},
                     {Finger(SDL_FINGERDOWN, 12, 1, 1)}});
    ASSERT_EQ(seen[0].touches.size(), 2u);
    EXPECT_EQ(seen[0].touches[0].fingerId, 0);
    // Fractions become pixels without the mouse's one-pixel step: 0.5 x 1280 = 640 and 720 - 0.25
    // x 720 = 540.
    EXPECT_EQ(seen[0].touches[0].position, (Vector2{640, 540}));
    EXPECT_EQ(seen[0].touches[1].fingerId, 1);
    EXPECT_EQ(seen[1].touches[0].phase, TouchPhase::Ended);
    ASSERT_EQ(seen[2].touches.size(), 2u);
    // A touch's place in the list is not its id: the finger still down comes first with id 1, and
    // the new one follows with the freed id 0.
    EXPECT_EQ(seen[2].touches[1].fingerId, 0) << "the lifted finger's id is free again";
}

TEST(DesktopInput, KeysAxesAndText) {
    DesktopInput input(true);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 2;
    auto seen = Play(input, {{Key(true, SDLK_s), Motion(0, 0, 20, -10, false), wheel},
                             {Key(true, SDLK_s, true), Key(true, SDLK_AC_BACK)},
                             {Key(false, SDLK_s), Key(true, SDLK_BACKSPACE)}});
    EXPECT_TRUE(seen[0].keyDown[int(KeyCode::S)]);
    // Mouse movement is scaled by a tenth: 20 pixels right gives 2, and 10 pixels up, which SDL
    // reports as -10, gives 1. The wheel uses the same factor, so 2 notches give 0.2.
    EXPECT_FLOAT_EQ(seen[0].mouseDelta.x, 2);
    EXPECT_FLOAT_EQ(seen[0].mouseDelta.y, 1) << "up is positive";
    EXPECT_FLOAT_EQ(seen[0].scrollWheel, 0.2f);
    EXPECT_FALSE(seen[1].keyDown[int(KeyCode::S)]) << "a key repeat is not a new press";
    EXPECT_TRUE(seen[1].keyHeld[int(KeyCode::S)]);
    EXPECT_TRUE(seen[1].keyDown[int(KeyCode::Escape)]) << "the back key";
    EXPECT_FALSE(seen[2].keyHeld[int(KeyCode::S)]);
    // Backspace reaches text fields as a character in the typed text; the S key adds none, since
    // key events alone carry no text.
    EXPECT_EQ(seen[2].typedText, "\b");
}

}  // namespace
