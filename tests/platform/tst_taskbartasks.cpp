/*
 * Checks that the desktop entry file at HORALO_DESKTOP_ENTRY launches horalo and declares one
 * action per kTaskbarTasks element, in the same order and with the same title and arguments.
 * readDesktopEntry parses the file into group → key → value maps, and the test walks the Actions
 * list alongside the table.
 */
#include "platform/taskbartasks.h"
#include "testing.h"

#include <QTest>

namespace {

// The groups of a desktop entry: group name -> key -> value.
using DesktopEntry = QMap<QString, QMap<QString, QString>>;

// Lines are trimmed; blank lines and lines starting with # are skipped, and a bracketed line
// starts a group. Keys and values are split at the first '=' and both trimmed; a line with no key
// is dropped, and a repeated key keeps its last value.
DesktopEntry readDesktopEntry(const QString &path)
{
    DesktopEntry entry;
    QString group;
    for (const QByteArray &raw : readFile(path).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            entry[group][line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
    }
    return entry;
}

} // namespace

// The desktop entry's actions are the Linux face of the taskbar tasks that
// Windows shows in the jump list: the same titles, options and order.
class TestTaskbarTasks : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void desktopEntryActionsAreTheTasks();
};

void TestTaskbarTasks::desktopEntryActionsAreTheTasks()
{
    const DesktopEntry entry = readDesktopEntry(QStringLiteral(HORALO_DESKTOP_ENTRY));
    QVERIFY(entry.contains("Desktop Entry"));
    QCOMPARE(entry["Desktop Entry"]["Exec"], QString("horalo"));
    QCOMPARE(entry["Desktop Entry"]["StartupWMClass"], QString("horalo-window"));

    // SkipEmptyParts keeps a trailing ';' from adding an empty action name.
    QStringList actions = entry["Desktop Entry"]["Actions"].split(u';', Qt::SkipEmptyParts);
    QCOMPARE(actions.size(), qsizetype(std::size(kTaskbarTasks)));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const TaskbarTask &task = kTaskbarTasks[i];
        const QString group = QStringLiteral("Desktop Action ") + actions.at(i);
        QVERIFY2(entry.contains(group), qPrintable(group));
        // The table holds wide strings, so they are converted with fromWCharArray before
        // comparing.
        QCOMPARE(entry[group]["Name"], QString::fromWCharArray(task.title));
        QCOMPARE(entry[group]["Exec"],
                 QStringLiteral("horalo ") + QString::fromWCharArray(task.arguments));
    }
}

QTEST_GUILESS_MAIN(TestTaskbarTasks)
#include "tst_taskbartasks.moc"
