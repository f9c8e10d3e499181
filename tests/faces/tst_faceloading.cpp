/*
 * Exercises how clock faces are produced and loaded. The generated built-in artwork is checked
 * byte for byte or by parsing its SVG. loadFace is driven with built-in references, broken or
 * unusual files, and inputs derived from settings, and faceDisplayName is checked on the results.
 * Rendering a face to a 64 by 64 image gives a look that can be compared, so different paths can
 * be shown to draw the same thing. Most often that is the default face, which every failed load
 * falls back to. Each warning a test expects is declared with ignoreMessage before the call that
 * emits it.
 */
#include "faces/builtinfaces.h"
#include "faces/clockface.h"
#include "faces/facelayers.h"
#include "faces/kaleidoscope.h"
#include "settings/clocksettings.h"
#include "settings/regularfile.h"

#include "testing.h"
#include "watchdog.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>
#include <QThread>

#include <limits>

namespace {

QString builtin(const QString &name)
{
    // References to generated faces are this prefix plus the face name, e.g. "icon" becomes
    // "builtin:icon", so every row spells them the same way.
    return QStringLiteral("builtin:") + name;
}

// What a face looks like: its rendering at a small size.
QImage look(const ClockFace &face)
{
    // QImage == compares pixel by pixel, so two faces count as the same look only when all 4096
    // pixels match at this size.
    return renderFaceImage(face, 64, 64);
}

QImage defaultLook()
{
    // An empty reference with empty colours and a false flag gives the baseline that failed loads
    // are compared against.
    const auto face = loadFace(QString(), QString(), QString(), false);
    return look(*face);
}

// Checks every mark of the default face: empty reference and built-in name, square aspect, a valid
// renderer, the "built-in" label and a rendering equal to defaultLook. On failure the test macros
// return only from this helper, so the calling test records the failure and carries on.
void expectDefaultFace(const ClockFace &face)
{
    QVERIFY(face.reference.isEmpty());
    QVERIFY(face.builtinName.isEmpty());
    QCOMPARE(face.aspect, 1.0);
    QVERIFY(face.renderer && face.renderer->isValid());
    QCOMPARE(faceDisplayName(face), QStringLiteral("built-in"));
    QCOMPARE(look(face), defaultLook());
}

// Grey level of "#gggggg"; -1 when the three bytes differ.
int greyLevel(const QString &fill)
{
    // The fill is parsed as a colour and read back per channel, e.g. "#232323" gives 35, while
    // "#123456" or an unparsable fill such as "none" gives -1.
    const QColor color = QColor::fromString(fill);
    if (!color.isValid() || color.red() != color.green() || color.green() != color.blue())
        return -1;
    return color.red();
}

// One parsed polygon: the mean of its vertices and the grey level of its fill.
struct Polygon
{
    QPointF centroid;
    int grey = -1;
};

// The pattern matches only the exact attribute order and spacing the generators write, so other
// markup is skipped rather than misread.
QList<Polygon> polygons(const QByteArray &svg)
{
    QList<Polygon> result;
    const QRegularExpression pattern(
        QStringLiteral("<polygon points=\"([^\"]*)\" fill=\"([^\"]*)\" />"));
    for (auto it = pattern.globalMatch(QString::fromUtf8(svg)); it.hasNext();) {
        const auto match = it.next();
        // Vertices are space-separated "x,y" pairs; a missing coordinate reads as an empty string
        // and so as 0.
        const QStringList pairs = match.captured(1).split(u' ');
        QPointF sum;
        for (const QString &pair : pairs) {
            const QStringList xy = pair.split(u',');
            sum += QPointF(xy.value(0).toDouble(), xy.value(1).toDouble());
        }
        // The centroid is the plain vertex mean, e.g. "0,0 10,0 10,10 0,10" sums to (20,20) and
        // divides by 4 to give (5,5). split never returns an empty list, so the divisor is at
        // least 1.
        result.append({sum / pairs.size(), greyLevel(match.captured(2))});
    }
    return result;
}

// Mean grey of the polygons above-left and below-right of the dial's
// falling diagonal.
QPair<double, double> meanGreyByHalf(const QList<Polygon> &list)
{
    // Splits at the line x + y = 100, which runs through the dial centre (50,50) of the 100 by 100
    // canvas; a centroid at (30,40) sums to 70 and counts as top left.
    double topLeft = 0, bottomRight = 0;
    int topLeftCount = 0, bottomRightCount = 0;
    for (const Polygon &polygon : list) {
        if (polygon.centroid.x() + polygon.centroid.y() < 100) {
            topLeft += polygon.grey;
            ++topLeftCount;
        } else {
            bottomRight += polygon.grey;
            ++bottomRightCount;
        }
    }
    // qMax guards an empty half, whose mean then comes out as 0 instead of a division by zero.
    return {topLeft / qMax(topLeftCount, 1), bottomRight / qMax(bottomRightCount, 1)};
}

} // namespace

