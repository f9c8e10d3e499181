#include "faces/kaleidoscope.h"
#include "testing.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

#include <charconv>
#include <cmath>
#include <cstring>

// Golden files pin the generated text byte for byte: a stored clock keeps
// only its seed, so any change to the order of draws, the element templates
// or the number formatting would silently change every saved kaleidoscope.
//
// To regenerate them after a deliberate change of the picture, run the test
// with HORALO_UPDATE_GOLDEN=1 in the environment; it then writes the files
// into the source tree instead of comparing (and fails, so that an update
// never passes unnoticed), e.g.
//     HORALO_UPDATE_GOLDEN=1 ./tests/faces/tst_kaleidoscope goldenFiles
// and review the difference before committing it.
//
// Numbers are written as QString::number(x, 'f', 2) (three decimals for
// stroke widths), which gives the same bytes as QString::arg(x, 0, 'f', 2):
// the C locale whatever the user's, no padding, the exact binary value
// rounded, with exact ties rounded away from zero ("0.13" for 0.125, where
// printf would write "0.12"). Every number in the text is positive:
// coordinates lie within 10..90 because no point is farther than 40 from the
// centre at (50, 50), radii are at least 6.4 and widths at least 0.06. So
// the spelling "-0.00" that Qt gives a tiny negative number cannot occur;
// parse() below refuses any minus sign, which holds that in place over
// thousands of seeds.

namespace {

constexpr quint64 kMultiplier = 0x2545F4914F6CDD1DULL;
constexpr quint64 kIncrement = 0x14057B7EF767814FULL;

// The seed whose mixed state seed * multiplier + increment is 0 (mod 2^64):
// -increment times the multiplier's inverse.
constexpr quint64 zeroMixSeed()
{
    quint64 inverse = kMultiplier; // Newton's iteration for the inverse mod 2^64
    for (int i = 0; i < 6; ++i)
        inverse *= 2 - kMultiplier * inverse;
    return (0 - kIncrement) * inverse;
}
constexpr quint64 kZeroMixSeed = zeroMixSeed();
static_assert(kZeroMixSeed == 3234631349491201957ULL);

const QString kGoldenDir = QStringLiteral(HORALO_KALEIDOSCOPE_GOLDEN_DIR);

struct Look
{
    const char *name;
    const char *face;
    const char *wire;
    bool dominant;
};

// "Recolor" mode, "Original" mode with a rolled face colour (dominant step
// applied), and "Original" mode with a chosen face colour.
const Look kRecolor = {"recolor", "#ffffff", "#000000", false};
const Look kRolled = {"rolled", "#3a7bd5", "#1b1b1b", true};
const Look kChosen = {"chosen", "#c0392b", "#f5f5f5", false};

// What builtinFaceSvg makes of a kaleidoscope reference.
QByteArray face(quint64 seed, const Look &look)
{
    const QByteArray svg = kaleidoscopeSvg(seed, QString::fromLatin1(look.face),
                                           QString::fromLatin1(look.wire), look.dominant);
    return look.dominant ? applyDominantColor(svg, QString::fromLatin1(look.face)) : svg;
}

// One generated text, taken apart.
struct Parsed
{
    QList<double> discRadii; // filled discs, in order
    QStringList discFills;
    QStringList polygonFills; // filled polygons, in order
    QSet<int> polygonCorners;
    double farthest = 0; // of all polygon corners from the centre
    QStringList colors; // distinct fills, in order of first use
    int polygonOutlines = 0;
    int ringOutlines = 0;
    QList<double> strokeWidths;
    QSet<QString> strokes;
    bool outlinesAfterFills = true;
};

// Takes `prefix`, then everything up to the next quote, from the front of rest.
bool take(QByteArrayView &rest, QByteArrayView prefix, QByteArrayView *value)
{
    if (!rest.startsWith(prefix))
        return false;
    rest = rest.sliced(prefix.size());
    const qsizetype end = rest.indexOf('"');
    if (end < 0)
        return false;
    *value = rest.first(end);
    rest = rest.sliced(end + 1);
    return true;
}

bool isColorName(QByteArrayView text)
{
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!QByteArrayView("0123456789abcdef").contains(text[i]))
            return false;
    }
    return true;
}

