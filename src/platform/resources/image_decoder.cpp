#include "platform/resources/image_decoder.h"

namespace platform {

namespace {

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
        job->reason = "the game stopped before the picture was decoded";
        job->ready.store(true, std::memory_order_release);
    }
}

std::shared_ptr<ImageDecoder::Job> ImageDecoder::Submit(std::string name, std::string bytes,
                                                        PictureBounds bounds) {
    auto job = std::make_shared<Job>();
    job->name = std::move(name);
    job->bytes = std::move(bytes);
    job->bounds = bounds;
    if constexpr (!kThreaded) {
        Decode(*job);
        return job;
    }
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
    return job;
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