// Each private slot is a test function that Qt Test runs in declaration order; a slot ending in
// _data fills the rows for the test of the same name, which reads them with QFETCH or QTEST.
class TestFaceLoading : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and before each data row, so the warning rule
    // is set up afresh each time.
    void init() { failOnUnexpectedWarnings(); }

    void fixedTexts();
    void builtinFacesLoad_data();
    void builtinFacesLoad();
    void honeycombArtwork();
    void spiralArtwork();
    void unknownNames_data();
    void unknownNames();
    void unreadableFiles_data();
    void unreadableFiles();
    void nonRegularFilesGiveTheDefault_data();
    void nonRegularFilesGiveTheDefault();
    void compressedFileLoads();
    void kaleidoscopeSeeds_data();
    void kaleidoscopeSeeds();
    void kaleidoscopeDominantColour();
    void aspectOfFiles_data();
    void aspectOfFiles();
    void inputsFromSettings_data();
    void inputsFromSettings();
    void recolorModeIgnoresKaleidoscopeColours();
    void defaultFaceIgnoresReference();
    void displayNames_data();
    void displayNames();
    void displayNameOfOtherBuiltin();
};

void TestFaceLoading::fixedTexts()
{
    const QByteArray plain = defaultFaceSvg();
    QCOMPARE(
        plain,
        QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n"
                   "  <circle cx=\"50\" cy=\"50\" r=\"40\" stroke=\"black\" stroke-width=\"3\" "
                   "fill=\"white\" />\n"
                   "</svg>\n"));
    // Pins the plain dial byte for byte, with its length as a second check.
    QCOMPARE(plain.size(), 154);

    const QByteArray icon = builtinFaceSvg(QStringLiteral("icon"), QString(), QString(), false);
    const QByteArray silver = builtinFaceSvg(QStringLiteral("silver"), QString(), QString(), false);
    // Both come to 385 bytes because swapping two seven-character stop colours leaves the length
    // unchanged; together with the prefix, middle and suffix checks, the size leaves no room for
    // extra bytes.
    QCOMPARE(icon.size(), 385);
    QCOMPARE(silver.size(), 385);
    const QByteArray darkStop = "      <stop offset=\"0%\" stop-color=\"#575757\" />\n"
                                "      <stop offset=\"100%\" stop-color=\"#efefef\" />\n";
    const QByteArray lightStop = "      <stop offset=\"0%\" stop-color=\"#efefef\" />\n"
                                 "      <stop offset=\"100%\" stop-color=\"#575757\" />\n";
    QVERIFY(icon.startsWith(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n  <defs>\n"));
    QVERIFY(
        icon.contains("    <linearGradient id=\"clockGradient\" x1=\"0%\" y1=\"0%\" x2=\"100%\" "
                      "y2=\"100%\">\n"
                      + darkStop + "    </linearGradient>\n  </defs>\n"));
    QVERIFY(icon.endsWith("  <circle cx=\"50\" cy=\"50\" r=\"40\" stroke=\"#171717\" "
                          "stroke-width=\"3\" fill=\"url(#clockGradient)\" />\n</svg>\n"));
    // "silver" is "icon" with the stops exchanged.
    QCOMPARE(silver, QByteArray(icon).replace(darkStop, lightStop));

    // The colours and the flag matter only for the kaleidoscope.
    for (const char *name : {"icon", "silver", "spiral", "honeycomb"}) {
        // Each name is generated twice, with opposite colours and flag, and the two byte arrays
        // must match.
        const QString face = QString::fromLatin1(name);
        QCOMPARE(builtinFaceSvg(face, QStringLiteral("#ff0000"), QStringLiteral("#00ff00"), true),
                 builtinFaceSvg(face, QString(), QString(), false));
    }
}

void TestFaceLoading::builtinFacesLoad_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("name");
    // The default row expects an empty reference and built-in name; every other row expects the
    // text after the prefix, seed included, as the built-in name.
    QTest::newRow("default") << QString() << QString();
    for (const char *name : {"icon", "silver", "spiral", "honeycomb", "kaleidoscope:1"})
        QTest::newRow(name) << builtin(QString::fromLatin1(name)) << QString::fromLatin1(name);
}