// A plain decimal number, digits and a point only.
double number(QByteArrayView text, bool *ok)
{
    double value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    *ok = *ok && error == std::errc() && stop == end && !text.isEmpty() && text.front() != '-';
    return value;
}

// Reads the generated text line by line; an element that fits none of the
// four templates fails the test through an unexpected warning.
Parsed parse(const QByteArray &svg)
{
    Parsed parsed;
    QList<QByteArray> names; // the same QString for the same fill, no copies
    const auto fillName = [&](QByteArrayView fill) {
        const qsizetype at = names.indexOf(fill);
        if (at >= 0)
            return parsed.colors[at];
        names.append(fill.toByteArray());
        parsed.colors.append(QString::fromLatin1(fill));
        return parsed.colors.last();
    };

    const QList<QByteArray> lines = svg.split('\n');
    bool inOutlines = false;
    for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
        QByteArrayView rest(lines[i]);
        QByteArrayView geometry, fill, stroke, width;
        const bool circle = take(rest, "<circle cx=\"50\" cy=\"50\" r=\"", &geometry);
        const bool polygon = !circle && take(rest, "<polygon points=\"", &geometry);
        bool ok = (circle || polygon) && take(rest, " fill=\"", &fill);
        const bool outline = ok && fill == QByteArrayView("none");
        if (outline) {
            ok = take(rest, " stroke=\"", &stroke) && isColorName(stroke)
                && take(rest, " stroke-width=\"", &width);
        } else {
            ok = ok && isColorName(fill);
        }
        ok = ok && rest == QByteArrayView("/>");

        int corners = 0;
        double farthest = 0;
        if (ok && polygon) {
            for (QByteArrayView pairs = geometry; ok && !pairs.isEmpty(); ++corners) {
                const qsizetype space = pairs.indexOf(' ');
                const QByteArrayView pair = space < 0 ? pairs : pairs.first(space);
                pairs = space < 0 ? QByteArrayView() : pairs.sliced(space + 1);
                const qsizetype comma = pair.indexOf(',');
                ok = comma > 0;
                const double x = number(pair.first(qMax(comma, 0)), &ok);
                const double y = number(pair.sliced(comma + 1), &ok);
                farthest = qMax(farthest, std::hypot(x - 50, y - 50));
            }
        }
        const double radius = circle ? number(geometry, &ok) : 0;
        const double strokeWidth = outline ? number(width, &ok) : 0;
        if (!ok) {
            qWarning("unexpected line: %s", lines[i].constData());
            continue;
        }

        if (outline) {
            inOutlines = true;
            (polygon ? parsed.polygonOutlines : parsed.ringOutlines) += 1;
            parsed.strokes.insert(QString::fromLatin1(stroke));
            parsed.strokeWidths.append(strokeWidth);
            continue;
        }
        parsed.outlinesAfterFills = parsed.outlinesAfterFills && !inOutlines;
        if (circle) {
            parsed.discRadii.append(radius);
            parsed.discFills.append(fillName(fill));
        } else {
            parsed.polygonFills.append(fillName(fill));
            parsed.polygonCorners.insert(corners);
            parsed.farthest = qMax(parsed.farthest, farthest);
        }
    }
    return parsed;
}

// Seeds spread over the whole 64-bit range.
quint64 spreadSeed(int i)
{
    return quint64(i) * 0x9E3779B97F4A7C15ULL;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A flat SVG of rectangles (x, width, colour) over the full height of a
// 100 x 100 user space.
struct Band
{
    int x;
    int width;
    const char *fill;
};
QByteArray bands(std::initializer_list<Band> list, const char *extra = "")
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n";
    for (const Band &band : list) {
        svg +=
            QStringLiteral("<rect x=\"%1\" y=\"0\" width=\"%2\" height=\"100\" fill=\"%3\"%4/>\n")
                .arg(band.x)
                .arg(band.width)
                .arg(QLatin1String(band.fill), QLatin1String(extra))
                .toUtf8();
    }
    svg += "</svg>\n";
    return svg;
}

