/*
 * Tests the colour roll: relative luminance and contrast ratio against fixed figures, rollColor's
 * promise to land in the contrast band [kMinContrast, kMaxContrast] against a given colour, and
 * the exact draws it takes from a generator. Several tests seed two generators alike, replay the
 * face-family draws by hand on one and call rollColor on the other, then compare both the colour
 * and the next raw number, which pins down how many draws were taken. The rerollAtStart tests copy
 * a ClockSettings, pass it through ::rerollAtStart several times and check which of face_svg,
 * face_color and wire_color may change. Colours are judged after a round trip through their
 * #rrggbb text.
 */
#include "settings/colorroll.h"
#include "settings/facereference.h"
#include "testing.h"

#include <QColor>
#include <QRandomGenerator>
#include <QTest>

namespace {

// A default-constructed QColor is invalid; passed as the colour to contrast with, it stands for no
// constraint at all.
const QColor kInvalid;

// The colour as it is stored and read back.
QColor stored(const QColor &color)
{
    // name() keeps only 8 bits per channel and drops alpha, so contrast is checked on the colour
    // that would be saved, not on the unrounded roll.
    return QColor::fromString(color.name());
}

double hue(const QColor &color)
{
    // hsvHueF() gives -1 for achromatic colours; clamping to 0 keeps a grey from pulling the
    // minimum hue below zero.
    return qMax(0.0f, color.hsvHueF());
}

// The draws of one face-family roll, made by hand: hue, saturation, value.
QColor replayFaceRoll(QRandomGenerator &random)
{
    // The draws come in the order hue, saturation, value; with three draws of 0.5 this gives hue
    // 0.5, saturation 0.625 and value 0.76.
    const double h = random.generateDouble();
    const double s = 0.30 + 0.65 * random.generateDouble();
    const double v = 0.55 + 0.42 * random.generateDouble();
    return QColor::fromHsvF(float(h), float(s), float(v));
}

} // namespace

class TestColorRoll : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so any stray warning fails the row that
    // caused it.
    void init() { failOnUnexpectedWarnings(); }

    void luminanceAndContrast_data();
    void luminanceAndContrast();
    void rollsStayInBand_data();
    void rollsStayInBand();
    void bestOfTwoHundredWhenNoneFits();
    void invalidAgainstTakesTheFirstRoll();
    void familyRanges_data();
    void familyRanges();
    void rerollAtStart_data();
    void rerollAtStart();
    void rerollWireAgainstNewFace();
    void rerollUnparsableColours();
    void rerollGivesFreshSeeds();
};

void TestColorRoll::luminanceAndContrast_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("luminanceA");
    QTest::addColumn<double>("contrast");

    // Published WCAG reference figures.
    QTest::newRow("black-white") << QColor("#000000") << QColor("#ffffff") << 0.0 << 21.0;
    QTest::newRow("white-black") << QColor("#ffffff") << QColor("#000000") << 1.0 << 21.0;
    QTest::newRow("same") << QColor("#808080") << QColor("#808080") << 0.2158605 << 1.0;
    QTest::newRow("red-white") << QColor("#ff0000") << QColor("#ffffff") << 0.2126 << 3.9985;
    QTest::newRow("green-black") << QColor("#00ff00") << QColor("#000000") << 0.7152 << 15.304;
    QTest::newRow("blue-white") << QColor("#0000ff") << QColor("#ffffff") << 0.0722 << 8.5925;
    // 0x77 is 119/255 = 0.4667, linearised as ((0.4667 + 0.055) / 1.055)^2.4 = 0.18447; against
    // white (1.05) / (0.18447 + 0.05) gives 4.478.
    QTest::newRow("grey 777 on white")
        << QColor("#777777") << QColor("#ffffff") << 0.1844749 << 4.4781;
    // Below the linear threshold: 10 / 255 = 0.0392 <= 0.03928.
    QTest::newRow("near black") << QColor("#0a0a0a") << QColor("#000000") << 0.0030353 << 1.0607;
}

