#pragma once
// Pictures decoded away from the frame. A downloaded picture of many megapixels takes a decoder
// a good part of a second, which the main thread must not spend: one worker thread, started with
// the first picture, decodes them in turn, and the main thread takes each result once it is
// ready. A build without threads (the browser's, built without pthreads) hands each picture to
// the browser's own decoder, which decodes and shrinks it away from the page's main thread and
// answers between frames (Poll takes its answers); where there is none (the simulator under
// Node) it decodes the picture as it is handed over, within the same bounds.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ROADHAULER_BROWSER_PICTURES 1
#endif
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/resources/resources.h"

namespace platform {

class ImageDecoder {
  public:
#ifdef ROADHAULER_BROWSER_PICTURES
    static constexpr bool kThreaded = false;
#else
    static constexpr bool kThreaded = true;
#endif

    // One picture. Its fields but `ready` belong to the worker until `ready` is true, and to
    // the caller from then on.
    struct Job {
        std::string name;
        std::string bytes;
        PictureBounds bounds;
        std::optional<Image> image;
        std::string reason;  // why there is no image
        std::string shrunk;  // how the image was shrunk to its bounds, if it was
        std::atomic<bool> ready{false};
    };

    ImageDecoder() = default;
    // A picture still waiting ends without an image; the one being decoded is finished first.
    ~ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    std::shared_ptr<Job> Submit(std::string name, std::string bytes, PictureBounds bounds);
    // Takes the pictures the browser has decoded since the last call; nothing where the worker
    // decodes them.
    void Poll();
    // Waits until every picture handed over is ready (a script's frame, which waits for the
    // network too). Not while held. The browser's decodes cannot be waited for; there is no
    // script's frame in the page.
    void WaitIdle();
    // While held the worker starts no picture: tests see the frames go on meanwhile.
    void Hold(bool held);

  private:
    void Work();
#ifdef ROADHAULER_BROWSER_PICTURES
    bool StartInBrowser(const std::shared_ptr<Job>& job);
    std::deque<std::pair<int, std::shared_ptr<Job>>> inBrowser_;
#endif

    std::mutex mutex_;
    std::condition_variable wake_;  // a job, a release or the end, for the worker
    std::condition_variable idle_;  // a job done, for WaitIdle
    std::deque<std::shared_ptr<Job>> queue_;
    bool busy_ = false;
    bool held_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace platform
