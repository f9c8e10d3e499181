// What the running copy does with a request that carries a time zone.
#include "app/requesthandler.h"
#include "config/paths.h"
#include "dialogs/clockhost.h"
#include "dialogs/settingsdialog.h"
#include "registry/clockmanager.h"
#include "settings/clocksettingsfile.h"
#include "settings/timezones.h"
#include "testing.h"
#include "window/clockwindow.h"

#include <QFileInfo>
#include <QPointer>
#include <QSlider>
#include <QTest>

namespace {

// A manager over a sandboxed configuration directory that never ends the
// test's event loop.
struct HandlerFixture
{
    HandlerFixture()
    {
        manager = std::make_unique<ClockManager>();
        manager->setWindowHost(&host);
        manager->setQuitHandler([] {});
    }
    ~HandlerFixture()
    {
        manager->closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString clockFile(const QString &name) const
    {
        return sandbox.configDir() + QLatin1Char('/') + name + QStringLiteral(".cfg");
    }

    ConfigSandbox sandbox;
    ClockHost host;
    std::unique_ptr<ClockManager> manager;
};

} // namespace

class TestRequestHandler : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        failOnUnexpectedWarnings();
        if (!isKnownTimeZone("Asia/Tokyo"))
            QSKIP("needs the system's zone database (tzdata)");
    }

    void zoneComesBeforeTheClocksOpen();
    void refusedZoneChangesNothing_data();
    void refusedZoneChangesNothing();
    void openSettingsDialogIsCancelledFirst();
    void ownFilesGetNoZone();
};

void TestRequestHandler::zoneComesBeforeTheClocksOpen()
{
    HandlerFixture f;
    const QString open = f.clockFile("open");
    const QString closed = f.clockFile("closed");
    QVERIFY(writeFile(closed, R"({"size": 130, "hour_color": "#123456"})"));
    f.manager->openConfigs({open});
    QVERIFY(f.manager->window(open));

    int manages = 0;
    handleRequest(*f.manager, {"manage", open, closed}, {"Asia/Tokyo"}, [&manages] { ++manages; });
    QCOMPARE(manages, 1);
    for (const QString &path : {open, closed}) {
        ClockWindow *window = f.manager->window(path);
        QVERIFY2(window, qPrintable(path));
        QCOMPARE(window->clockTime().zoneId(), QString("Asia/Tokyo"));
        QCOMPARE(loadClockSettings(path).time_zone, QString("Asia/Tokyo"));
    }
    QCOMPARE(loadClockSettings(closed).hour_color, QString("#123456"));

    // An empty zone is local time.
    handleRequest(*f.manager, {"daemon", closed}, {""}, {});
    QVERIFY(!f.manager->window(closed)->clockTime().isZoned());
    QCOMPARE(loadClockSettings(closed).time_zone, QString());
}

void TestRequestHandler::refusedZoneChangesNothing_data()
{
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QString>("zone");
    QTest::newRow("unknown here") << QStringList {"manage", "C/tokyo.cfg"} << "Mars/Olympus_Mons";
    QTest::newRow("not a zone") << QStringList {"manage", "C/tokyo.cfg"} << "tokyo";
    QTest::newRow("no clock") << QStringList {"daemon"} << "Asia/Tokyo";
    QTest::newRow("hide-all") << QStringList {"hide-all", "C/tokyo.cfg"} << "Asia/Tokyo";
}

void TestRequestHandler::refusedZoneChangesNothing()
{
    // What the sender let through and this copy would not give its clocks
    // is refused whole, as the command line refuses it.
    QFETCH(QStringList, request);
    QFETCH(QString, zone);
    HandlerFixture f;
    for (QString &word : request)
        word.replace("C/", f.sandbox.configDir() + "/");
    const QString tokyo = f.clockFile("tokyo");
    QVERIFY(writeFile(tokyo, R"({"size": 130})"));
    const QByteArray bytes = readFile(tokyo);
    const ClockIndex index = f.manager->index();

    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("WARNING: a later start asked for the time zone \"" + zone
                                    + "\", which this copy cannot give its clocks; the request "
                                      "was not followed"));
    int manages = 0;
    handleRequest(*f.manager, request, {zone}, [&manages] { ++manages; });
    QCOMPARE(manages, 0);
    QVERIFY(f.manager->windows().isEmpty());
    QCOMPARE(readFile(tokyo), bytes);
    QCOMPARE(f.manager->index(), index);
}

void TestRequestHandler::ownFilesGetNoZone()
{
    // A raw client may name the index as a clock: it is neither opened nor
    // given a zone, and the clock beside it still is.
    HandlerFixture f;
    const ClockIndex index = f.manager->index();
    QVERIFY(QFileInfo::exists(indexPath()));
    const QString tokyo = f.clockFile("tokyo");
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression("^WARNING: .*horalos\\.cfg is one of horalo's own files"));
    handleRequest(*f.manager, {"daemon", indexPath(), tokyo}, {"Asia/Tokyo"}, {});
    QVERIFY(!f.manager->window(indexPath()));
    QVERIFY(f.manager->window(tokyo));
    QCOMPARE(loadClockSettings(tokyo).time_zone, QString("Asia/Tokyo"));
    QCOMPARE(loadClockIndex().clocks.size(), index.clocks.size() + 1);
    QVERIFY(loadClockIndex().indexOfFile(QStringLiteral("horalos.cfg")) < 0);
    QVERIFY(!readFile(indexPath()).contains("time_zone"));
}

void TestRequestHandler::openSettingsDialogIsCancelledFirst()
{
    // Left open, the dialog would put its own zone back with its next
    // change, its Save or its Cancel.
    HandlerFixture f;
    const QString path = f.clockFile("tokyo");
    QVERIFY(writeFile(path, R"({"size": 130, "hand_scale": 100})"));
    f.manager->openConfigs({path});
    ClockWindow *window = f.manager->window(path);
    QVERIFY(window);
    window->openSettings();
    QPointer<SettingsDialog> dialog = qobject_cast<SettingsDialog *>(window->settingsDialog());
    QVERIFY(dialog);
    dialog->findChild<QSlider *>("hand_scale")->setValue(150); // not saved
    QCOMPARE(window->settings().hand_scale, 150);

    handleRequest(*f.manager, {"daemon", path}, {"Asia/Tokyo"}, {});
    QTRY_VERIFY(!dialog);
    QCOMPARE(window->settings().time_zone, QString("Asia/Tokyo"));
    QCOMPARE(window->settings().hand_scale, 100);
    QTest::qWait(700); // the restore's delayed save, had it been the last word
    const ClockSettings saved = loadClockSettings(path);
    QCOMPARE(saved.time_zone, QString("Asia/Tokyo"));
    QCOMPARE(saved.hand_scale, 100);
}

QTEST_MAIN(TestRequestHandler)
#include "tst_requesthandler.moc"