// How many opaque pixels of each colour a rendering at the step's own size shows.
QHash<QString, int> coverage(const QByteArray &svg)
{
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QHash<QString, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) >= 250)
                ++counts[QColor(pixel).name()];
        }
    }
    return counts;
}

} // namespace

class TestKaleidoscope : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    void randomSource_data();
    void randomSource();
    void uniformAndPick();
    void goldenFiles_data();
    void goldenFiles();
    void sameBytesOnRepeatedRuns();
    void manySeeds_data();
    void manySeeds();
    void invalidColours_data();
    void invalidColours();
    void duplicatePaletteNames();
    void dominantStep_data();
    void dominantStep();
    void dominantStepLeavesBadInputAlone_data();
    void dominantStepLeavesBadInputAlone();
    void dominantStepUnparsableText();
    void dominantColourCoversTheMostOfTheDial();
};

void TestKaleidoscope::randomSource_data()
{
    // Reference values computed independently (Python big integers).
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<quint64>("state");
    QTest::addColumn<quint64>("first");
    QTest::addColumn<quint64>("second");
    QTest::addColumn<quint64>("third");

    QTest::newRow("0") << quint64(0) << quint64(0x14057b7ef767814f) << quint64(0x1d1b365589ad71f9)
                       << quint64(0x613f4900726d631e) << quint64(0x994147a9f2f34d20);
    QTest::newRow("1") << quint64(1) << quint64(0x394b701046d45e6c) << quint64(0x3c4def6c631e8090)
                       << quint64(0x4fc71d46cf56a63f) << quint64(0xf5d83d3555645d7b);
    QTest::newRow("2^64-1") << ~quint64(0) << quint64(0xeebf86eda7faa432)
                            << quint64(0x21ee85dbc0d23752) << quint64(0xdc761b7d487a075d)
                            << quint64(0x5f12c7d4e62b49e3);
    QTest::newRow("mixes to 0") << kZeroMixSeed << quint64(0x9e3779b97f4a7c15)
                                << quint64(0x7403d1a28c9a2599) << quint64(0xdd70f339ab8ecb5e)
                                << quint64(0x7d974833520ea11e);
    QTest::newRow("42") << quint64(42) << quint64(0x317f9b55ff43c811) << quint64(0x9e9bd982edf0d1dd)
                        << quint64(0xfc06e39fd94b78be) << quint64(0xe2395ff17781f5ac);
}

void TestKaleidoscope::randomSource()
{
    QFETCH(quint64, seed);
    QFETCH(quint64, state);
    QFETCH(quint64, first);
    QFETCH(quint64, second);
    QFETCH(quint64, third);

    KaleidoscopeRandom random(seed);
    QCOMPARE(random.state(), state);
    QCOMPARE(random.next64(), first);
    QCOMPARE(random.next64(), second);
    QCOMPARE(random.next64(), third);
}

void TestKaleidoscope::uniformAndPick()
{
    QCOMPARE(kZeroMixSeed * kMultiplier + kIncrement, quint64(0));

    // Independently computed: u of the first draw of seed 42, then a draw
    // sequence of seed 1 mixing uniform and pick.
    QVERIFY(sameBits(KaleidoscopeRandom(42).uniform(0, 1), 0.6195655769969932));
    QCOMPARE(KaleidoscopeRandom(42).pick(3), quint64(1));
    QCOMPARE(KaleidoscopeRandom(42).pick(5), quint64(2));
    QCOMPARE(KaleidoscopeRandom(42).pick(7), quint64(1));

    KaleidoscopeRandom random(1);
    QVERIFY(sameBits(random.uniform(0.06, 0.14), 0.07884513580030174));
    QCOMPARE(random.pick(5), quint64(4));
    QCOMPARE(random.pick(1000003), quint64(181630));

    // Every draw moves the state by exactly one step.
    KaleidoscopeRandom a(7), b(7);
    a.uniform(0, 1);
    b.pick(1000);
    QCOMPARE(a.state(), b.state());
    b.next64();
    a.uniform(-5, 5);
    QCOMPARE(a.state(), b.state());

    // u never reaches 1, even for the largest output.
    for (int i = 0; i < 10000; ++i) {
        const double u = random.uniform(0, 1);
        QVERIFY(u >= 0 && u < 1);
    }
}