void TestFaceLoading::builtinFacesLoad()
{
    QFETCH(QString, reference);
    QFETCH(QString, name);
    const auto face =
        loadFace(reference, QStringLiteral("#ffffff"), QStringLiteral("#000000"), false);
    QVERIFY(face);
    QCOMPARE(face->reference, reference);
    QCOMPARE(face->builtinName, name);
    QVERIFY(face->renderer && face->renderer->isValid());
    QCOMPARE(face->aspect, 1.0);
    // Every built-in face is drawn on a 100 by 100 canvas, hence the aspect of 1.
    QCOMPARE(face->renderer->defaultSize(), QSize(100, 100));

    // The dial is drawn: its centre is covered, the corners are not.
    const QImage image = look(*face);
    // Pixel (32,32) is the middle of the 64 pixel image. A corner maps to (0,0) or (100,100) on
    // the canvas, about 70.7 units from the centre, which is outside the radius 40 dial and its
    // stroke.
    QCOMPARE(qAlpha(image.pixel(32, 32)), 255);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(63, 63)), 0);
}

void TestFaceLoading::honeycombArtwork()
{
    const QByteArray svg = builtinFaceSvg(QStringLiteral("honeycomb"), QString(), QString(), false);
    // The honeycomb text ends without a newline, so splitting yields no trailing empty line,
    // unlike the spiral below.
    QVERIFY(svg.endsWith("</svg>"));
    const QList<QByteArray> lines = svg.split('\n');
    QCOMPARE(lines.size(), 86); // the root, 84 elements, the closing tag
    QCOMPARE(lines.at(1),
             QByteArray("  <circle cx=\"50\" cy=\"50\" r=\"40.0\" fill=\"#000000\" />"));
    QCOMPARE(lines.at(84),
             QByteArray("  <circle cx=\"50\" cy=\"50\" r=\"40\" fill=\"none\" "
                        "stroke=\"#000000\" stroke-width=\"3\" />"));
    // Each polygon line has coordinates with one decimal and a grey fill whose three hex pairs are
    // forced equal by the \3 backreference.
    const QRegularExpression polygonLine(
        QStringLiteral("^  <polygon points=\"(\\d+\\.\\d,\\d+\\.\\d)( \\d+\\.\\d,\\d+\\.\\d)+\" "
                       "fill=\"#([0-9a-f]{2})\\3\\3\" />$"));
    for (int i = 2; i < 84; ++i)
        QVERIFY2(polygonLine.match(QString::fromLatin1(lines.at(i))).hasMatch(), lines.at(i));

    const QList<Polygon> all = polygons(svg);
    QCOMPARE(all.size(), 82);
    // By their position in the output, the first 43 polygons are the cells and the remaining 39
    // are the facets.
    const QList<Polygon> cells = all.mid(0, 43);
    const QList<Polygon> facets = all.mid(43);
    int darkest = 255, lightest = 0;
    for (const Polygon &cell : cells) {
        darkest = qMin(darkest, cell.grey);
        lightest = qMax(lightest, cell.grey);
        // Every cell centroid lies strictly inside the dial radius of 40 around (50,50).
        QVERIFY(QLineF(cell.centroid, QPointF(50, 50)).length() < 40);
    }
    // Cell greys span 0x03 to 0x23 (3 to 35) and facet greys span 0x75 to 0xfc (117 to 252), so
    // the two layers never overlap in brightness.
    QCOMPARE(darkest, 0x03);
    QCOMPARE(lightest, 0x23);
    darkest = 255, lightest = 0;
    for (const Polygon &facet : facets) {
        darkest = qMin(darkest, facet.grey);
        lightest = qMax(lightest, facet.grey);
    }
    QCOMPARE(darkest, 0x75);
    QCOMPARE(lightest, 0xfc);

    // Lit from the top left: both layers darken towards the bottom right.
    const auto cellHalves = meanGreyByHalf(cells);
    const auto facetHalves = meanGreyByHalf(facets);
    // The margins, 8 grey levels for cells and 40 for facets, demand a clear difference between
    // the halves rather than a slight tilt.
    QVERIFY(cellHalves.first > cellHalves.second + 8);
    QVERIFY(facetHalves.first > facetHalves.second + 40);
}