void TestColorRoll::luminanceAndContrast()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, luminanceA);
    QFETCH(double, contrast);

    // The luminance tolerance is tight because the expected figures carry seven digits; contrast
    // figures are rounded to a few decimals, hence 1e-3.
    QVERIFY2(qAbs(relativeLuminance(a) - luminanceA) < 1e-6,
             qPrintable(QString::number(relativeLuminance(a), 'g', 10)));
    QVERIFY2(qAbs(contrastRatio(a, b) - contrast) < 1e-3,
             qPrintable(QString::number(contrastRatio(a, b), 'g', 10)));
    // Exact equality, so swapping the arguments must not change the ratio even in its last bit.
    QCOMPARE(contrastRatio(a, b), contrastRatio(b, a));
    // The colour model does not matter.
    QVERIFY(qAbs(relativeLuminance(a.toHsv()) - relativeLuminance(a)) < 1e-4);
}

void TestColorRoll::rollsStayInBand_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QColor>("against");

    // The backgrounds cover both extremes, a dark grey, a saturated red and a mid grey of
    // luminance about 0.184.
    QTest::newRow("face on black") << int(ColorFamily::Face) << QColor(Qt::black);
    QTest::newRow("face on white") << int(ColorFamily::Face) << QColor(Qt::white);
    QTest::newRow("face on dark grey") << int(ColorFamily::Face) << QColor("#202020");
    QTest::newRow("wire on white") << int(ColorFamily::Wire) << QColor(Qt::white);
    QTest::newRow("wire on red") << int(ColorFamily::Wire) << QColor("#ff0000");
    QTest::newRow("wire on mid grey") << int(ColorFamily::Wire) << QColor("#777777");
}

void TestColorRoll::rollsStayInBand()
{
    QFETCH(int, family);
    QFETCH(QColor, against);

    // Every family reaches the band against these in a handful of rolls, so
    // a result outside it would mean the band test is wrong.
    for (int i = 0; i < 500; ++i) {
        // The two-argument call draws from a shared generator, so each of the 500 rolls differs.
        const QColor color = rollColor(ColorFamily(family), against);
        QVERIFY(color.isValid());
        // Alpha must be opaque, because the stored text has no alpha channel to carry anything
        // else.
        QCOMPARE(color.alpha(), 255);
        // Judged on the stored colour: rounding to 8 bits can move a roll that sat just inside the
        // band outside it.
        const double contrast = contrastRatio(stored(color), against);
        QVERIFY2(contrast >= kMinContrast && contrast <= kMaxContrast,
                 qPrintable(QStringLiteral("%1 against %2: %3")
                                .arg(color.name(), against.name())
                                .arg(contrast)));
    }
}

void TestColorRoll::bestOfTwoHundredWhenNoneFits()
{
    // Against a grey of luminance 0.24 only about one face colour in eighty
    // reaches the band, so some generators miss it in all 200 rolls. Replay
    // the rolls by hand and check the outcome for each: the first roll in the
    // band, else the roll closest to it, the earlier one on equal distance.
    const QColor against("#878787");
    // Seeds where no roll fits; these exercise the closest-roll fallback.
    int misses = 0;
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QColor expected;
        double bestScore = 0;
        bool hit = false;
        QRandomGenerator replay(seed);
        // kMaxRolls bounds the replay the way it bounds rollColor, and the loop stops right after
        // the first roll that fits.
        for (int i = 0; i < kMaxRolls && !hit; ++i) {
            const QColor candidate = stored(replayFaceRoll(replay));
            const double contrast = contrastRatio(candidate, against);
            hit = contrast >= kMinContrast && contrast <= kMaxContrast;
            // Distance from the band, 0 inside it: a contrast 0.6 below kMinContrast scores 0.6,
            // one 0.2 above kMaxContrast scores 0.2.
            const double score = contrast < kMinContrast ? kMinContrast - contrast
                                                         : qMax(0.0, contrast - kMaxContrast);
            // A hit always replaces the best; otherwise the first candidate is taken, and only a
            // strictly smaller score displaces it, so on a tie the earlier roll wins.
            if (hit || !expected.isValid() || score < bestScore) {
                expected = candidate;
                bestScore = score;
            }
        }
        misses += hit ? 0 : 1;

        // Same seed as the replay, so both generators are in step until rollColor stops drawing.
        QRandomGenerator random(seed);
        const QColor rolled = rollColor(ColorFamily::Face, against, random);
        QCOMPARE(rolled.name(), expected.name());
        // Nothing more was drawn than the rolls up to the result.
        QCOMPARE(random.generate(), replay.generate());
    }
    // With one fit in eighty, a seed misses all 200 rolls with chance about (79/80)^200 = 0.08,
    // about 24 of 300 seeds; at least 5 proves the fallback path really ran.
    QVERIFY2(misses >= 5, qPrintable(QString::number(misses)));
}

