/*
 * Turns a request into newline-separated UTF-8 text (working directory, mode word, then paths) and
 * back. The decoder refuses oversized or non-UTF-8 input, and any input whose first line is not
 * absolute or whose second is not a known mode word. Relative paths are resolved against the sent
 * working directory while decoding, so the receiver only ever sees absolute, cleaned paths.
 */
#include "app/request.h"

#include "app/commandline.h"

#include <QDir>
#include <QStringDecoder>

namespace {

bool isModeWord(const QString &word)
{
    return word == QLatin1String(kRequestManage) || word == QLatin1String(kRequestDaemon)
        || word == QLatin1String(kRequestHideAll);
}

QString absoluteAgainst(const QString &dir, const QString &path)
{
    return QDir::cleanPath(isAbsoluteRequestPath(path) ? path : dir + u'/' + path);
}

} // namespace

bool isAbsoluteRequestPath(const QString &path)
{
#ifdef Q_OS_WIN
    // Qt counts a path starting with ':' as an absolute resource path; refusing it here makes such
    // a line resolve against the working directory instead.
    return !path.startsWith(u':') && QDir::isAbsolutePath(path);
#else
    return path.startsWith(u'/');
#endif
}

QByteArray encodeRequest(const Request &request)
{
    return (QStringList {request.workingDir, request.mode} + request.paths).join(u'\n').toUtf8();
}

std::optional<Request> decodeRequest(QByteArrayView bytes)
{
    // At least kMaxRequestLines newlines means more than kMaxRequestLines lines; a NUL byte
    // anywhere refuses the request.
    if (bytes.size() > kMaxRequestBytes || bytes.count('\n') >= kMaxRequestLines
        || bytes.contains('\0'))
        return std::nullopt;
    // Strict UTF-8: a replacement character would name another file, and a
    // byte order mark stays in the first line, which then is not absolute.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless
                               | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;

    const QStringList lines = text.split(u'\n');
    if (lines.size() < 2 || !isAbsoluteRequestPath(lines.at(0)) || !isModeWord(lines.at(1)))
        return std::nullopt;
    Request request;
    request.workingDir = lines.at(0);
    request.mode = lines.at(1);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // An empty path line, as a trailing newline would give, refuses the whole request instead
        // of being skipped; encodeRequest never adds one.
        if (lines.at(i).isEmpty())
            return std::nullopt;
        request.paths.append(absoluteAgainst(request.workingDir, lines.at(i)));
    }
    return request;
}

bool fitsInRequest(const Request &request)
{
    // The same limits decodeRequest applies, so a sender can tell beforehand whether the receiver
    // would refuse it: three paths, for example, make five lines.
    return 2 + request.paths.size() <= kMaxRequestLines
        && encodeRequest(request).size() <= kMaxRequestBytes;
}
