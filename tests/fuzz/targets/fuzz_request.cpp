// The request decoder: any bytes on the channel are either refused or give
// a well-formed request (an absolute working directory, a mode word,
// absolute clean paths), which encodes back to the same request.
#include "fuzzing.h"

#include "app/commandline.h"
#include "platform/request.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzing::quietQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const std::optional<Request> request = decodeRequest(bytes);
    if (!request)
        return 0;

    fuzzing::check(isAbsoluteRequestPath(request->workingDir),
                   "the working directory is not absolute");
    fuzzing::check(request->mode == QLatin1String(kRequestManage)
                       || request->mode == QLatin1String(kRequestDaemon)
                       || request->mode == QLatin1String(kRequestHideAll),
                   "the mode is not a mode word");
    for (const QString &path : request->paths) {
        fuzzing::check(isAbsoluteRequestPath(path) && path == QDir::cleanPath(path),
                       "a path is not absolute and clean");
    }
    fuzzing::check(
        !request->options.timeZone
            || (!request->paths.isEmpty() && request->mode != QLatin1String(kRequestHideAll)),
        "a time zone came without clocks to open");

    if (fitsInRequest(*request)) {
        fuzzing::check(decodeRequest(encodeRequest(*request)) == request,
                       "the request does not survive encoding");
    }
    return 0;
}
