#pragma once
// The promotion feed: a picture of another game and its store link, fetched from the
// promotion endpoint, covering the menu until the player touches or closes it, once a run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/http/http.h"

namespace platform {
struct Image;
}

namespace ads {

class debe : public platform::Component {
  public:
    platform::Ref<platform::GameObject> elemanlar;
    const platform::Image* btnTexture = nullptr;
    std::string marketlink;
    std::string url;
    std::int32_t ciz = 0;
    std::int32_t cizbutton = 0;

    // 1 while the feed may show in this run, 2 once the player has touched or closed it.
    static std::int32_t goster;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    // Fetches the reply, then its picture.
    platform::Routine FeedRoutine();

    // The reply's first two comma-separated fields, as they stand but for the reply's trailing
    // line break; none for a reply without a comma.
    struct Reply {
        std::string marketlink;
        std::string url;
    };
    static std::optional<Reply> SplitReply(std::string_view text);

  private:
    // Puts the menu back and takes the feed away; `hidePicture` disables the own texture too.
    void Dismiss(bool hidePicture);
    platform::HttpRequest picture_;  // holds the downloaded image for as long as it is shown

  public:
    static void Describe(platform::ClassBuilder<debe>& c);
};

}  // namespace ads