void TestColorRoll::invalidAgainstTakesTheFirstRoll()
{
    for (quint32 seed = 1; seed <= 50; ++seed) {
        QRandomGenerator replay(seed);
        const QColor first = replayFaceRoll(replay);
        QRandomGenerator random(seed);
        // With no colour to contrast with, the very first roll is the result.
        QCOMPARE(rollColor(ColorFamily::Face, kInvalid, random).name(), first.name());
        // Exactly one roll was taken.
        QCOMPARE(random.generate(), replay.generate());
    }
    // The process-wide generator serves the plain call.
    QSet<QString> names;
    // Twenty plain calls giving more than ten distinct colours shows the shared generator is not
    // restarted from a fixed seed on each call.
    for (int i = 0; i < 20; ++i)
        names.insert(rollColor(ColorFamily::Wire, kInvalid).name());
    QVERIFY(names.size() > 10);
}

void TestColorRoll::familyRanges_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QColor>("against");
    // Rows without a background check that each range is filled; rows with one check only the
    // bounds, since the band filter may cut part of a range away.
    QTest::newRow("face") << int(ColorFamily::Face) << kInvalid;
    QTest::newRow("wire") << int(ColorFamily::Wire) << kInvalid;
    QTest::newRow("face on black") << int(ColorFamily::Face) << QColor(Qt::black);
    QTest::newRow("wire on white") << int(ColorFamily::Wire) << QColor(Qt::white);
}

void TestColorRoll::familyRanges()
{
    QFETCH(int, family);
    QFETCH(QColor, against);

    // Rounding a channel to 8 bits moves it by at most half a step, so one full step covers it.
    const double slack = 1.0 / 255; // the stored text has 8 bits per channel
    int dark = 0, light = 0;
    double minHue = 1, maxHue = 0, minSat = 1, maxSat = 0, minValue = 1, maxValue = 0;
    const int rolls = 4000;
    for (int i = 0; i < rolls; ++i) {
        const QColor color = stored(rollColor(ColorFamily(family), against));
        const double s = color.hsvSaturationF();
        const double v = color.valueF();
        // The hue of a near-grey is unstable after rounding, so only colours with some saturation
        // count toward the hue range.
        if (s > 0.05) {
            minHue = qMin(minHue, hue(color));
            maxHue = qMax(maxHue, hue(color));
        }
        minSat = qMin(minSat, s);
        maxSat = qMax(maxSat, s);
        minValue = qMin(minValue, v);
        maxValue = qMax(maxValue, v);
        const QString text = color.name();
        if (ColorFamily(family) == ColorFamily::Face) {
            // Saturation is (max - min) / max, so channel rounding is amplified by 1 / v: at v =
            // 0.55 the allowance is 2 / 255 / 0.55 = 0.0143.
            QVERIFY2(s >= 0.30 - 2 * slack / v && s <= 0.95 + 2 * slack / v, qPrintable(text));
            QVERIFY2(v >= 0.55 - slack && v <= 0.97 + slack, qPrintable(text));
        } else {
            QVERIFY2(s <= 0.40 + 2 * slack / v, qPrintable(text));
            // Wires fall into one of two value bands, dark [0.03, 0.20] or light [0.86, 0.99], and
            // never in between.
            const bool isDark = v >= 0.03 - slack && v <= 0.20 + slack;
            const bool isLight = v >= 0.86 - slack && v <= 0.99 + slack;
            QVERIFY2(isDark || isLight, qPrintable(text));
            (isDark ? dark : light) += 1;
        }
    }
    // Against a background, contrast filtering skews what survives, so neither the fill nor the
    // dark-to-light share holds.
    if (against.isValid())
        return;
    // Unconstrained, the draws fill their ranges.
    QVERIFY(minHue < 0.02 && maxHue > 0.98);
    if (ColorFamily(family) == ColorFamily::Face) {
        QVERIFY(minSat < 0.33 && maxSat > 0.92);
        QVERIFY(minValue < 0.58 && maxValue > 0.94);
    } else {
        QVERIFY(maxSat > 0.35);
        // Over 4000 rolls the dark share has a standard deviation of sqrt(0.75 × 0.25 / 4000) =
        // 0.007, so the 0.04 tolerance below is nearly six of them.
        QVERIFY(minValue < 0.05 && maxValue > 0.97);
        // Three dark to one light.
        QVERIFY2(qAbs(double(dark) / rolls - 0.75) < 0.04, qPrintable(QString::number(dark)));
    }
}

