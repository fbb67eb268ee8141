#include "platform/resources/image_decoder.h"

#ifdef ROADHAULER_BROWSER_PICTURES
#include <emscripten/emscripten.h>

#include <cstdlib>
#endif

namespace platform {

namespace {

constexpr const char* kStopped = "the game stopped before the picture was decoded";

#ifdef ROADHAULER_BROWSER_PICTURES
// clang-format off
// Hands `size` bytes of a picture to the browser's decoder, to come back as `width` x `height`
// pixels (shrunk to them by the decoder where `shrink`), and returns the decode's number; 0 where
// the browser has no such decoder (Node). The pixels are read back through a canvas of the
// page's own, off screen; its 2D context keeps colours premultiplied by alpha, which rounds the
// colour of a nearly transparent pixel more coarsely than the desktop's decoder does.
EM_JS(int, BrowserDecodeStart, (const unsigned char* bytes, int size, int width, int height,
                                int shrink), {
    if (typeof createImageBitmap !== "function" || typeof OffscreenCanvas !== "function") return 0;
    const jobs = Module.roadhaulerPictures || (Module.roadhaulerPictures = new Map());
    const id = Module.roadhaulerNextPicture = (Module.roadhaulerNextPicture || 0) + 1;
    const job = { done: false, error: "", pixels: null };
    jobs.set(id, job);
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)]);
    const stats = globalThis.roadhauler || (globalThis.roadhauler = {});
    const framesBefore = stats.frames || 0;
    const startMs = performance.now();
    (async () => {
        let bitmap = null;
        try {
            const options = { premultiplyAlpha: "none", colorSpaceConversion: "none" };
            if (shrink) Object.assign(options, { resizeWidth: width, resizeHeight: height,
                                                 resizeQuality: "high" });
            bitmap = await createImageBitmap(blob, options);
            const context = new OffscreenCanvas(width, height).getContext("2d",
                                                                        { willReadFrequently: true });
            context.drawImage(bitmap, 0, 0, width, height);
            job.pixels = context.getImageData(0, 0, width, height).data;
        } catch (e) {
            job.error = "the browser cannot decode it: " + (e && e.message || e);
        } finally {
            if (bitmap) bitmap.close();
        }
        job.done = true;
        // For the page's figures: how many frames the page drew while the picture decoded.
        stats.lastPictureDecode = { frames: (stats.frames || 0) - framesBefore,
                                    ms: performance.now() - startMs };
    })();
    return id;
});
// 0 while decode `id` runs; 1 once its pixels are there, 2 once it has failed.
EM_JS(int, BrowserDecodePoll, (int id), {
    const job = Module.roadhaulerPictures.get(id);
    return !job.done ? 0 : job.pixels ? 1 : 2;
});
// Why decode `id` failed; the caller frees it.
EM_JS(char*, BrowserDecodeError, (int id), {
    return allocateUTF8(Module.roadhaulerPictures.get(id).error);
});
// Copies the pixels of decode `id` to `into` (width x height x 4 bytes, as started), if it has
// them, and forgets the decode; one still running ends unheard.
EM_JS(void, BrowserDecodeTake, (int id, unsigned char* into), {
    const job = Module.roadhaulerPictures.get(id);
    if (job && job.pixels) HEAPU8.set(job.pixels, into);
    Module.roadhaulerPictures.delete(id);
});
// clang-format on
#endif

void Decode(ImageDecoder::Job& job) {
    const auto* data = reinterpret_cast<const unsigned char*>(job.bytes.data());
    job.image =
        DecodeImage(job.name, {data, job.bytes.size()}, job.reason, job.bounds, &job.shrunk);
    std::string().swap(job.bytes);
    job.ready.store(true, std::memory_order_release);
}

}  // namespace

ImageDecoder::~ImageDecoder() {
    std::deque<std::shared_ptr<Job>> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(queue_);
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (const auto& job : left) {
        job->reason = kStopped;
        job->ready.store(true, std::memory_order_release);
    }
#ifdef ROADHAULER_BROWSER_PICTURES
    for (const auto& [id, job] : inBrowser_) {
        BrowserDecodeTake(id, nullptr);
        job->reason = kStopped;
        job->ready.store(true, std::memory_order_release);
    }
#endif
}

std::shared_ptr<ImageDecoder::Job> ImageDecoder::Submit(std::string name, std::string bytes,
                                                        PictureBounds bounds) {
    auto job = std::make_shared<Job>();
    job->name = std::move(name);
    job->bytes = std::move(bytes);
    job->bounds = bounds;
#ifdef ROADHAULER_BROWSER_PICTURES
    if (!StartInBrowser(job)) Decode(*job);
#else
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
#endif
    return job;
}

#ifdef ROADHAULER_BROWSER_PICTURES
// A picture whose header the image loader cannot read, or one past kMaxImageSide, is left to
// the loader, which refuses it at once and says why, as on the desktop.
bool ImageDecoder::StartInBrowser(const std::shared_ptr<Job>& job) {
    const auto* data = reinterpret_cast<const unsigned char*>(job->bytes.data());
    int width = 0;
    int height = 0;
    if (!ReadImageSize({data, job->bytes.size()}, width, height) ||
        !OversizeReason(width, height).empty())
        return false;
    const PictureBounds kept = KeptSize(width, height, job->bounds);
    const bool shrink = kept.width != width || kept.height != height;
    const int id =
        BrowserDecodeStart(data, int(job->bytes.size()), kept.width, kept.height, shrink ? 1 : 0);
    if (id == 0) return false;
    std::string().swap(job->bytes);
    job->image = Image{job->name, kept.width, kept.height, {}};
    if (shrink) job->shrunk = ShrunkNote(width, height, kept);
    inBrowser_.emplace_back(id, job);
    return true;
}
#endif

void ImageDecoder::Poll() {
#ifdef ROADHAULER_BROWSER_PICTURES
    for (auto it = inBrowser_.begin(); it != inBrowser_.end();) {
        const auto& [id, job] = *it;
        const int state = BrowserDecodePoll(id);
        if (state == 0) {
            ++it;
            continue;
        }
        if (state == 1) {
            job->image->rgba.resize(std::size_t(job->image->width) * job->image->height * 4);
            BrowserDecodeTake(id, job->image->rgba.data());
        } else {
            char* why = BrowserDecodeError(id);
            job->reason = why;
            std::free(why);
            job->image.reset();
            BrowserDecodeTake(id, nullptr);
        }
        job->ready.store(true, std::memory_order_release);
        it = inBrowser_.erase(it);
    }
#endif
}

void ImageDecoder::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void ImageDecoder::Hold(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    wake_.notify_all();
}

void ImageDecoder::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!held_ && !queue_.empty()); });
        if (stopping_) return;
        std::shared_ptr<Job> job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        Decode(*job);
        job.reset();
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

}  // namespace platform