void TestKaleidoscope::goldenFiles_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("look");

    const Look *looks[] = {&kRecolor, &kRolled, &kChosen};
    const struct
    {
        const char *name;
        quint64 seed;
        QList<int> looks;
    } cases[] = {
        {"0", 0, {0, 1}},
        {"1", 1, {0, 1}},
        {"18446744073709551615", ~quint64(0), {0, 1}},
        {"3234631349491201957", kZeroMixSeed, {0, 1}},
        {"20240229", 20240229, {2}},
    };
    for (const auto &c : cases) {
        for (const int look : c.looks)
            QTest::addRow("%s-%s", c.name, looks[look]->name) << c.seed << look;
    }
}

void TestKaleidoscope::goldenFiles()
{
    QFETCH(quint64, seed);
    QFETCH(int, look);
    const Look &chosen = look == 0 ? kRecolor : look == 1 ? kRolled : kChosen;

    const QByteArray svg = face(seed, chosen);
    QVERIFY(QSvgRenderer(svg).isValid());
    const QString path = QStringLiteral("%1/kaleidoscope-%2-%3.svg")
                             .arg(kGoldenDir, QString::number(seed), QLatin1String(chosen.name));

    if (qEnvironmentVariableIntValue("HORALO_UPDATE_GOLDEN") == 1) {
        QVERIFY(writeFile(path, svg));
        QFAIL(qPrintable(QStringLiteral("wrote %1").arg(path)));
    }

    const QByteArray golden = readFile(path);
    QVERIFY2(!golden.isEmpty(), qPrintable(QStringLiteral("missing %1").arg(path)));
    if (svg != golden) {
        const QList<QByteArray> got = svg.split('\n');
        const QList<QByteArray> want = golden.split('\n');
        for (qsizetype i = 0; i < qMax(got.size(), want.size()); ++i) {
            if (got.value(i) != want.value(i)) {
                QFAIL(qPrintable(
                    QStringLiteral("line %1 differs:\n   got %2\n  want %3")
                        .arg(i + 1)
                        .arg(QString::fromUtf8(got.value(i)), QString::fromUtf8(want.value(i)))));
            }
        }
    }
    QCOMPARE(svg, golden);
}

void TestKaleidoscope::sameBytesOnRepeatedRuns()
{
    for (const quint64 seed : {quint64(3), quint64(987654321), ~quint64(0) - 1}) {
        for (const Look *look : {&kRecolor, &kRolled, &kChosen}) {
            const QByteArray first = face(seed, *look);
            QCOMPARE(face(seed, *look), first);
        }
    }
    // Neighbouring seeds give different pictures.
    QSet<QByteArray> seen;
    for (quint64 seed = 0; seed < 20; ++seed)
        seen.insert(kaleidoscopeSvg(seed, "#ffffff", "#000000", false));
    QCOMPARE(seen.size(), 20);
}

void TestKaleidoscope::manySeeds_data()
{
    QTest::addColumn<int>("look");
    QTest::newRow("recolor") << 0;
    QTest::newRow("rolled") << 1;
    QTest::newRow("chosen") << 2;
}

