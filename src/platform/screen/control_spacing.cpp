#include "platform/screen/control_spacing.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/screen/screen_elements.h"

namespace platform {

namespace {

constexpr float kSliver = 1;         // pixels of overlap that rounding may leave
constexpr float kCoverShare = 0.5f;  // of the safe area: a control this large is a cover

float Right(const Rect& r) {
    return r.x + r.width;
}
float Top(const Rect& r) {
    return r.y + r.height;
}

bool Within(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - kSliver && inner.y >= outer.y - kSliver &&
           Right(inner) <= Right(outer) + kSliver && Top(inner) <= Top(outer) + kSliver;
}

bool Clear(const Rect& r, const std::vector<Rect>& others) {
    return std::none_of(others.begin(), others.end(),
                        [&](const Rect& o) { return Overlapping(r, o); });
}

// The places worth trying along one axis: where the control is, flush with either side of
// every other control, and flush with either edge of the bounds.
std::vector<float> Candidates(float at, float size, float low, float high,
                              const std::vector<Rect>& others, bool horizontal) {
    std::vector<float> out{at, low, high - size};
    for (const Rect& o : others) {
        const float start = horizontal ? o.x : o.y;
        const float end = horizontal ? Right(o) : Top(o);
        out.push_back(start - size);
        out.push_back(end);
    }
    return out;
}

}  // namespace

bool Overlapping(const Rect& a, const Rect& b) {
    const float w = std::min(Right(a), Right(b)) - std::max(a.x, b.x);
    const float h = std::min(Top(a), Top(b)) - std::max(a.y, b.y);
    return w > kSliver && h > kSliver;
}

std::optional<Rect> NearestClearPlace(const Rect& moving, const std::vector<Rect>& others,
                                      const Rect& bounds) {
    const auto xs = Candidates(moving.x, moving.width, bounds.x, Right(bounds), others, true);
    const auto ys = Candidates(moving.y, moving.height, bounds.y, Top(bounds), others, false);
    std::optional<Rect> best;
    float bestDistance = 0;
    for (float x : xs)
        for (float y : ys) {
            const Rect place{x, y, moving.width, moving.height};
            if (!Within(place, bounds) || !Clear(place, others)) continue;
            const float distance = std::hypot(x - moving.x, y - moving.y);
            if (!best || distance < bestDistance) {
                best = place;
                bestDistance = distance;
            }
        }
    return best;
}

std::vector<Rect> SpacedApart(std::vector<Rect> controls, const std::vector<Rect>& fixed,
                              const Rect& bounds) {
    auto othersThan = [&](std::size_t i) {
        std::vector<Rect> others = fixed;
        for (std::size_t j = 0; j < controls.size(); ++j)
            if (j != i) others.push_back(controls[j]);
        return others;
    };
    auto misplaced = [&](std::size_t i) {
        return !Within(controls[i], bounds) || !Clear(controls[i], othersThan(i));
    };
    // First each control comes whole into the bounds by the shortest way, where it fits.
    for (Rect& r : controls) {
        if (r.width <= bounds.width) r.x = std::clamp(r.x, bounds.x, Right(bounds) - r.width);
        if (r.height <= bounds.height) r.y = std::clamp(r.y, bounds.y, Top(bounds) - r.height);
    }
    // Each move clears one control of every other, so as many rounds as controls suffice.
    for (std::size_t round = 0; round < controls.size(); ++round) {
        std::size_t i = 0;
        while (i < controls.size() && !misplaced(i)) ++i;
        if (i == controls.size()) break;
        // Of the control and the first one it overlaps, the one with the shorter way moves.
        std::vector<std::size_t> movers{i};
        for (std::size_t j = 0; j < controls.size(); ++j)
            if (j != i && Overlapping(controls[i], controls[j])) {
                movers.push_back(j);
                break;
            }
        std::optional<std::pair<std::size_t, Rect>> move;
        float shortest = 0;
        for (std::size_t m : movers) {
            const auto place = NearestClearPlace(controls[m], othersThan(m), bounds);
            if (!place) continue;
            const float way = std::hypot(place->x - controls[m].x, place->y - controls[m].y);
            if (!move || way < shortest) {
                move = {{m, *place}};
                shortest = way;
            }
        }
        if (!move) break;
        controls[move->first] = move->second;
    }
    return controls;
}

void ControlSpacing::Render() {
    Scene* scene = engine_.activeScene();
    if (!scene) return;
    if (listedChanges_ != scene->changes()) {
        listedChanges_ = scene->changes();
        textures_.clear();
        for (Component* c : scene->ComponentsInOrder())
            if (auto* t = dynamic_cast<ScreenTexture*>(c)) textures_.push_back(t);
    }
    const Rect safe = engine_.screen.SafeArea();
    // Spaced afresh each frame from the places the layout formulas give, so a control that hides or
    // a new screen size lets the others go back. A control that covers most of the screen (a
    // picture over a menu) stands over the others on purpose: it stays, and they stay under it.
    std::vector<ScreenTexture*> textures;
    std::vector<Rect> rects;
    for (ScreenTexture* t : textures_) {
        t->spacing = {0, 0};
        const Rect r = t->DrawnRect();
        if (!t->blocksTouches || !t->Shown() ||
            r.width * r.height > kCoverShare * safe.width * safe.height)
            continue;
        textures.push_back(t);
        rects.push_back(r);
    }
    std::vector<Rect> fixed = fixed_ ? fixed_() : std::vector<Rect>{};
    if (rects != last_.rects || fixed != last_.fixed || safe != last_.bounds) {
        last_.spaced = SpacedApart(rects, fixed, safe);
        last_.rects = std::move(rects);
        last_.fixed = std::move(fixed);
        last_.bounds = safe;
    }
    for (std::size_t i = 0; i < textures.size(); ++i)
        textures[i]->spacing = {last_.spaced[i].x - last_.rects[i].x,
                                last_.spaced[i].y - last_.rects[i].y};
}

}  // namespace platform