void TestFaceLoading::spiralArtwork()
{
    const QByteArray svg = builtinFaceSvg(QStringLiteral("spiral"), QString(), QString(), false);
    const QList<QByteArray> lines = svg.split('\n');
    QCOMPARE(lines.size(), 6); // the root, 3 elements, the closing tag, the final newline
    QCOMPARE(lines.at(1), QByteArray("  <circle cx=\"50\" cy=\"50\" r=\"40\" fill=\"#e8e8e8\" />"));
    QCOMPARE(lines.at(3),
             QByteArray("  <circle cx=\"50\" cy=\"50\" r=\"40\" stroke=\"#171717\" "
                        "stroke-width=\"1\" fill=\"none\" />"));
    QCOMPARE(lines.at(4), QByteArray("</svg>"));
    QCOMPARE(lines.at(5), QByteArray());

    // The spiral is a single path element whose d attribute holds every point.
    const QByteArray path = lines.at(2);
    QVERIFY(path.startsWith("  <path d=\"M 50.00 50.87 L "));
    QVERIFY(path.endsWith(" L 50.00 49.13 Z\" fill=\"#141414\"/>"));
    // Cuts out only the d attribute value, from after its opening quote to the quote before fill,
    // then splits it into words.
    const QList<QByteArray> words = path.mid(int(qstrlen("  <path d=\"")),
                                             path.indexOf("\" fill") - int(qstrlen("  <path d=\"")))
                                        .split(' ');
    QCOMPARE(words.last(), QByteArray("Z"));
    // Once the closing Z is set aside, the words must form whole triples of a command and two
    // coordinates.
    QCOMPARE((words.size() - 1) % 3, 0);
    // Coordinates carry exactly two decimals, as in 50.87.
    const QRegularExpression number(QStringLiteral("^\\d+\\.\\d\\d$"));
    double innermost = 100, outermost = 0;
    // The condition i + 2 < size stops before the lone Z; the first triple must be a move and
    // every later one a line.
    for (int i = 0; i + 2 < words.size(); i += 3) {
        QCOMPARE(words.at(i), QByteArray(i == 0 ? "M" : "L"));
        QVERIFY(number.match(QString::fromLatin1(words.at(i + 1))).hasMatch());
        QVERIFY(number.match(QString::fromLatin1(words.at(i + 2))).hasMatch());
        // The distance of each point from the dial centre; the start (50.00, 50.87) is 0.87 away.
        const double r =
            QLineF(QPointF(50, 50), QPointF(words.at(i + 1).toDouble(), words.at(i + 2).toDouble()))
                .length();
        innermost = qMin(innermost, r);
        outermost = qMax(outermost, r);
    }
    // Winds out from the centre to just outside the dial, over some six turns
    // of 200 points each way.
    QVERIFY(innermost < 1.0);
    // Puts the last turn half a unit past the radius 40 rim.
    QVERIFY(qAbs(outermost - 40.5) < 0.01);
    // Integer division drops the lone Z, so this counts the points.
    QVERIFY(words.size() / 3 > 2000);
}

