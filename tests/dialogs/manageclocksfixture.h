#pragma once

#include "config/paths.h"
#include "dialogs/clockhost.h"
#include "dialogs/manageclocksdialog.h"
#include "registry/clockmanager.h"
#include "testing.h"
#include "window/clockwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Points XDG_CONFIG_HOME (where the autostart entry lives) at a fresh
// temporary directory while it lives.
class XdgConfigSandbox
{
public:
    XdgConfigSandbox()
        : m_old(qgetenv("XDG_CONFIG_HOME"))
        , m_hadOld(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    ~XdgConfigSandbox()
    {
        if (m_hadOld)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    XdgConfigSandbox(const XdgConfigSandbox &) = delete;
    XdgConfigSandbox &operator=(const XdgConfigSandbox &) = delete;

    QString path() const { return m_dir.path(); }
    QString autostartEntry() const { return m_dir.path() + "/autostart/horalo.desktop"; }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};

// Makes a directory unwritable while it lives: by its mode for an ordinary
// user, by the immutable attribute for root (whom modes do not stop).
class ReadOnlyDir
{
public:
    explicit ReadOnlyDir(const QString &path)
        : m_path(path.toLocal8Bit())
    {
        QDir().mkpath(path);
        if (::geteuid() != 0) {
            m_byMode = ::chmod(m_path.constData(), 0555) == 0;
            return;
        }
        m_byFlag = setImmutable(true);
    }
    ~ReadOnlyDir()
    {
        if (m_byMode)
            ::chmod(m_path.constData(), 0755);
        if (m_byFlag)
            setImmutable(false);
    }
    ReadOnlyDir(const ReadOnlyDir &) = delete;
    ReadOnlyDir &operator=(const ReadOnlyDir &) = delete;

    bool isActive() const { return m_byMode || m_byFlag; }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QByteArray m_path;
    bool m_byMode = false;
    bool m_byFlag = false;
};

// Answers every message box that comes up while it lives with `button`,
// remembering each box's title and text.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, button] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            titles.append(box->windowTitle());
            texts.append(box->text());
            defaults.append(box->defaultButton() ? box->standardButton(box->defaultButton())
                                                 : QMessageBox::NoButton);
            if (QAbstractButton *answer = box->button(button))
                answer->click();
            else
                box->reject();
        });
        m_timer.start();
    }

    QStringList titles;
    QStringList texts;
    QList<QMessageBox::StandardButton> defaults;

private:
    QTimer m_timer;
};

inline ClockIndex indexWith(const QList<ClockEntry> &clocks, int hoverDelayMs = 3000)
{
    ClockIndex index;
    index.clocks = clocks;
    index.hoverDelayMs = hoverDelayMs;
    return index;
}

// Lets zero-delay steps and deferred deletions run.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A sandboxed configuration directory with an index and clock files, a clock
// manager over it whose quitting is counted, and a Manage clocks dialog.
struct DialogFixture
{
    explicit DialogFixture(const QList<ClockEntry> &clocks = {{"default.cfg", "Default", true},
                                                              {"a.cfg", "a", false},
                                                              {"b.cfg", "b", false},
                                                              {"c.cfg", "c", false}},
                           int hoverDelayMs = 3000)
    {
        for (const ClockEntry &entry : clocks)
            writeFile(entryPath(entry.file), R"({"size": 120, "x": 10, "y": 10})");
        saveClockIndex(indexWith(clocks, hoverDelayMs));
        manager = std::make_unique<ClockManager>();
        manager->setWindowHost(&host);
        manager->setQuitHandler([this] { ++quits; });
        manager->showClocks();
        saveOpenClocks();
    }
    ~DialogFixture()
    {
        delete dialog.data();
        manager->setQuitHandler([] {});
        manager->closeAll();
        settle();
    }
    DialogFixture(const DialogFixture &) = delete;
    DialogFixture &operator=(const DialogFixture &) = delete;

