/*
 * Tests removeStaleTemporaries, which must remove only leftover regular files named like a
 * temporary of one of its own files and return how many it removed. The rows show such a name: a
 * .cfg file, a .cfg.bad copy or the channel file, then a dot and six letters that do not read as a
 * word. Directories, symbolic links, entries in subdirectories and near-miss names stay, as does
 * the real default.cfg beside them. A second test feeds it names made by QTemporaryFile itself.
 */
#include "settings/staletemporaries.h"

#include "testing.h"

#include <QTemporaryFile>
#include <QTest>

class TestStaleTemporaries : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void onlyOurTemporariesGo_data();
    void onlyOurTemporariesGo();
    void temporariesAsQtNamesThem();
};

void TestStaleTemporaries::onlyOurTemporariesGo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, dir or link
    QTest::addColumn<bool>("removed");

    // Matching suffixes mix cases, even with two capitals first or a capital in the middle.
    QTest::newRow("clock file") << "Kitchen.cfg.xQzWbE"
                                << "file" << true;
    QTest::newRow("default clock") << "default.cfg.kLmNoP"
                                   << "file" << true;
    QTest::newRow("index") << "horalos.cfg.AbCdEf"
                           << "file" << true;
    QTest::newRow("kept copy") << "Kitchen.cfg.bad.QwErTy"
                               << "file" << true;
    QTest::newRow("channel file") << "horalo.channel.ZzYyXx"
                                  << "file" << true;
    QTest::newRow("capital later") << "Kitchen.cfg.abcDef"
                                   << "file" << true;
    QTest::newRow("two capitals first") << "Kitchen.cfg.ABcdef"
                                        << "file" << true;

    // All lower case, all upper case, or one capital then lower case reads as a word and stays.
    QTest::newRow("lower-case word") << "Kitchen.cfg.backup"
                                     << "file" << false;
    QTest::newRow("upper-case word") << "Kitchen.cfg.BACKUP"
                                     << "file" << false;
    QTest::newRow("capitalised word") << "Kitchen.cfg.Backup"
                                      << "file" << false;
    // The suffix must be exactly six letters, and a digit disqualifies it.
    QTest::newRow("five letters") << "Kitchen.cfg.AbCdE"
                                  << "file" << false;
    QTest::newRow("seven letters") << "Kitchen.cfg.AbCdEfG"
                                   << "file" << false;
    QTest::newRow("a digit") << "Kitchen.cfg.AbCd3f"
                             << "file" << false;
    QTest::newRow("another file's") << "notes.txt.AbCdEf"
                                    << "file" << false;
    QTest::newRow("upper-case extension") << "Kitchen.CFG.AbCdEf"
                                          << "file" << false;
    QTest::newRow("no dot") << "Kitchen.cfgAbCdEf"
                            << "file" << false;
    QTest::newRow("clock file itself") << "Kitchen.cfg"
                                       << "file" << false;
    QTest::newRow("kept copy itself") << "Kitchen.cfg.bad"
                                      << "file" << false;
    // The name matches, but only regular files go.
    QTest::newRow("directory") << "Kitchen.cfg.AbCdEf"
                               << "dir" << false;
    // The link points outside the directory; the check on that file below shows the link was not
    // followed.
    QTest::newRow("symbolic link") << "Kitchen.cfg.AbCdEf"
                                   << "link" << false;
    // Only entries directly in the directory are considered.
    QTest::newRow("in a subdirectory") << "sub/Kitchen.cfg.AbCdEf"
                                       << "file" << false;
}

void TestStaleTemporaries::onlyOurTemporariesGo()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);

    QTemporaryDir root;
    const QString dir = root.filePath("horalo");
    const QString outside = root.filePath("outside.cfg");
    QVERIFY(writeFile(dir + "/default.cfg", "{}"));
    QVERIFY(writeFile(outside, "mine"));
    const QString path = dir + u'/' + name;
    if (kind == "file")
        QVERIFY(writeFile(path, "{\"size\": 300}"));
    else if (kind == "dir")
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(QFile::link(outside, path));

    // The return value counts only what was removed, so it is 0 whenever the entry must stay.
    QCOMPARE(removeStaleTemporaries(dir), removed ? 1 : 0);
    QCOMPARE(QFileInfo::exists(path), !removed);
    QVERIFY(QFileInfo::exists(dir + "/default.cfg"));
    QCOMPARE(readFile(outside), QByteArray("mine"));
}

void TestStaleTemporaries::temporariesAsQtNamesThem()
{
    // A save cut short leaves its temporary under a name Qt makes the way
    // QTemporaryFile does from the file's own name.
    QTemporaryDir dir;
    constexpr int count = 20;
    for (int i = 0; i < count; ++i) {
        QTemporaryFile file(dir.filePath("Kitchen.cfg"));
        // Kept on disk, as an interrupted save would leave it.
        file.setAutoRemove(false);
        QVERIFY(file.open());
        QVERIFY(QFileInfo(file.fileName()).fileName().startsWith("Kitchen.cfg."));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), count);
    // About one random suffix in 21 reads as a word and stays.
    QVERIFY(removeStaleTemporaries(dir.path()) >= count - 8);
}

QTEST_GUILESS_MAIN(TestStaleTemporaries)
#include "tst_staletemporaries.moc"