void TestFaceLoading::unknownNames_data()
{
    QTest::addColumn<QString>("name");
    // Names must match exactly and case-sensitively, so an empty name, a capital letter, a stray
    // space or a kaleidoscope without its colon are all rejected.
    QTest::newRow("nothing after the prefix") << QString();
    QTest::newRow("capital letter") << QStringLiteral("Icon");
    QTest::newRow("not a face") << QStringLiteral("clock");
    QTest::newRow("kaleidoscope without colon") << QStringLiteral("kaleidoscope");
    QTest::newRow("kaleidoscope capitalised") << QStringLiteral("Kaleidoscope:5");
    QTest::newRow("trailing space") << QStringLiteral("silver ");
}

void TestFaceLoading::unknownNames()
{
    QFETCH(QString, name);
    QVERIFY(builtinFaceSvg(name, QString(), QString(), false).isEmpty());
    QVERIFY(!isBuiltinFaceName(name));
    // The expected warning quotes the name as given after the prefix and must be registered before
    // loadFace logs it.
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(
            QStringLiteral("WARNING: unknown built-in face %1; using the default").arg(name)));
    const auto face = loadFace(builtin(name), QString(), QString(), false);
    expectDefaultFace(*face);
}

void TestFaceLoading::unreadableFiles_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("plain text") << QByteArray("not a picture\n");
    QTest::newRow("blank file") << QByteArray("\n");
    QTest::newRow("xml but not svg")
        << QByteArray("<?xml version=\"1.0\"?><note><to>x</to></note>");
    // The length is given because the literal contains NUL bytes; without it the array would end
    // at the first NUL, after 8 bytes. The count is 8 signature bytes, three NULs, a carriage
    // return and IHDR, which makes 16.
    QTest::newRow("png bytes") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}

void TestFaceLoading::unreadableFiles()
{
    QFETCH(QByteArray, contents);
    // The temporary directory and its contents are removed when it goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("face.svg"));
    // No file is written for the empty row, so loadFace gets a path that does not exist.
    if (!contents.isEmpty())
        QVERIFY(writeFile(path, contents));

    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("WARNING: could not load face %1").arg(path)));
    const auto face = loadFace(path, QString(), QString(), false);
    expectDefaultFace(*face);
}

void TestFaceLoading::nonRegularFilesGiveTheDefault_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("directory") << "directory";
    QTest::newRow("endless device") << "device";
    // This row writes a well-formed SVG padded with kMaxFileSize spaces, so the file is larger
    // than that limit by the length of its tags.
    QTest::newRow("over the size limit") << "huge";
}

void TestFaceLoading::nonRegularFilesGiveTheDefault()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("face.svg"));
    // A FIFO holds a reader until some writer opens it, and /dev/zero never ends; the directory
    // and the oversized file cover the other paths that cannot be read as a face.
    if (kind == u"fifo")
        QVERIFY(makeFifo(path));
    else if (kind == u"directory")
        QVERIFY(QDir().mkpath(path));
    else if (kind == u"device")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else
        QVERIFY(writeFile(path,
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 20\">"
                              + QByteArray(kMaxFileSize, ' ') + "</svg>"));

    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("WARNING: could not load face %1").arg(path)));
    // moveToThread may only be called from the thread that owns the object, so the lambda hands
    // the renderer over to this thread, where the test renders it.
    QThread *const here = QThread::currentThread();
    auto face = resultWithoutBlocking(path, [&] {
        auto loaded = loadFace(path, QString(), QString(), false);
        loaded->renderer->moveToThread(here);
        return loaded;
    });
    // face is empty when resultWithoutBlocking produced no result, which the message reports as
    // loading that blocked.
    QVERIFY2(face, "loading blocked on the FIFO");
    // The double dereference unwraps the returned result and then the face pointer inside it.
    expectDefaultFace(**face);
}