void TestKaleidoscope::manySeeds()
{
    QFETCH(int, look);
    const Look &chosen = look == 0 ? kRecolor : look == 1 ? kRolled : kChosen;
    const QString wire = QString::fromLatin1(chosen.wire);
    const QColor base = QColor::fromString(QString::fromLatin1(chosen.face));
    const QList<double> values = {0.34, 0.5, 0.64, 0.78, 0.92};

    QSet<int> ringCounts, polygonCounts, hues;
    double widest = 0, narrowest = 1;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray svg =
            kaleidoscopeSvg(spreadSeed(i), QString::fromLatin1(chosen.face), wire, chosen.dominant);
        const QString where = QStringLiteral("seed %1").arg(spreadSeed(i));
        QVERIFY2(svg.startsWith("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" "
                                "height=\"100\">\n<circle"),
                 qPrintable(where));
        QVERIFY2(svg.endsWith("/>\n</svg>\n"), qPrintable(where));
        const Parsed p = parse(svg);

        // Rings: 3 to 5 discs from the largest (the dial, 40) down, each
        // outlined once. Neighbours take different entries; in the rolled
        // palette the five names always differ, so the fills differ too.
        QVERIFY2(p.discRadii.size() >= 3 && p.discRadii.size() <= 5, qPrintable(where));
        QCOMPARE(p.discRadii.first(), 40.0);
        for (qsizetype k = 1; k < p.discRadii.size(); ++k) {
            QVERIFY2(p.discRadii[k] <= p.discRadii[k - 1] && p.discRadii[k] > 0, qPrintable(where));
            if (chosen.dominant)
                QVERIFY2(p.discFills[k] != p.discFills[k - 1], qPrintable(where));
        }
        QCOMPARE(p.ringOutlines, p.discRadii.size());
        ringCounts.insert(int(p.discRadii.size()));

        // Shards: N sectors (6, 8, 10, 12) x 2 mirrors x K shapes (6..9),
        // triangles, kites and four-cornered pieces, each outlined once.
        const int shards = int(p.polygonFills.size());
        bool factorises = false;
        for (int n = 6; n <= 12; n += 2) {
            for (int k = 6; k <= 9; ++k)
                factorises = factorises || shards == 2 * n * k;
        }
        QVERIFY2(factorises, qPrintable(where));
        QCOMPARE(p.polygonOutlines, shards);
        polygonCounts.insert(shards);
        QVERIFY2(p.outlinesAfterFills, qPrintable(where));
        QVERIFY2((p.polygonCorners - QSet<int> {3, 4}).isEmpty(), qPrintable(where));

        // No corner beyond the dial: the outer radius b never exceeds 40
        // (the slack is the rounding to two decimals).
        QVERIFY2(p.farthest <= 40.0075, qPrintable(where));

        // Outlines: all in the wire colour, widths within 0.06..1.
        QCOMPARE(p.strokes, QSet<QString> {wire});
        for (const double width : p.strokeWidths) {
            QVERIFY2(width >= 0.06 && width <= 1.0, qPrintable(where));
            widest = qMax(widest, width);
            narrowest = qMin(narrowest, width);
        }

        // The palette: at most five names, each within its look's rule.
        QVERIFY2(p.colors.size() <= 5, qPrintable(where));
        for (const QString &fill : p.colors) {
            const QColor color = QColor::fromString(fill);
            const QString what = where + u' ' + fill;
            if (&chosen == &kRecolor) {
                // Shades of white: hue 0, saturation 0.12, bright, so the
                // tone split turns every disc and shard into a light tone.
                QVERIFY2(color.hsvHue() == 0, qPrintable(what));
                QVERIFY2(qAbs(color.hsvSaturationF() - 0.12) < 0.01, qPrintable(what));
                QVERIFY2(color.valueF() >= 0.7 - 0.5 / 255, qPrintable(what));
            } else if (&chosen == &kRolled) {
                // The five values in some order, saturation at least 0.35,
                // hues spread by the schemes.
                bool known = false;
                for (const double value : values)
                    known = known || qAbs(color.valueF() - value) <= 1.0 / 255;
                QVERIFY2(known, qPrintable(what));
                QVERIFY2(color.hsvSaturationF() >= 0.35 - 0.01, qPrintable(what));
                hues.insert(color.hsvHue() / 30);
            } else {
                // Shades of the face colour: its hue, within the bands.
                QVERIFY2(qAbs(color.hsvHueF() - base.hsvHueF()) < 0.01, qPrintable(what));
                QVERIFY2(color.hsvSaturationF() >= 0.12 - 0.01, qPrintable(what));
                QVERIFY2(color.valueF() >= 0.06 - 0.01, qPrintable(what));
            }
        }
    }
    // The draws reach every count and both width limits.
    QCOMPARE(ringCounts, (QSet<int> {3, 4, 5}));
    QVERIFY(polygonCounts.contains(2 * 6 * 6));
    QVERIFY(polygonCounts.contains(2 * 12 * 9));
    QCOMPARE(narrowest, 0.06);
    QVERIFY(widest > 0.4);
    if (&chosen == &kRolled)
        QVERIFY(hues.size() >= 10); // the schemes reach round the colour wheel
}

