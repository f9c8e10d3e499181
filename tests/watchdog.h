#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// Makes a FIFO at path.
inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Runs read on a thread of its own and gives its result if it returns within
// a few seconds. If it does not, it is taken to be stuck on the FIFO at fifo:
// a writer that opens and closes the FIFO lets it finish, its result is
// dropped and nothing is returned, so a read that blocks fails its test
// instead of hanging the test run.
template<typename Read>
auto resultWithoutBlocking(const QString &fifo, Read read) -> std::optional<decltype(read())>
{
    using namespace std::chrono_literals;
    auto result = std::async(std::launch::async, std::move(read));
    if (result.wait_for(5s) == std::future_status::ready)
        return result.get();
    const QByteArray name = QFile::encodeName(fifo);
    while (result.wait_for(50ms) != std::future_status::ready) {
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    result.get();
    return std::nullopt;
}