    // Puts a clock on screen without taking the focus from the dialog. (This
    // platform activates every window it shows; a window manager does not.)
    bool openQuietly(const QString &path)
    {
        manager->openClock(path, true);
        saveOpenClocks();
        if (!dialog)
            return true;
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog);
    }

    // A clock just put on screen remembers its place with a delayed save;
    // written now, it cannot land in the middle of a test.
    void saveOpenClocks()
    {
        for (ClockWindow *clock : manager->windows())
            clock->saveNow();
    }

    // Opens the dialog, shown and active.
    bool open()
    {
        dialog = new ManageClocksDialog(*manager);
        dialog->show();
        dialog->activateWindow();
        return QTest::qWaitForWindowActive(dialog);
    }

    QTableWidget *table() const { return dialog->findChild<QTableWidget *>("table"); }
    int rows() const { return table()->rowCount(); }
    QTableWidgetItem *nameItem(int row) const { return table()->item(row, 2); }
    QString name(int row) const { return nameItem(row) ? nameItem(row)->text() : QString(); }
    QStringList names() const
    {
        QStringList list;
        for (int row = 0; row < rows(); ++row)
            list.append(name(row));
        return list;
    }
    QString file(int row) const
    {
        return nameItem(row) ? nameItem(row)->data(Qt::UserRole).toString() : QString();
    }
    template<class Widget = QToolButton> Widget *cell(int row, int column) const
    {
        QWidget *container = table()->cellWidget(row, column);
        return container ? container->findChild<Widget *>() : nullptr;
    }
    QCheckBox *showBox(int row) const { return cell<QCheckBox>(row, 1); }
    QCheckBox *onTopBox(int row) const { return cell<QCheckBox>(row, 4); }
    int rowOfFile(const QString &fileText) const
    {
        for (int row = 0; row < rows(); ++row) {
            if (file(row) == fileText)
                return row;
        }
        return -1;
    }
    QStringList indexFiles() const
    {
        QStringList files;
        for (const ClockEntry &entry : loadClockIndex().clocks)
            files.append(entry.file);
        return files;
    }
    // The editor of the name being edited.
    QWidget *editor() const
    {
        const int row = dialog->renamingRow();
        return row < 0 ? nullptr : table()->indexWidget(table()->model()->index(row, 2));
    }

    ConfigSandbox sandbox;
    XdgConfigSandbox xdg;
    ClockHost host;
    std::unique_ptr<ClockManager> manager;
    QPointer<ManageClocksDialog> dialog;
    int quits = 0;
};

// Mouse events through the window system, as a real pointer delivers them
// (focus changes first, then the widget under the pointer).
inline QPoint windowPos(QWidget *widget, QPoint local)
{
    return widget->mapTo(widget->window(), local);
}
inline QPoint centreOf(QWidget *widget)
{
    return widget->rect().center();
}
inline void pointerPress(QWidget *widget, QPoint local)
{
    QCursor::setPos(widget->mapToGlobal(local));
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {},
                      windowPos(widget, local));
}
inline void pointerMove(QWidget *widget, QPoint local)
{
    QCursor::setPos(widget->mapToGlobal(local));
    QTest::mouseMove(widget->window()->windowHandle(), windowPos(widget, local));
}
inline void pointerRelease(QWidget *widget, QPoint local)
{
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {},
                        windowPos(widget, local));
}
// The press may take the widget away (a row removed when an edit ends), so
// the release goes to where it was.
inline void pointerDoubleClick(QWidget *widget, QPoint local)
{
    QCursor::setPos(widget->mapToGlobal(local));
    QTest::mouseDClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                       windowPos(widget, local));
}
inline void pointerClick(QWidget *widget)
{
    QWindow *window = widget->window()->windowHandle();
    const QPoint at = windowPos(widget, centreOf(widget));
    pointerPress(widget, centreOf(widget));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}
