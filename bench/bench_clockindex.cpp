// What reading the clock index costs as it grows, up to an index far beyond
// the entry limit (200,000 entries, about 12 MB written without indentation,
// so still within the size limit). Entries are read in linear time and only
// the first kMaxClockEntries are kept; the rest costs only the parsing.
//
//   load/N        - loadClockIndex() on an index of N entries whose files
//                   do not exist;
//   load/N files  - the same with every listed file present.

#include "config/paths.h"
#include "registry/clockindex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class BenchClockIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void load_data();
    void load();

private:
    QTemporaryDir m_dir;
};

void BenchClockIndex::initTestCase()
{
    // The warning about the entries left out would come with every round.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    qputenv("APPDATA", m_dir.path().toUtf8());
    QVERIFY(QDir().mkpath(configDir()));
}

void BenchClockIndex::load_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("files");
    for (const int entries : {100, 10000, 200000}) {
        QTest::addRow("%d", entries) << entries << false;
        if (entries <= 10000)
            QTest::addRow("%d files", entries) << entries << true;
    }
}

void BenchClockIndex::load()
{
    QFETCH(int, entries);
    QFETCH(bool, files);
    const QString dir = configDir();
    for (const QString &name : QDir(dir).entryList(QDir::Files))
        QFile::remove(dir + u'/' + name);

    QByteArray json = "{\"clocks\": [";
    for (int i = 0; i < entries; ++i) {
        const QByteArray file = "clock" + QByteArray::number(i) + ".cfg";
        json += (i ? "," : "") + QByteArray("{\"file\":\"") + file + "\",\"name\":\"Clock "
            + QByteArray::number(i) + "\",\"show\":false}";
        if (files) {
            QFile clock(dir + u'/' + QString::fromLatin1(file));
            QVERIFY(clock.open(QIODevice::WriteOnly));
        }
    }
    json += "], \"hoverDelayMs\": 3000}";
    QFile index(indexPath());
    QVERIFY(index.open(QIODevice::WriteOnly));
    QCOMPARE(index.write(json), json.size());
    index.close();

    qsizetype read = 0;
    QBENCHMARK
    {
        read = loadClockIndex().clocks.size();
    }
    QCOMPARE(read, std::min(entries, kMaxClockEntries) + 1);
}

QTEST_GUILESS_MAIN(BenchClockIndex)
#include "bench_clockindex.moc"