void TestColorRoll::rerollAtStart_data()
{
    // reseeded says whether face_svg should come back as a kaleidoscope reference with a new seed;
    // the two rolled flags say whether each colour should change.
    QTest::addColumn<QString>("faceSvg");
    QTest::addColumn<bool>("faceDefault");
    QTest::addColumn<bool>("faceRolled");
    QTest::addColumn<bool>("wireRolled");
    QTest::addColumn<bool>("reseeded");

    const QString kaleidoscope = kaleidoscopeReference(12345);
    QTest::newRow("kaleidoscope, no flags") << kaleidoscope << false << false << false << true;
    QTest::newRow("kaleidoscope, face rolled") << kaleidoscope << false << true << false << true;
    QTest::newRow("kaleidoscope, wire rolled") << kaleidoscope << false << false << true << true;
    QTest::newRow("kaleidoscope, both") << kaleidoscope << false << true << true << true;
    // With face_default set, the kaleidoscope reference is left alone even though both colours are
    // rolled.
    QTest::newRow("kaleidoscope but default face") << kaleidoscope << true << true << true << false;
    // A reference with an empty seed still gets one, while the next rows show the prefix must
    // match exactly, in lower case and with its colon.
    QTest::newRow("kaleidoscope without seed")
        << "builtin:kaleidoscope:" << false << false << false << true;
    QTest::newRow("other built-in") << "builtin:spiral" << false << false << false << false;
    QTest::newRow("other built-in, both") << "builtin:honeycomb" << false << true << true << false;
    QTest::newRow("capitalised") << "builtin:Kaleidoscope:5" << false << false << false << false;
    QTest::newRow("no colon") << "builtin:kaleidoscope" << false << false << false << false;
    // A file path that merely contains the word is not a reference; only its face colour flag
    // acts.
    QTest::newRow("file") << "/faces/kaleidoscope:1.svg" << false << true << false << false;
    QTest::newRow("empty") << "" << false << false << true << false;
}

void TestColorRoll::rerollAtStart()
{
    QFETCH(QString, faceSvg);
    QFETCH(bool, faceDefault);
    QFETCH(bool, faceRolled);
    QFETCH(bool, wireRolled);
    QFETCH(bool, reseeded);

    ClockSettings settings;
    settings.face_svg = faceSvg;
    settings.face_default = faceDefault;
    settings.face_color = "#123456";
    settings.wire_color = "#fedcba";
    settings.face_color_rolled = faceRolled;
    settings.wire_color_rolled = wireRolled;
    // face_recolor and face_regen are set to values the comparison below can see, so a roll
    // touching them would fail.
    settings.face_recolor = false;
    settings.face_regen = true;

    // Several runs, so that an unchanged colour is not mistaken for a chance
    // repeat of a roll.
    QSet<QString> faces, wires, references;
    for (int run = 0; run < 5; ++run) {
        // Each run starts from the untouched settings, so the runs are independent rolls.
        ClockSettings rolled = settings;
        ::rerollAtStart(rolled);

        if (reseeded) {
            // The new seed must parse as an unsigned 64-bit number and rebuild the identical
            // reference, so it carries no sign, leading zeros or other text.
            QVERIFY(isKaleidoscopeReference(rolled.face_svg));
            bool ok = false;
            rolled.face_svg.mid(kaleidoscopePrefix().size()).toULongLong(&ok);
            QVERIFY2(ok, qPrintable(rolled.face_svg));
            QCOMPARE(kaleidoscopeReference(
                         rolled.face_svg.mid(kaleidoscopePrefix().size()).toULongLong()),
                     rolled.face_svg);
        } else {
            QCOMPARE(rolled.face_svg, faceSvg);
        }
        // A colour changes exactly when its rolled flag is set.
        QCOMPARE(rolled.face_color == settings.face_color, !faceRolled);
        QCOMPARE(rolled.wire_color == settings.wire_color, !wireRolled);
        QVERIFY(QColor::fromString(rolled.face_color).isValid());
        QVERIFY(QColor::fromString(rolled.wire_color).isValid());
        // Rolled colours are written in lower-case #rrggbb form, seven characters long.
        QCOMPARE(rolled.face_color, rolled.face_color.toLower());
        QCOMPARE(rolled.wire_color.size(), 7);

        // Nothing else moves.
        ClockSettings rest = rolled;
        // Putting back the three fields that may change leaves the rest, which must equal the
        // original as a whole.
        rest.face_svg = settings.face_svg;
        rest.face_color = settings.face_color;
        rest.wire_color = settings.wire_color;
        QCOMPARE(rest, settings);

        faces.insert(rolled.face_color);
        wires.insert(rolled.wire_color);
        references.insert(rolled.face_svg);
    }
    // Among five fresh rolls at least two differ; a field that shows one value in all five runs
    // was never rolled.
    QCOMPARE(faces.size() > 1, faceRolled);
    QCOMPARE(wires.size() > 1, wireRolled);
    QCOMPARE(references.size() > 1, reseeded);
}