void TestKaleidoscope::invalidColours_data()
{
    QTest::addColumn<QString>("faceColor");
    QTest::addColumn<QString>("wireColor");
    QTest::addColumn<QString>("sameFace");
    QTest::addColumn<QString>("sameWire");

    QTest::newRow("empty face") << ""
                                << "#123456"
                                << "#ffffff"
                                << "#123456";
    QTest::newRow("garbage face") << "#12345g"
                                  << "#123456"
                                  << "#ffffff"
                                  << "#123456";
    QTest::newRow("empty wire") << "#3a7bd5"
                                << ""
                                << "#3a7bd5"
                                << "#000000";
    QTest::newRow("garbage wire") << "#3a7bd5"
                                  << "wire"
                                  << "#3a7bd5"
                                  << "#000000";
    QTest::newRow("both") << "nope"
                          << "#zzzzzz"
                          << "#ffffff"
                          << "#000000";
    QTest::newRow("upper-case wire") << "#3a7bd5"
                                     << "#ABCDEF"
                                     << "#3a7bd5"
                                     << "#abcdef";
}

void TestKaleidoscope::invalidColours()
{
    QFETCH(QString, faceColor);
    QFETCH(QString, wireColor);
    QFETCH(QString, sameFace);
    QFETCH(QString, sameWire);

    for (const bool dominant : {false, true}) {
        for (const quint64 seed : {quint64(5), quint64(77777)}) {
            const QByteArray svg = kaleidoscopeSvg(seed, faceColor, wireColor, dominant);
            QCOMPARE(svg, kaleidoscopeSvg(seed, sameFace, sameWire, dominant));
            QCOMPARE(parse(svg).strokes, QSet<QString> {sameWire});
        }
    }
}

void TestKaleidoscope::duplicatePaletteNames()
{
    // In Recolor mode the brighter values all clamp to the same near-white,
    // so the palette holds one name several times; the draws still treat
    // the entries apart (neighbouring discs may then look alike), and the
    // dominant step sees each name once.
    bool sawNeighbours = false;
    for (int i = 0; i < 200 && !sawNeighbours; ++i) {
        const Parsed p = parse(kaleidoscopeSvg(spreadSeed(i), "#ffffff", "#000000", false));
        for (qsizetype k = 1; k < p.discFills.size(); ++k)
            sawNeighbours = sawNeighbours || p.discFills[k] == p.discFills[k - 1];
    }
    QVERIFY(sawNeighbours);

    // Two spellings of one colour are one colour: fewer than two, unchanged.
    const QByteArray svg = bands({{0, 50, "#AABBCC"}, {50, 50, "#aabbcc"}});
    QCOMPARE(applyDominantColor(svg, "#ff0000"), svg);
}

void TestKaleidoscope::dominantStep_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QString>("faceColor");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray wide = bands({{0, 30, "#112233"}, {30, 70, "#445566"}, {0, 10, "#112233"}});
    QTest::newRow("most covering")
        << wide << "#FF8000"
        << bands({{0, 30, "#112233"}, {30, 70, "#ff8000"}, {0, 10, "#112233"}});

    // Exactly half each (80 pixel columns): the first named colour wins,
    // whichever it is.
    QTest::newRow("tie, earlier first")
        << bands({{0, 50, "#111111"}, {50, 50, "#eeeeee"}}) << "#00ff00"
        << bands({{0, 50, "#00ff00"}, {50, 50, "#eeeeee"}});
    QTest::newRow("tie, other order")
        << bands({{50, 50, "#eeeeee"}, {0, 50, "#111111"}}) << "#00ff00"
        << bands({{50, 50, "#00ff00"}, {0, 50, "#111111"}});

    // A colour drawn twice counts once, with both areas; every use changes.
    QTest::newRow("repeated colour")
        << bands({{0, 30, "#aaaaaa"}, {30, 40, "#bbbbbb"}, {70, 30, "#aaaaaa"}}) << "#0000ff"
        << bands({{0, 30, "#0000ff"}, {30, 40, "#bbbbbb"}, {70, 30, "#0000ff"}});

    // A colour hidden under another counts only where it shows.
    QTest::newRow("covered") << bands({{0, 100, "#aaaaaa"}, {0, 60, "#bbbbbb"}}) << "#0000ff"
                             << bands({{0, 100, "#aaaaaa"}, {0, 60, "#0000ff"}});
}

