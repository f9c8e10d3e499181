#include "platform/request.h"

#include "settings/timezones.h"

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

// Every option line starts so; a mode word or a path never comes first.
constexpr QStringView kOptionPrefix = u"--";
constexpr QLatin1String kTimeZoneLine("--time-zone=");

QStringList optionLines(const RequestOptions &options)
{
    QStringList lines;
    if (options.timeZone)
        lines.append(kTimeZoneLine + *options.timeZone);
    return lines;
}

// Takes one option line into options; false when it is not an option this
// program knows, its value has the wrong form, or it came before.
bool takeOption(const QString &line, RequestOptions &options)
{
    if (line.startsWith(kTimeZoneLine)) {
        const QString id = line.mid(kTimeZoneLine.size());
        // Only the form here; the running copy asks its own zone database.
        if (options.timeZone || (!id.isEmpty() && !isWellFormedZoneId(id)))
            return false;
        options.timeZone = id;
        return true;
    }
    return false;
}

} // namespace

bool isAbsoluteRequestPath(const QString &path)
{
#ifdef Q_OS_WIN
    return !path.startsWith(u':') && QDir::isAbsolutePath(path);
#else
    return path.startsWith(u'/');
#endif
}

QByteArray encodeRequest(const Request &request)
{
    return (QStringList {request.workingDir} + optionLines(request.options)
            + QStringList {request.mode} + request.paths)
        .join(u'\n')
        .toUtf8();
}

std::optional<Request> decodeRequest(QByteArrayView bytes)
{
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
    if (!isAbsoluteRequestPath(lines.at(0)))
        return std::nullopt;
    Request request;
    request.workingDir = lines.at(0);
    qsizetype i = 1;
    for (; i < lines.size() && lines.at(i).startsWith(kOptionPrefix); ++i) {
        if (!takeOption(lines.at(i), request.options))
            return std::nullopt;
    }
    if (i == lines.size() || !isModeWord(lines.at(i)))
        return std::nullopt;
    request.mode = lines.at(i);
    for (++i; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            return std::nullopt;
        request.paths.append(absoluteAgainst(request.workingDir, lines.at(i)));
    }
    // A zone is for clocks that open.
    if (request.options.timeZone
        && (request.paths.isEmpty() || request.mode == QLatin1String(kRequestHideAll)))
        return std::nullopt;
    return request;
}

bool fitsInRequest(const Request &request)
{
    return 2 + optionLines(request.options).size() + request.paths.size() <= kMaxRequestLines
        && encodeRequest(request).size() <= kMaxRequestBytes;
}