void TestFaceLoading::compressedFileLoads()
{
    // A gzip-compressed face (.svgz) loads as before.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.svgz"));
    QProcess gzip;
    // -c writes the compressed stream to standard output and -n leaves out the name and timestamp;
    // this needs a gzip program on the path.
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c"), QStringLiteral("-n")});
    QVERIFY(gzip.waitForStarted());
    gzip.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\"></svg>\n");
    gzip.closeWriteChannel();
    QVERIFY(gzip.waitForFinished());
    const QByteArray compressed = gzip.readAllStandardOutput();
    // A gzip stream begins with the magic bytes 1f 8b.
    QVERIFY(compressed.startsWith("\x1f\x8b"));
    QVERIFY(writeFile(path, compressed));

    const auto face = loadFace(path, QString(), QString(), false);
    QCOMPARE(face->reference, path);
    // The aspect is height over width, so a 200 by 100 view box gives 100 / 200 = 0.5, which shows
    // the content was decompressed and read.
    QCOMPARE(face->aspect, 0.5);
}

void TestFaceLoading::kaleidoscopeSeeds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint64>("seed");
    // A seed is taken only from a whole unsigned 64-bit decimal. Empty, non-numeric, negative,
    // mixed or overflowing text falls back to 0; e.g. 18446744073709551615 (2^64 - 1) parses, but
    // one more does not.
    QTest::newRow("nothing after the colon") << QStringLiteral("kaleidoscope:") << quint64(0);
    QTest::newRow("not a number") << QStringLiteral("kaleidoscope:abc") << quint64(0);
    QTest::newRow("zero") << QStringLiteral("kaleidoscope:0") << quint64(0);
    QTest::newRow("seven") << QStringLiteral("kaleidoscope:7") << quint64(7);
    QTest::newRow("largest") << QStringLiteral("kaleidoscope:18446744073709551615")
                             << std::numeric_limits<quint64>::max();
    QTest::newRow("one past the largest")
        << QStringLiteral("kaleidoscope:18446744073709551616") << quint64(0);
    QTest::newRow("negative") << QStringLiteral("kaleidoscope:-1") << quint64(0);
    QTest::newRow("digits then letters") << QStringLiteral("kaleidoscope:12ab") << quint64(0);
}

void TestFaceLoading::kaleidoscopeSeeds()
{
    QFETCH(QString, name);
    QFETCH(quint64, seed);
    const QString white = QStringLiteral("#ffffff");
    const QString black = QStringLiteral("#000000");
    // The expected bytes come straight from kaleidoscopeSvg, so builtinFaceSvg must parse the seed
    // and pass the colours through unchanged.
    const QByteArray expected = kaleidoscopeSvg(seed, white, black, false);
    QCOMPARE(builtinFaceSvg(name, white, black, false), expected);
    // For nonzero seeds the output must differ from seed 0, so a row cannot pass merely because
    // parsing fell back.
    if (seed != 0)
        QVERIFY(expected != kaleidoscopeSvg(0, white, black, false));

    const auto face = loadFace(builtin(name), white, black, false);
    QCOMPARE(face->reference, builtin(name));
    // The built-in name keeps the text after the prefix as written, even an unparsable seed such
    // as "abc".
    QCOMPARE(face->builtinName, name);
    QCOMPARE(face->aspect, 1.0);
    QCOMPARE(faceDisplayName(*face), QStringLiteral("kaleidoscope"));
    ClockFace reference;
    // A bare ClockFace holding a renderer of the expected bytes gives a reference rendering to
    // compare with.
    reference.renderer = std::make_unique<QSvgRenderer>(expected);
    QCOMPARE(look(*face), look(reference));
}

void TestFaceLoading::kaleidoscopeDominantColour()
{
    // In "Original" mode with a rolled face colour, the colour that covers
    // most of the dial becomes the face colour itself.
    const QString face = QStringLiteral("#123456");
    const QString wire = QStringLiteral("#fedcba");
    // The same seed is generated with the flag off and on; only the flagged output may use the
    // face colour as a fill.
    const QByteArray plain = builtinFaceSvg(QStringLiteral("kaleidoscope:99"), face, wire, false);
    const QByteArray dominant = builtinFaceSvg(QStringLiteral("kaleidoscope:99"), face, wire, true);
    QVERIFY(!plain.contains("fill=\"#123456\""));
    QVERIFY(dominant.contains("fill=\"#123456\""));
    QVERIFY(dominant.contains("stroke=\"#fedcba\""));
}

