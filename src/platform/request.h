#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// What a later copy hands to the running one, and its form on the wire.
//
// The bytes of one connection, UTF-8, lines separated by a single line feed
// (none at the end); the request ends when the sender closes the connection,
// and there is no reply:
//
//   line 1     the sender's working directory, an absolute path
//   then       zero or more option lines, "--NAME=VALUE", each name once:
//                --time-zone=ID  give the clocks of the paths below the
//                                zone ID (an IANA id, or nothing for local
//                                time) before they open; only with a path
//                                and a mode other than "hide-all"
//   then       the mode word: "manage", "daemon" or "hide-all"
//   then       one clock file path per line; a relative path is taken
//              relative to line 1, never to the running copy's own
//              working directory
//
// The options come before the mode word so that a copy that knows none
// refuses the request whole instead of taking an option for a clock file.
//
// Anything else is refused whole: more than kMaxRequestBytes bytes or
// kMaxRequestLines lines, bytes that are not UTF-8, a NUL anywhere, a first
// line that is not absolute, an unknown or repeated option, an option value
// of the wrong form, an unknown mode word, an empty path line.
struct RequestOptions
{
    std::optional<QString> timeZone; // --time-zone; "" is local time

    bool operator==(const RequestOptions &) const = default;
};

struct Request
{
    QString workingDir;
    QString mode;
    QStringList paths;
    RequestOptions options = {};

    bool operator==(const Request &) const = default;
};

// Far above any real command line (a few paths of a few hundred bytes), and
// small enough that a full set of open connections costs a few MiB.
inline constexpr qsizetype kMaxRequestBytes = 256 * 1024;
inline constexpr qsizetype kMaxRequestLines = 1024;

// The mode words.
inline constexpr char kRequestHideAll[] = "hide-all";
inline constexpr char kRequestDaemon[] = "daemon";
inline constexpr char kRequestManage[] = "manage";

QByteArray encodeRequest(const Request &request);

// The request the bytes hold, with every path made absolute against its
// working directory and cleaned; nothing when they are not well formed.
std::optional<Request> decodeRequest(QByteArrayView bytes);

// Whether a request fits within the limits above once encoded.
bool fitsInRequest(const Request &request);

// Absolute by the platform's own rule: a leading slash, or on Windows a
// drive or UNC path; Qt's resource prefix ":" does not count.
bool isAbsoluteRequestPath(const QString &path);
