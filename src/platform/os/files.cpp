#include "platform/os/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {
SavedFileOffer savedFileOffer = nullptr;
}  // namespace

void SetSavedFileOffer(SavedFileOffer offer) {
    savedFileOffer = offer;
}

std::string WriteNewFile(const std::filesystem::path& path,
                         const std::vector<std::uint8_t>& bytes) {
    auto failure = [&](int error) {
        return "IOException: " + path.string() + ": " + std::strerror(error);
    };
    // O_EXCL makes the existence check and the creation one step, so an existing file is never
    // truncated, whoever made it.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failure(errno);
    std::size_t written = 0;
    int error = 0;
    while (written < bytes.size() && !error) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? EIO : errno;
    }
    if (::close(fd) != 0 && !error) error = errno;
    if (!error) {
        if (savedFileOffer) savedFileOffer(path, bytes);
        return {};
    }
    // A half-written file would block every later capture: take back what we created.
    ::unlink(path.c_str());
    return failure(error);
}

}  // namespace platform
