/*
 * Opens an SDL window together with its OpenGL context and releases both in the destructor. A
 * constructor that throws gets no destructor call, so each failing step there first undoes the
 * earlier ones by hand and then reports through Fail.
 */
#include "platform/host/desktop_window.h"

#include <stdexcept>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace platform {

namespace {
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}
}  // namespace

DesktopWindow::DesktopWindow(const WindowOptions& options) {
    // Touches stay touches: no mouse events made up from fingers, and no fingers from the mouse
    // (the host turns the mouse into a finger itself where the game expects one).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        Fail("SDL could not start its video");
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail("The window could not be opened");
    }
    context_ = SDL_GL_CreateContext(window_);
    // epoxy_gl_version needs a current context, which SDL_GL_CreateContext has just provided; the
    // null test must come first. It returns major * 10 + minor, so 33 means 3.3.
    if (!context_ || epoxy_gl_version() < 33) {
        std::string why = context_ ? "OpenGL 3.3 is not available" : "No OpenGL 3.3 core context";
        if (context_) SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        Fail(why);
    }
    // The swap interval belongs to the current context, so this has to follow its creation.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
}

DesktopWindow::~DesktopWindow() {
    // The context goes before the window it draws to, and the video subsystem last.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int DesktopWindow::width() const {
    int w = 0, h = 0;
    // On high-density displays this can be larger than the size asked for in WindowOptions.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int DesktopWindow::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void DesktopWindow::Present() {
    SDL_GL_SwapWindow(window_);
}

void DesktopWindow::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

}  // namespace platform
