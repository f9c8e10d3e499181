/*
 * Tests the text form of a Request passed between copies of the program. encodeRequest joins, with
 * line feeds, the working directory, an optional "--time-zone=" line, the mode word and the paths.
 * decodeRequest parses that text back, resolves relative paths against the directory, and returns
 * no value for malformed input. fitsInRequest tells ahead of time whether an encoded request stays
 * within kMaxRequestLines and kMaxRequestBytes. The tests check exact bytes, round trips, a list
 * of refused inputs, and that both sides agree at each limit.
 */
#include "platform/request.h"
#include "testing.h"

#include <QTest>

// Registering Request lets it be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(Request)

class TestRequest : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void encodes_data();
    void encodes();
    void decodes_data();
    void decodes();
    void refuses_data();
    void refuses();
    void limits();
};

void TestRequest::encodes_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QByteArray>("bytes");

    // A Request lists the working directory, the mode word, the paths and optionally a zone;
    // without a zone no option line is written.
    QTest::newRow("mode only") << Request {"/home/me", "daemon", {}}
                               << QByteArray("/home/me\ndaemon");
    QTest::newRow("two paths") << Request {"/", "manage", {"/a/b.cfg", "/c d/e.cfg"}}
                               << QByteArray("/\nmanage\n/a/b.cfg\n/c d/e.cfg");
    // Non-ASCII text is written as UTF-8, which is why the expected bytes come from toUtf8.
    QTest::newRow("non-ASCII") << Request {"/home/jürgen", "hide-all", {"/home/jürgen/時計.cfg"}}
                               << QString("/home/jürgen\nhide-all\n/home/jürgen/時計.cfg").toUtf8();
    // The option line sits between the directory line and the mode word.
    QTest::newRow("a zone before the mode word")
        << Request {"/w", "manage", {"/w/tokyo.cfg"}, {"Asia/Tokyo"}}
        << QByteArray("/w\n--time-zone=Asia/Tokyo\nmanage\n/w/tokyo.cfg");
    // An empty zone, which this row calls local time, still writes "--time-zone=" with no value.
    // It differs from having no zone, and the round trip in encodes shows the difference survives.
    QTest::newRow("local time") << Request {"/w", "daemon", {"/a.cfg", "/b.cfg"}, {""}}
                                << QByteArray("/w\n--time-zone=\ndaemon\n/a.cfg\n/b.cfg");
}

void TestRequest::encodes()
{
    QFETCH(Request, request);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeRequest(request), bytes);
    // What the sender writes, the running copy reads back unchanged.
    const std::optional<Request> decoded = decodeRequest(bytes);
    QVERIFY(decoded);
    QCOMPARE(*decoded, request);
}

void TestRequest::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Request>("request");

    QTest::newRow("each mode word") << QByteArray("/w\nhide-all") << Request {"/w", "hide-all", {}};
    // Relative paths are joined to the sender's directory and cleaned, e.g. "sub/../b.cfg" becomes
    // "/home/me/work/b.cfg" and "./c" becomes "/home/me/work/c".
    QTest::newRow("relative to the sender's directory")
        << QByteArray("/home/me/work\nmanage\nkitchen.cfg\nsub/../b.cfg\n./c")
        << Request {"/home/me/work",
                    "manage",
                    {"/home/me/work/kitchen.cfg", "/home/me/work/b.cfg", "/home/me/work/c"}};
    QTest::newRow("absolute paths cleaned") << QByteArray("/w\ndaemon\n/a//b/./c.cfg\n/x/../y.cfg")
                                            << Request {"/w", "daemon", {"/a/b/c.cfg", "/y.cfg"}};
    // A leading colon is not read as a Qt resource path; the name is relative like any other.
    QTest::newRow("a colon is a plain name")
        << QByteArray("/w\nmanage\n:colon.cfg") << Request {"/w", "manage", {"/w/:colon.cfg"}};
    // The directory itself is kept exactly as sent, trailing slash included, while the joined path
    // is cleaned to "/w/a.cfg".
    QTest::newRow("a working directory with a trailing slash")
        << QByteArray("/w/\nmanage\na.cfg") << Request {"/w/", "manage", {"/w/a.cfg"}};
    // Nothing is trimmed: leading, inner and trailing blanks and a final carriage return stay part
    // of the file name.
    QTest::newRow("blanks and a carriage return belong to the name")
        << QByteArray("/w\nmanage\n a b .cfg\r") << Request {"/w", "manage", {"/w/ a b .cfg\r"}};
    QTest::newRow("a zone for a relative path")
        << QByteArray("/w\n--time-zone=America/Argentina/Buenos_Aires\ndaemon\nba.cfg")
        << Request {"/w", "daemon", {"/w/ba.cfg"}, {"America/Argentina/Buenos_Aires"}};
    // The running copy asks its own zone database; the form is all that counts here.
    QTest::newRow("a zone of the right form")
        << QByteArray("/w\n--time-zone=Mars/Olympus_Mons\nmanage\n/m.cfg")
        << Request {"/w", "manage", {"/m.cfg"}, {"Mars/Olympus_Mons"}};
    // Options are recognized only before the mode word; after it every line is a path.
    QTest::newRow("after the mode word an option is a file name")
        << QByteArray("/w\nmanage\n--time-zone=UTC")
        << Request {"/w", "manage", {"/w/--time-zone=UTC"}};
}

void TestRequest::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Request, request);
    const std::optional<Request> decoded = decodeRequest(bytes);
    QVERIFY(decoded);
    QCOMPARE(*decoded, request);
}

