#pragma once

#include <QString>
#include <QStringList>

// Where horalo keeps its files and how a clock's file maps to its name.
// All of these are pure functions of their input, the environment and the
// file system; none of them creates anything.

inline constexpr char kDefaultConfigFile[] = "default.cfg";
inline constexpr char kIndexFile[] = "horalos.cfg";
inline constexpr char kLegacyIndexFile[] = "clocks.cfg";
inline constexpr char kLegacySettingsFile[] = "horalo.cfg";
inline constexpr char kDefaultClockName[] = "Default";
// The running copy's lock and the file naming its socket, except on Windows.
inline constexpr char kLockFile[] = "horalo.lock";
inline constexpr char kChannelFile[] = "horalo.channel";

// How the platform's file systems compare file names.
#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// $APPDATA/horalo; without APPDATA, ~/horalo when that folder exists (where
// older copies of horalo kept the clocks), else $XDG_CONFIG_HOME/horalo
// (~/.config/horalo). "/" is the only separator.
QString configDir();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString configHome();
// ~/horalo, the configuration directory of older copies without APPDATA.
QString olderConfigDir();
QString defaultConfigPath();
QString indexPath();
QString legacyIndexPath();

// Whether path is absolute by the platform's own rule: a leading "/", and on
// Windows also a drive letter or a UNC name. A leading ":" (which Qt takes
// for its resources) is an ordinary file name here.
bool isAbsoluteFilePath(const QString &path);
// path made absolute against the working directory and cleaned; never a
// resource path.
QString absoluteFilePath(const QString &path);

// The meaning of one --config value as an absolute file path.
QString resolveConfigName(const QString &text);

// The path of a clock index entry's file: empty is the default clock,
// a relative file lives in the configuration directory.
QString entryPath(const QString &file);

// The file's complete base name, or "" for an empty path or the default clock.
QString baseNameFor(const QString &path);
// baseNameFor(), or "Default" when that is empty.
QString clockNameFor(const QString &path);

bool isDefaultConfig(const QString &path);

// "  Kitchen.CFG " -> "Kitchen"; ".cfg" alone stays.
QString stripCfgSuffix(const QString &text);
QString withCfgSuffix(const QString &name);

// The path that stands for the file path names, the same for every spelling
// of it: an existing file's canonical path (links resolved); for a missing
// file, the canonical path of its nearest existing folder followed by the
// rest, so the result does not change when the file is created.
QString identityPath(const QString &path);

// Whether two paths name the same file as the file system sees it.
bool sameFile(const QString &a, const QString &b);

// The older settings files a default clock without its own file reads once,
// in the order they are tried.
QStringList legacySettingsPaths();

// Whether path is one of the program's own files rather than a clock's: the
// index under either name, a legacy settings file, the lock or the channel
// file. These are never opened, written or listed as clocks.
bool isOwnFile(const QString &path);
// The same, against ownFileIdentities() worked out once, for callers that
// check many paths in a row.
QStringList ownFileIdentities();
bool isOwnFile(const QString &path, const QStringList &ownIdentities);
