/*
 * Checks when the program should run on X11 through XWayland. A table of session environments and
 * argument lists is fed to shouldRunThroughXWayland. A second test builds ApplicationArguments
 * from the real process environment and looks at the argument vector it hands on. The rows show
 * two things: a Wayland display or Wayland session type leads to XWayland only when DISPLAY is
 * set, and any explicit platform choice in QT_QPA_PLATFORM or a platform option wins over
 * detection.
 */
#include "platform/platformchoice.h"
#include "testing.h"

#include <QTest>

class TestPlatformChoice : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void throughXWayland_data();
    void throughXWayland();
    void platformArgumentGoesAfterTheProgram();
};

void TestPlatformChoice::throughXWayland_data()
{
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<bool>("xwayland");

    // No platform option appears here, so rows using this list are decided by the environment
    // alone.
    const QByteArrayList plain {"horalo", "-d"};
    QTest::newRow("x11 session") << QByteArray() << QByteArray() << QByteArray("x11")
                                 << QByteArray(":0") << plain << false;
    QTest::newRow("no session type, no wayland")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray(":0") << plain << false;
    QTest::newRow("wayland display") << QByteArray() << QByteArray("wayland-0") << QByteArray()
                                     << QByteArray(":0") << plain << true;
    QTest::newRow("wayland session type") << QByteArray() << QByteArray() << QByteArray("wayland")
                                          << QByteArray(":1") << plain << true;
    QTest::newRow("both") << QByteArray() << QByteArray("wayland-1") << QByteArray("wayland")
                          << QByteArray(":0") << plain << true;
    // Wayland is detected but DISPLAY is empty, so there is no X server to reach and the answer is
    // false.
    QTest::newRow("no XWayland to reach")
        << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << plain
        << false;
    // A set QT_QPA_PLATFORM counts as the user's choice whatever its value; compare the "user
    // chose xcb" row, which also gives false.
    QTest::newRow("user chose wayland")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray("wayland")
        << QByteArray(":0") << plain << false;
    QTest::newRow("user chose xcb") << QByteArray("xcb") << QByteArray("wayland-0") << QByteArray()
                                    << QByteArray(":0") << plain << false;
    // Both the single-dash and double-dash forms count, and the option may come after other
    // arguments such as "-d".
    QTest::newRow("-platform argument")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray(":0")
        << QByteArrayList {"horalo", "-platform", "wayland"} << false;
    QTest::newRow("--platform argument")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray(":0")
        << QByteArrayList {"horalo", "-d", "--platform", "wayland"} << false;
    // Only the exact option word counts; "-platformtheme" starts with "-platform" but must not be
    // taken for it.
    QTest::newRow("other Qt options do not count")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray(":0")
        << QByteArrayList {"horalo", "-platformtheme", "gtk3"} << true;
    // The first element is the program name, never an option, so a program called "-platform"
    // still goes through XWayland.
    QTest::newRow("program named -platform")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray(":0")
        << QByteArrayList {"-platform"} << true;
}

void TestPlatformChoice::throughXWayland()
{
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, display);
    QFETCH(QByteArrayList, arguments);
    QFETCH(bool, xwayland);
    // The four values are given in the order SessionEnvironment takes them, matching the table's
    // first four columns.
    const SessionEnvironment environment {qpaPlatform, waylandDisplay, sessionType, display};
    QCOMPARE(shouldRunThroughXWayland(environment, arguments), xwayland);
}

void TestPlatformChoice::platformArgumentGoesAfterTheProgram()
{
    // This test changes the real process environment, so the four variables are saved here and put
    // back by the loop at the end.
    const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                qgetenv("XDG_SESSION_TYPE"), qgetenv("DISPLAY")};
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("DISPLAY", ":0");

    char program[] = "horalo";
    char daemon[] = "-d";
    char *argv[] = {program, daemon, nullptr};
    // The environment set above has Wayland and a DISPLAY with no platform chosen, so this
    // instance must go through XWayland.
    ApplicationArguments through(2, argv);
    QVERIFY(through.throughXWayland());
    // The vector grows from 2 to 4 entries: "-platform" and "xcb" are inserted right after the
    // program name, before "-d", and a null pointer still ends it at index 4.
    QCOMPARE(through.argc(), 4);
    QCOMPARE(QByteArray(through.argv()[0]), QByteArray("horalo"));
    QCOMPARE(QByteArray(through.argv()[1]), QByteArray("-platform"));
    QCOMPARE(QByteArray(through.argv()[2]), QByteArray("xcb"));
    QCOMPARE(QByteArray(through.argv()[3]), QByteArray("-d"));
    QCOMPARE(through.argv()[4], nullptr);

    qputenv("XDG_SESSION_TYPE", "x11");
    qunsetenv("WAYLAND_DISPLAY");
    ApplicationArguments plain(2, argv);
    QVERIFY(!plain.throughXWayland());
    QCOMPARE(plain.argc(), 2);
    QCOMPARE(plain.argv()[1], daemon);
    QCOMPARE(plain.argv()[2], nullptr);

    const char *names[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY"};
    for (int i = 0; i < 4; ++i) {
        // A null saved value means the variable was unset, so it is unset again rather than set to
        // an empty string.
        if (saved[i].isNull())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
}

QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
