/*
 * Tests readRegularFile and copyRegularFile against each kind of filesystem entry that createThing
 * can build. Only a regular file, or a link to one, within maxSize may be read, and only a regular
 * file may be copied. Each call runs through resultWithoutBlocking, so a call stuck opening a FIFO
 * is freed by a writer and reported as a failure instead of hanging the run. A refused copy must
 * also leave the destination untouched.
 */
#include "settings/regularfile.h"

#include "testing.h"
#include "watchdog.h"

#include <QLocalServer>
#include <QTest>

class TestRegularFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void readsOnlyRegularFiles_data();
    void readsOnlyRegularFiles();
    void copyKeepsEveryByte();
    void copyRefusesAnythingButARegularFile_data();
    void copyRefusesAnythingButARegularFile();
};

namespace {

// Puts a thing of the given kind at path; its contents are for the kinds
// that hold any.
bool createThing(const QString &path, const QString &kind, const QByteArray &contents,
                 QLocalServer &server)
{
    // Link targets are made beside path under the name "target", the name the FIFO cases below
    // pass as the FIFO to unblock.
    const QString dir = QFileInfo(path).absolutePath();
    if (kind == "regular")
        return writeFile(path, contents);
    if (kind == "missing")
        return true;
    if (kind == "directory")
        return QDir().mkpath(path);
    if (kind == "fifo")
        return makeFifo(path);
    // The caller owns the server, so the socket stays in place for as long as the test needs it.
    if (kind == "socket")
        return server.listen(path);
    if (kind == "device")
        return QFile::link("/dev/null", path);
    // /dev/zero never ends, so a reader that checked neither kind nor size would never finish.
    if (kind == "endless device")
        return QFile::link("/dev/zero", path);
    if (kind == "link to regular")
        return writeFile(dir + "/target", contents) && QFile::link(dir + "/target", path);
    if (kind == "link to fifo")
        return makeFifo(dir + "/target") && QFile::link(dir + "/target", path);
    if (kind == "dangling link")
        return QFile::link(dir + "/nothing", path);
    // An unknown kind fails, so a mistyped data row fails its QVERIFY instead of testing nothing.
    return false;
}

} // namespace

void TestRegularFile::readsOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<qint64>("maxSize");
    QTest::addColumn<bool>("readable");

    // The pattern has period 251, which no power-of-two chunk size is a multiple of, so a dropped,
    // doubled or misplaced chunk shows up in the comparison.
    QByteArray binary(200 * 1024, '\0'); // several read chunks
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 31 % 251);
    QTest::newRow("regular") << "regular" << binary << kMaxFileSize << true;
    QTest::newRow("empty") << "regular" << QByteArray() << kMaxFileSize << true;
    // The limit is inclusive: 1000 bytes read under a limit of 1000, 1001 do not.
    QTest::newRow("at the limit") << "regular" << QByteArray(1000, 'x') << qint64(1000) << true;
    QTest::newRow("one over the limit")
        << "regular" << QByteArray(1001, 'x') << qint64(1000) << false;
    QTest::newRow("link to a regular file")
        << "link to regular" << QByteArray("{}") << kMaxFileSize << true;
    QTest::newRow("missing") << "missing" << QByteArray() << kMaxFileSize << false;
    QTest::newRow("directory") << "directory" << QByteArray() << kMaxFileSize << false;
    QTest::newRow("fifo") << "fifo" << QByteArray() << kMaxFileSize << false;
    QTest::newRow("link to a fifo") << "link to fifo" << QByteArray() << kMaxFileSize << false;
    QTest::newRow("socket") << "socket" << QByteArray() << kMaxFileSize << false;
    QTest::newRow("device") << "device" << QByteArray() << kMaxFileSize << false;
    QTest::newRow("endless device") << "endless device" << QByteArray() << kMaxFileSize << false;
    QTest::newRow("dangling link") << "dangling link" << QByteArray() << kMaxFileSize << false;
}

void TestRegularFile::readsOnlyRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, contents);
    QFETCH(qint64, maxSize);
    QFETCH(bool, readable);

    QTemporaryDir dir;
    QLocalServer server;
    const QString path = dir.filePath("default.cfg");
    QVERIFY(createThing(path, kind, contents, server));

    // A plain fifo blocks at path, a link to one at its target; for other kinds the name is only
    // used if the call blocks.
    const QString fifo = kind == "fifo" ? path : dir.filePath("target");
    const auto result = resultWithoutBlocking(fifo, [&] { return readRegularFile(path, maxSize); });
    QVERIFY2(result, "the read blocked");
    // The outer optional says the call returned in time; the inner one says the file was read.
    QCOMPARE(result->has_value(), readable);
    if (readable)
        QCOMPARE(**result, contents);
}

void TestRegularFile::copyKeepsEveryByte()
{
    QTemporaryDir dir;
    // An odd length leaves a final partial chunk to copy.
    QByteArray bytes(300 * 1024 + 7, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 131 % 256);
    const QString from = dir.filePath("from.cfg");
    const QString to = dir.filePath("from.cfg.bad");
    QVERIFY(writeFile(from, bytes));
    // The destination already exists and must be replaced completely.
    QVERIFY(writeFile(to, "an older copy, longer than nothing"));

    QVERIFY(copyRegularFile(from, to));
    QCOMPARE(readFile(to), bytes);
    QCOMPARE(readFile(from), bytes);
    // Beyond the reading limit too: the copy keeps what could not be read.
    const QByteArray huge = QByteArray(kMaxFileSize, 'x') + "tail";
    // Four bytes over kMaxFileSize: copying must not apply the read limit.
    QVERIFY(writeFile(from, huge));
    QVERIFY(copyRegularFile(from, to));
    QCOMPARE(readFile(to), huge);
}

void TestRegularFile::copyRefusesAnythingButARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("directory") << "directory";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("device") << "device"; // never an endless one: a copy would fill the disk
}

void TestRegularFile::copyRefusesAnythingButARegularFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QLocalServer server;
    const QString from = dir.filePath("from.cfg");
    const QString to = dir.filePath("to.cfg");
    QVERIFY(createThing(from, kind, QByteArray(), server));
    QVERIFY(writeFile(to, "old"));

    // The source is the FIFO that gets opened for writing if the copy blocks on it.
    const auto copied = resultWithoutBlocking(from, [&] { return copyRegularFile(from, to); });
    QVERIFY2(copied, "the copy blocked");
    QVERIFY(!*copied);
    // The refused copy must leave the existing destination exactly as it was.
    QCOMPARE(readFile(to), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