void TestFaceLoading::aspectOfFiles_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<double>("aspect");
    // The aspect is height over width. It comes from the view box when that has a usable size, and
    // otherwise from the width and height attributes; e.g. width 200 and height 50 give 0.25.
    QTest::newRow("view box") << QByteArray("viewBox=\"0 0 200 100\"") << 0.5;
    QTest::newRow("view box wins over size")
        << QByteArray("viewBox=\"0 0 200 100\" width=\"10\" height=\"90\"") << 0.5;
    QTest::newRow("width and height") << QByteArray("width=\"200\" height=\"50\"") << 0.25;
    // A view box of zero width is not used, so the size attributes decide.
    QTest::newRow("empty view box, size")
        << QByteArray("viewBox=\"0 0 0 100\" width=\"200\" height=\"50\"") << 0.25;
    // A 50 by 150 view box gives 150 / 50 = 3.
    QTest::newRow("tall") << QByteArray("viewBox=\"0 0 50 150\"") << 3.0;
    // A root with neither attribute counts as square.
    QTest::newRow("nothing at all") << QByteArray() << 1.0;
    // Such a face would ask for a window millions of pixels high or wide.
    QTest::newRow("needle, kept to eight times") << QByteArray("viewBox=\"0 0 1 100000\"") << 8.0;
    // Aspects are clamped to between 1/8 and 8, so 100000 / 1 becomes 8 and 1 / 100000 becomes
    // 0.125.
    QTest::newRow("ribbon, kept to an eighth")
        << QByteArray("width=\"100000\" height=\"1\"") << 0.125;
}