void TestRequest::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("one line") << QByteArray("/w");
    // The first line must be an absolute directory, so input starting with the mode word is
    // refused.
    QTest::newRow("the old form without a directory") << QByteArray("manage\n/a.cfg");
    QTest::newRow("relative directory") << QByteArray("w\nmanage");
    // A resource path such as ":/w" is not accepted as the working directory.
    QTest::newRow("resource directory") << QByteArray(":/w\nmanage");
    QTest::newRow("empty directory") << QByteArray("\nmanage");
    QTest::newRow("unknown mode") << QByteArray("/w\nshow\n/a.cfg");
    QTest::newRow("mode in capitals") << QByteArray("/w\nMANAGE");
    // Empty lines are refused anywhere, including the empty last line a trailing line feed
    // produces in the next row.
    QTest::newRow("empty path line") << QByteArray("/w\nmanage\n\n/a.cfg");
    QTest::newRow("line feed at the end") << QByteArray("/w\nmanage\n/a.cfg\n");
    // The length is given explicitly so the byte array keeps the NUL and the bytes after it: 18
    // bytes in all.
    QTest::newRow("NUL in a path") << QByteArray("/w\nmanage\n/a\0b.cfg", 18);
    QTest::newRow("not UTF-8") << QByteArray("/w\nmanage\n/a\xff.cfg");
    QTest::newRow("cut UTF-8 at the end") << QByteArray("/w\nmanage\n/a\xc3");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf/w\nmanage");
    QTest::newRow("noise") << QByteArray("\x13\x88\xfe\x01\nzz\n\n\n\x7f");
    QTest::newRow("unknown option") << QByteArray("/w\n--colour=red\nmanage\n/a.cfg");
    QTest::newRow("option without a value") << QByteArray("/w\n--time-zone\nmanage\n/a.cfg");
    QTest::newRow("option in capitals") << QByteArray("/w\n--TIME-ZONE=UTC\nmanage\n/a.cfg");
    QTest::newRow("option twice") << QByteArray(
        "/w\n--time-zone=UTC\n--time-zone=UTC\nmanage\n/a.cfg");
    QTest::newRow("zone that is a path")
        << QByteArray("/w\n--time-zone=../../etc/passwd\nmanage\n/a.cfg");
    QTest::newRow("zone with blanks") << QByteArray("/w\n--time-zone= UTC\nmanage\n/a.cfg");
    // A zone needs at least one path after the mode word, and it is refused together with
    // hide-all.
    QTest::newRow("zone without a clock") << QByteArray("/w\n--time-zone=UTC\nmanage");
    QTest::newRow("zone with hide-all") << QByteArray("/w\n--time-zone=UTC\nhide-all\n/a.cfg");
    QTest::newRow("options and no mode word") << QByteArray("/w\n--time-zone=UTC");
    QTest::newRow("zone before the directory") << QByteArray("--time-zone=UTC\n/w\nmanage\n/a.cfg");
    // Two header lines plus kMaxRequestLines - 1 path lines make kMaxRequestLines + 1 lines, one
    // over the limit.
    QTest::newRow("too many lines")
        << QByteArray("/w\nmanage" + QByteArray("\n/a.cfg").repeated(kMaxRequestLines - 1));
    // The prefix "/w\nmanage\n/" is 11 bytes, so adding kMaxRequestBytes - 10 letters gives
    // kMaxRequestBytes + 1 bytes, one over.
    QTest::newRow("too long") << QByteArray("/w\nmanage\n/"
                                            + QByteArray(kMaxRequestBytes - 10, 'a'));
}

void TestRequest::refuses()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!decodeRequest(bytes));
}

void TestRequest::limits()
{
    // Right at each limit a request still passes.
    Request manyLines {"/w", "manage", {}};
    // Directory and mode word take two lines, so kMaxRequestLines - 2 paths reach the limit
    // exactly.
    for (int i = 0; i < kMaxRequestLines - 2; ++i)
        manyLines.paths.append(QStringLiteral("/c%1.cfg").arg(i));
    QVERIFY(fitsInRequest(manyLines));
    QCOMPARE(decodeRequest(encodeRequest(manyLines))->paths.size(), kMaxRequestLines - 2);
    manyLines.paths.append("/one-more.cfg");
    QVERIFY(!fitsInRequest(manyLines));
    // fitsInRequest and decodeRequest must agree, so what a sender checks beforehand is what the
    // receiver accepts.
    QVERIFY(!decodeRequest(encodeRequest(manyLines)));

    // An option line counts as a line.
    Request zoned {"/w", "manage", {}, {"UTC"}};
    // With the zone line taking a third header line, kMaxRequestLines - 3 paths again reach the
    // limit exactly.
    zoned.paths = manyLines.paths.mid(0, kMaxRequestLines - 3);
    QVERIFY(fitsInRequest(zoned));
    QCOMPARE(decodeRequest(encodeRequest(zoned)), zoned);
    zoned.paths.append("/one-more.cfg");
    QVERIFY(!fitsInRequest(zoned));
    QVERIFY(!decodeRequest(encodeRequest(zoned)));

    Request longest {"/w", "manage", {}};
    // "/w\nmanage\n" is 10 bytes, and a slash plus kMaxRequestBytes - 11 ASCII letters gives
    // exactly kMaxRequestBytes bytes, one byte per character.
    longest.paths.append(u'/' + QString(kMaxRequestBytes - 11, u'a'));
    QCOMPARE(encodeRequest(longest).size(), kMaxRequestBytes);
    QVERIFY(fitsInRequest(longest));
    QVERIFY(decodeRequest(encodeRequest(longest)));
    longest.paths.first().append(u'a');
    QVERIFY(!fitsInRequest(longest));
    QVERIFY(!decodeRequest(encodeRequest(longest)));
}

QTEST_GUILESS_MAIN(TestRequest)
#include "tst_request.moc"