void TestKaleidoscope::dominantStep()
{
    QFETCH(QByteArray, svg);
    QFETCH(QString, faceColor);
    QFETCH(QByteArray, expected);
    QCOMPARE(applyDominantColor(svg, faceColor), expected);
}

void TestKaleidoscope::dominantStepLeavesBadInputAlone_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QString>("faceColor");

    const QByteArray two = bands({{0, 70, "#111111"}, {70, 30, "#222222"}});
    QTest::newRow("invalid face colour") << two << "#12";
    QTest::newRow("empty face colour") << two << "";
    QTest::newRow("one colour") << bands({{0, 100, "#111111"}}) << "#ff0000";
    QTest::newRow("no colours") << bands({{0, 100, "none"}, {0, 50, "red"}}) << "#ff0000";
    QTest::newRow("nothing opaque")
        << bands({{0, 70, "#111111"}, {70, 30, "#222222"}}, " fill-opacity=\"0.5\"") << "#ff0000";
    QTest::newRow("off the dial") << bands(
        {{100, 50, "#111111"}, {-60, 50, "#222222"}, {0, 100, "red"}})
                                  << "#ff0000";
}

void TestKaleidoscope::dominantStepLeavesBadInputAlone()
{
    QFETCH(QByteArray, svg);
    QFETCH(QString, faceColor);
    QCOMPARE(applyDominantColor(svg, faceColor), svg);
}

void TestKaleidoscope::dominantStepUnparsableText()
{
    const QByteArray broken = "<svg><rect fill=\"#111111\"/><rect fill=\"#222222\"";
    QCOMPARE(applyDominantColor(broken, "#ff0000"), broken);
    const QByteArray text = "fill=\"#111111\" fill=\"#222222\"";
    QCOMPARE(applyDominantColor(text, "#ff0000"), text);
}

void TestKaleidoscope::dominantColourCoversTheMostOfTheDial()
{
    // After the step the face colour is the largest area of the dial, and
    // the rest of the generated palette is untouched.
    for (int i = 0; i < 12; ++i) {
        const quint64 seed = spreadSeed(i + 1);
        const QByteArray generated = kaleidoscopeSvg(seed, "#3a7bd5", "#1b1b1b", true);
        const QByteArray svg = applyDominantColor(generated, "#FF00AA");
        QVERIFY(svg.contains("fill=\"#ff00aa\""));
        QCOMPARE(svg.size(), generated.size());

        const QHash<QString, int> counts = coverage(svg);
        const Parsed p = parse(svg);
        for (const QString &fill : std::as_const(p.colors))
            QVERIFY2(counts.value(fill) <= counts.value("#ff00aa"), qPrintable(fill));

        // Only one palette entry changed.
        const Parsed before = parse(generated);
        const QStringList was = before.discFills + before.polygonFills;
        const QStringList now = p.discFills + p.polygonFills;
        QSet<QString> replaced;
        for (qsizetype k = 0; k < was.size(); ++k) {
            if (was[k] != now[k]) {
                QCOMPARE(now[k], QStringLiteral("#ff00aa"));
                replaced.insert(was[k]);
            }
        }
        QCOMPARE(replaced.size(), 1);
    }
}

QTEST_MAIN(TestKaleidoscope)
#include "tst_kaleidoscope.moc"