void TestFaceLoading::aspectOfFiles()
{
    QFETCH(QByteArray, root);
    QFETCH(double, aspect);
    QTemporaryDir dir;
    // The file name contains a space, and the display name must still be the whole file name
    // without its directory.
    const QString path = dir.filePath(QStringLiteral("wide face.svg"));
    QVERIFY(writeFile(path, "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + "></svg>\n"));
    const auto face = loadFace(path, QString(), QString(), false);
    QCOMPARE(face->reference, path);
    QVERIFY(face->builtinName.isEmpty());
    QCOMPARE(face->aspect, aspect);
    QCOMPARE(faceDisplayName(*face), QStringLiteral("wide face.svg"));
}

void TestFaceLoading::inputsFromSettings_data()
{
    QTest::addColumn<bool>("faceDefault");
    QTest::addColumn<bool>("recolor");
    QTest::addColumn<bool>("rolled");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("faceColor");
    QTest::addColumn<QString>("wireColor");
    QTest::addColumn<bool>("dominant");
    const QString svg = QStringLiteral("builtin:kaleidoscope:5");
    const QString white = QStringLiteral("#ffffff");
    const QString black = QStringLiteral("#000000");
    const QString face = QStringLiteral("#3aa0d8");
    const QString wire = QStringLiteral("#0b0d14");
    // In recolor mode the colours become white and black and dominantToFace stays off, whatever
    // the roll flag.
    QTest::newRow("recolor") << false << true << false << svg << white << black << false;
    QTest::newRow("recolor, rolled") << false << true << true << svg << white << black << false;
    // Original mode passes the settings' colours through, and dominantToFace is on only when the
    // face colour was rolled.
    QTest::newRow("original") << false << false << false << svg << face << wire << false;
    QTest::newRow("original, rolled") << false << false << true << svg << face << wire << true;
    // With face_default set the reference is empty, but the colours and the dominant flag follow
    // the same rules as original mode.
    QTest::newRow("default face") << true << false << true << QString() << face << wire << true;
}

void TestFaceLoading::inputsFromSettings()
{
    QFETCH(bool, faceDefault);
    QFETCH(bool, recolor);
    QFETCH(bool, rolled);
    // All rows share these settings apart from the three flags; QTEST compares each field with the
    // column of the same name in the current row.
    ClockSettings settings;
    settings.face_svg = QStringLiteral("builtin:kaleidoscope:5");
    settings.face_default = faceDefault;
    settings.face_recolor = recolor;
    settings.face_color_rolled = rolled;
    settings.face_color = QStringLiteral("#3aa0d8");
    settings.wire_color = QStringLiteral("#0b0d14");
    const FaceInputs inputs = faceInputs(settings);
    QTEST(inputs.reference, "reference");
    QTEST(inputs.faceColor, "faceColor");
    QTEST(inputs.wireColor, "wireColor");
    QTEST(inputs.dominantToFace, "dominant");
}

void TestFaceLoading::recolorModeIgnoresKaleidoscopeColours()
{
    ClockSettings settings;
    settings.face_default = false;
    settings.face_recolor = true;
    settings.face_svg = QStringLiteral("builtin:kaleidoscope:42");
    // The first load uses the default colours of a fresh ClockSettings.
    const auto first = loadFace(faceInputs(settings));

    settings.face_color = QStringLiteral("#8b0000");
    settings.wire_color = QStringLiteral("#00ff00");
    settings.face_color_rolled = true;
    settings.wire_color_rolled = true;
    // Changed colours and both roll flags must leave the recolored kaleidoscope looking the same.
    const auto second = loadFace(faceInputs(settings));
    QCOMPARE(look(*second), look(*first));

    // The same seed in "Original" mode takes the clock's colours.
    settings.face_recolor = false;
    const auto original = loadFace(faceInputs(settings));
    // With recolor off the rolled colours reach the generator, so the rendering must change.
    QVERIFY(look(*original) != look(*first));
}

void TestFaceLoading::defaultFaceIgnoresReference()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.svg"));
    // A valid built-in, an unknown built-in and a missing file must all give the default face when
    // face_default is set, because the reference is never consulted.
    for (const QString &svg :
         {builtin(QStringLiteral("honeycomb")), builtin(QStringLiteral("nope")), path}) {
        ClockSettings settings;
        settings.face_default = true;
        settings.face_svg = svg;
        const auto face = loadFace(faceInputs(settings)); // no warning either
        expectDefaultFace(*face);
    }
}

void TestFaceLoading::displayNames_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("display");
    // Built-in names map to fixed labels, e.g. "icon" shows as "gradient dial", and every
    // kaleidoscope seed shares the label "kaleidoscope".
    QTest::newRow("default") << QString() << QStringLiteral("built-in");
    QTest::newRow("icon") << builtin(QStringLiteral("icon")) << QStringLiteral("gradient dial");
    QTest::newRow("silver") << builtin(QStringLiteral("silver")) << QStringLiteral("silver dial");
    QTest::newRow("spiral") << builtin(QStringLiteral("spiral")) << QStringLiteral("spiral dial");
    QTest::newRow("honeycomb") << builtin(QStringLiteral("honeycomb"))
                               << QStringLiteral("honeycomb");
    QTest::newRow("kaleidoscope") << builtin(QStringLiteral("kaleidoscope:123"))
                                  << QStringLiteral("kaleidoscope");
}

void TestFaceLoading::displayNames()
{
    QFETCH(QString, reference);
    // The label is checked on the record that loadFace builds, not on one made by hand.
    const auto face = loadFace(reference, QString(), QString(), false);
    QTEST(faceDisplayName(*face), "display");
}

void TestFaceLoading::displayNameOfOtherBuiltin()
{
    // A face record naming a built-in face this table does not list shows
    // that name.
    ClockFace odd;
    // A hand-made record without a renderer is used, since only its names feed the label.
    odd.reference = QStringLiteral("builtin:other");
    odd.builtinName = QStringLiteral("other");
    QCOMPARE(faceDisplayName(odd), QStringLiteral("other"));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(TestFaceLoading)
#include "tst_faceloading.moc"