void TestColorRoll::rerollWireAgainstNewFace()
{
    // The stored face colour is black, so a wire judged against it would be
    // light; judged against the new, bright face colour it must be dark
    // enough for a contrast of at least 3.
    for (int run = 0; run < 200; ++run) {
        ClockSettings settings;
        settings.face_svg = "builtin:silver";
        settings.face_default = false;
        settings.face_color = "#000000";
        settings.wire_color = "#000000";
        settings.face_color_rolled = true;
        settings.wire_color_rolled = true;
        ::rerollAtStart(settings);

        const QColor face = QColor::fromString(settings.face_color);
        const QColor wire = QColor::fromString(settings.wire_color);
        // Read back as stored, the pair must still fall in the band.
        const double contrast = contrastRatio(face, wire);
        QVERIFY2(contrast >= kMinContrast && contrast <= kMaxContrast,
                 qPrintable(settings.face_color + " " + settings.wire_color));
    }
}

void TestColorRoll::rerollUnparsableColours()
{
    // A stored colour that does not parse is no constraint at all: neither
    // black (the usual fallback) nor white (a face colour's fallback). So
    // among many rolls there are colours that either of those would refuse.
    bool darkFace = false, lightFace = false, darkWire = false, lightWire = false;
    for (int run = 0; run < 400; ++run) {
        ClockSettings settings;
        // face_color does not parse, and wire_color_rolled stays at its default; the check below
        // needs an empty wire colour to stay empty.
        settings.face_color = "not a colour";
        settings.wire_color = "";
        settings.face_color_rolled = true;
        ::rerollAtStart(settings);
        QCOMPARE(settings.wire_color, QString());
        const QColor face = QColor::fromString(settings.face_color);
        QVERIFY(face.isValid());
        // Too little contrast with black means a dark face, too little with white a light one;
        // seeing both shows the face was rolled without any constraint.
        darkFace = darkFace || contrastRatio(face, Qt::black) < kMinContrast;
        lightFace = lightFace || contrastRatio(face, Qt::white) < kMinContrast;

        // The face is kept verbatim even though it does not parse, and the wire is then rolled
        // against it.
        settings.face_color = "#zzzzzz";
        settings.face_color_rolled = false;
        settings.wire_color_rolled = true;
        ::rerollAtStart(settings);
        QCOMPARE(settings.face_color, QStringLiteral("#zzzzzz"));
        const QColor wire = QColor::fromString(settings.wire_color);
        QVERIFY(wire.isValid());
        darkWire = darkWire || contrastRatio(wire, Qt::black) < kMinContrast;
        lightWire = lightWire || contrastRatio(wire, Qt::white) < kMinContrast;
    }
    QVERIFY(darkFace);
    QVERIFY(lightFace);
    QVERIFY(darkWire);
    QVERIFY(lightWire);
}

void TestColorRoll::rerollGivesFreshSeeds()
{
    // The whole unsigned range is used; the reference always reads back.
    bool high = false;
    for (int i = 0; i < 64 && !high; ++i) {
        ClockSettings settings;
        settings.face_default = false;
        // Seed 0 is a valid starting reference, which the roll must replace.
        settings.face_svg = kaleidoscopeReference(0);
        ::rerollAtStart(settings);
        bool ok = false;
        const quint64 seed = settings.face_svg.mid(kaleidoscopePrefix().size()).toULongLong(&ok);
        QVERIFY(ok);
        // An unbiased 64-bit seed lands above 2^63 half the time, so missing in all 64 tries means
        // the upper half of the range is never used.
        high = seed > (quint64(1) << 63);
    }
    QVERIFY(high);
}

QTEST_GUILESS_MAIN(TestColorRoll)
#include "tst_colorroll.moc"
