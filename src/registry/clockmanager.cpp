/*
 * Keeps the clock index and the open clock windows in step. Windows live in m_windows keyed by
 * canonicalPath(), and each change to whether a clock is up is written to the index through
 * saveIndex(). openClock() creates or raises a window and records it as shown. A window's closed
 * signal comes back through onWindowClosed(), which records it as hidden or, for a window closed
 * for good, ends the program. m_batch holds back per-window index writes while showClocks() and
 * openConfigs() open several clocks, and m_quitting holds them back while closeAll() takes the
 * windows down; the loop ends through the quit handler once no window is open and no hold is
 * taken.
 */
#include "registry/clockmanager.h"

#include "config/paths.h"
#include "window/clockwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Set only by instance(), so a manager built directly with the constructor is not seen by
// displayName() or hoverDelayMs(); the destructor clears it so those fall back to their defaults.
ClockManager *theInstance = nullptr;

// The program's own files never become clocks, whichever way they are named.
bool refusedAsClock(const QString &path)
{
    if (!isOwnFile(path))
        return false;
    qWarning("WARNING: %s is one of horalo's own files, not a clock; it was not opened as one",
             qPrintable(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace

ClockManager::ClockManager(QObject *parent)
    : QObject(parent)
    , m_quitHandler([] { QCoreApplication::quit(); })
{
    // Taken before loading, since loadClockIndex() can rename a legacy file into place; when there
    // was no file, the index it made up is written at once.
    const bool existed = QFileInfo::exists(indexPath());
    m_index = loadClockIndex();
    m_loaded = true;
    if (!existed)
        saveIndex();
}

ClockManager::~ClockManager()
{
    if (theInstance == this)
        theInstance = nullptr;
}

ClockManager *ClockManager::instance()
{
    // Parented to the application object, which deletes it along with its other children.
    if (!theInstance)
        theInstance = new ClockManager(qApp);
    return theInstance;
}

QString ClockManager::displayName(const QString &path)
{
    if (theInstance) {
        // With no manager, no entry, or an entry whose name is empty, the name comes from the file
        // name instead.
        if (const auto entry = theInstance->m_index.find(path); entry && !entry->name.isEmpty())
            return entry->name;
    }
    return clockNameFor(path);
}

int ClockManager::hoverDelayMs()
{
    return theInstance ? theInstance->m_index.hoverDelayMs : kDefaultHoverDelayMs;
}

void ClockManager::setIndex(const ClockIndex &index)
{
    m_index = index;
    // Written first, then every open window retitles itself since an entry's name may have
    // changed, and listeners hear changed() last.
    saveIndex();
    for (ClockWindow *window : windows())
        window->refreshTitle();
    emit changed();
}

bool ClockManager::isOpen(const QString &path) const
{
    return window(path) != nullptr;
}

ClockWindow *ClockManager::window(const QString &path) const
{
    // Keyed by canonicalPath(), so two spellings of one file find the same window; a missing key
    // or a window already deleted gives nullptr.
    return m_windows.value(canonicalPath(path)).data();
}

QList<ClockWindow *> ClockManager::windows() const
{
    QList<ClockWindow *> open;
    for (const auto &window : m_windows) {
        // Entries whose window was deleted stay in the map until onWindowClosed() erases them, so
        // they are skipped here.
        if (window)
            open.append(window.data());
    }
    return open;
}

void ClockManager::openClock(const QString &path, bool quiet)
{
    if (refusedAsClock(path))
        return;
    const QString key = canonicalPath(path);
    // An open clock is only brought forward; quiet leaves the keyboard focus where it was.
    if (ClockWindow *open = m_windows.value(key).data()) {
        open->show();
        open->raise();
        if (!quiet)
            open->activateWindow();
        return;
    }

    // An empty path opens the default clock's file, while its key is canonicalPath(""), which
    // names that same file.
    auto *window = new ClockWindow(path.isEmpty() ? defaultConfigPath() : path, m_windowHost);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Registered before it is shown, so isOpen() already answers true for the batch callers'
    // checks right after this call.
    m_windows.insert(key, window);
    // The window is captured by pointer, and onWindowClosed() finds its key by value, since
    // moveClock() may have rekeyed it.
    connect(window, &ClockWindow::closed, this,
            [this, window](bool hiding) { onWindowClosed(window, hiding); });

    window->restorePlacement();
    // Must be set before show() to keep the new window from taking focus.
    if (quiet)
        window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    window->raise();
    if (!quiet)
        window->activateWindow();

    // In a batch the caller records the shown state itself; while quitting nothing is recorded, so
    // the index keeps what was up.
    if (!m_batch && !m_quitting)
        setShown(path, true);
    emit changed();
}

void ClockManager::closeClock(const QString &path)
{
    if (ClockWindow *open = window(path))
        open->closeToHide();
}

void ClockManager::showClocks()
{
    m_batch = true;
    bool any = false;
    // Iterated over a copy, so the loop does not depend on m_index staying unchanged while windows
    // open.
    const QList<ClockEntry> entries = m_index.clocks;
    for (const ClockEntry &entry : entries) {
        if (entry.show || entry.hiddenByHideAll) {
            const QString path = entryPath(entry.file);
            openClock(path);
            // Counted only when the window really opened, so refused files do not count.
            any = any || isOpen(path);
        }
    }
    m_batch = false;
    // What "Hide all clocks" put away is up again, and shown from now on.
    bool changedIndex = false;
    for (ClockEntry &entry : m_index.clocks) {
        // Only clocks actually open now become shown; a put-away clock that failed to open stays
        // not shown, though its mark is dropped below.
        if (entry.hiddenByHideAll && !entry.show && isOpen(entryPath(entry.file))) {
            entry.show = true;
            changedIndex = true;
        }
    }
    // forgetHideAll() is evaluated first, so the marks are always cleared even when no entry
    // changed.
    if (forgetHideAll() || changedIndex)
        saveIndex();
    // Outside the batch now, so the default clock opened here is recorded as shown.
    if (!any)
        openClock(defaultConfigPath());
}

void ClockManager::openConfigs(const QStringList &paths)
{
    m_batch = true;
    QStringList opened;
    for (const QString &path : paths) {
        if (refusedAsClock(path))
            continue;
        // Listed before opening, so setShown() below finds its entry.
        adoptConfig(path);
        openClock(path);
        if (isOpen(path))
            opened.append(path);
    }
    m_batch = false;
    // Recorded only after the batch ends, which also ends "Hide all clocks" through setShown().
    for (const QString &path : std::as_const(opened))
        setShown(path, true);
}

void ClockManager::recordOpenClocksAsShown()
{
    bool changedIndex = false;
    for (ClockEntry &entry : m_index.clocks) {
        const bool open = isOpen(entryPath(entry.file));
        // Both ways: open clocks become shown and closed ones not shown.
        if (entry.show != open) {
            entry.show = open;
            changedIndex = true;
        }
    }
    // The marks of "Hide all clocks" are dropped only when some clock is up; with none open they
    // stay, so "Show my clocks" can still bring those clocks back.
    if (!windows().isEmpty() && forgetHideAll())
        changedIndex = true;
    if (changedIndex)
        saveIndex();
}

void ClockManager::adoptConfig(const QString &path)
{
    const QString file = path.isEmpty() ? defaultConfigPath() : path;
    // Own files and files already listed, compared as the file system sees them, are not added, so
    // a repeated call adds no duplicate.
    if (isOwnFile(file) || m_index.indexOf(file) >= 0)
        return;
    const QFileInfo info(absoluteFilePath(file));
    ClockEntry entry;
    entry.file =
        sameFile(info.absolutePath(), configDir()) ? info.fileName() : info.absoluteFilePath();
    entry.name = clockNameFor(file);
    entry.show = false;
    m_index.clocks.append(entry);
    saveIndex();
}

void ClockManager::setShown(const QString &path, bool shown)
{
    const int at = m_index.indexOf(path.isEmpty() ? defaultConfigPath() : path);
    // Files not in the index are ignored; an empty path means the default clock's file.
    if (at < 0)
        return;
    bool changedIndex = false;
    if (m_index.clocks.at(at).show != shown) {
        m_index.clocks[at].show = shown;
        changedIndex = true;
    }
    // A clock put up by any way ends what "Hide all clocks" did: from then
    // on, the clocks up are the ones to come back.
    if (shown && forgetHideAll())
        changedIndex = true;
    if (changedIndex)
        saveIndex();
}

void ClockManager::hideAll()
{
    const QList<ClockWindow *> open = windows();
    if (open.isEmpty())
        return;
    // Recorded in one save before the windows close: each is not shown, and
    // is one that this command put away.
    bool changedIndex = false;
    for (ClockWindow *window : open) {
        const int at = m_index.indexOf(window->configPath());
        if (at < 0)
            continue;
        ClockEntry &entry = m_index.clocks[at];
        // An entry already marked and not shown is left as it is, so no needless save happens.
        if (entry.show || !entry.hiddenByHideAll) {
            entry.show = false;
            entry.hiddenByHideAll = true;
            changedIndex = true;
        }
    }
    if (changedIndex)
        saveIndex();
    // The windows close only after the index is written, from the list taken before any of them
    // closed.
    for (ClockWindow *window : open)
        window->closeToHide();
}

bool ClockManager::hasClocksHiddenByHideAll() const
{
    return std::any_of(m_index.clocks.cbegin(), m_index.clocks.cend(),
                       [](const ClockEntry &entry) { return entry.hiddenByHideAll; });
}

bool ClockManager::forgetHideAll()
{
    bool forgot = false;
    for (ClockEntry &entry : m_index.clocks) {
        // Every entry is cleared; forgot just records whether any of them had a mark.
        forgot = forgot || entry.hiddenByHideAll;
        entry.hiddenByHideAll = false;
    }
    return forgot;
}

void ClockManager::closeAll()
{
    // Set before closing, so onWindowClosed() neither records the closes nor treats them as ending
    // the program; it is never reset.
    m_quitting = true;
    for (ClockWindow *window : windows())
        window->close();
}

void ClockManager::quit()
{
    closeAll();
    // The loop is ended even if holds are taken.
    endEventLoop();
}

void ClockManager::hold()
{
    ++m_holds;
}

void ClockManager::release()
{
    // Extra release() calls do not push the count below zero; the loop ends only when no window is
    // open either.
    if (m_holds > 0)
        --m_holds;
    if (windows().isEmpty() && m_holds == 0)
        endEventLoop();
}

void ClockManager::setQuitHandler(std::function<void()> handler)
{
    m_quitHandler = std::move(handler);
}

void ClockManager::saveNow(const QString &path)
{
    if (ClockWindow *open = window(path))
        open->saveNow();
}

void ClockManager::moveClock(const QString &from, const QString &to)
{
    // take() drops the old key; when no live window stood there, nothing is moved.
    const QPointer<ClockWindow> open = m_windows.take(canonicalPath(from));
    if (!open)
        return;
    m_windows.insert(canonicalPath(to), open);
    open->setConfigPath(to);
}

void ClockManager::onWindowClosed(ClockWindow *window, bool hiding)
{
    QString path;
    // Searched by value, since moveClock() may have given the window a new key.
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it.value() == window) {
            path = it.key();
            m_windows.erase(it);
            break;
        }
    }
    // A window not in the map has nothing to record.
    if (path.isEmpty())
        return;

    if (hiding) {
        if (!m_batch && !m_quitting)
            setShown(path, false);
    } else if (!m_quitting) {
        // A clock closed for good rather than put away ends the program.
        closeAll();
        // closeAll() has set m_quitting, so the other windows' closes come back here without
        // recording anything or re-entering this branch.
        endEventLoop();
        return;
    }
    emit changed();
    // Reached after a put-away window or, while quitting, the last window to close.
    if (windows().isEmpty() && m_holds == 0)
        endEventLoop();
}

void ClockManager::endEventLoop()
{
    if (m_quitHandler)
        m_quitHandler();
}

void ClockManager::saveIndex()
{
    // A failed write is logged by saveClockIndex() and leaves m_index unchanged in memory.
    saveClockIndex(m_index);
}
