/*
 * Tests the style that installGlyphStyle puts in place and the palette that installHighlight sets,
 * against the platform's own style. initTestCase reads the base style's name and metrics before
 * installing either, and every later test compares against those values. The tests cover indicator
 * metrics, check indicators drawn from the glyph icons, other primitives passed through to the
 * base style, a real QCheckBox, and the highlight colour in every colour group. Nothing here
 * removes the installed style, so all tests after initTestCase run under it.
 */
#include "glyphimages.h"
#include "glyphs/glyphs.h"
#include "glyphs/glyphstyle.h"
#include "testing.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

namespace {

// The neutral shade against a light window, as tst_glyphs expects it.
const QColor kNeutralLight("#424a53");

// The element drawn by `style` into a transparent 28 x 28 image, in a 20 x 20 rectangle.
QImage drawnPrimitive(const QStyle *style, QStyle::PrimitiveElement element, QStyle::State state)
{
    QImage image(28, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QStyleOptionButton option;
    option.rect = QRect(4, 4, 20, 20);
    option.state = state;
    // The option carries the application palette, so a style reading its colours from the option
    // sees the installed palette.
    option.palette = QApplication::palette();
    QPainter painter(&image);
    style->drawPrimitive(element, &option, &painter, nullptr);
    return image;
}

QColor darkestPixel(const QImage &image)
{
    // Starting from white, any pixel with a lower lightness replaces it; an image with no darker
    // pixel gives back white.
    QColor darkest(Qt::white);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.lightness() < darkest.lightness())
                darkest = color;
        }
    }
    return darkest;
}

} // namespace

class TestGlyphStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { failOnUnexpectedWarnings(); }

    void indicatorsAreTwoPixelsLarger();
    void checkIndicators_data();
    void checkIndicators();
    void otherElementsAreTheBaseStyles();
    void checkBoxWidget();
    void highlightInEveryGroup();

private:
    // The base style's name and metrics, recorded before the glyph style replaces it.
    QString m_baseName;
    int m_baseIndicatorWidth = 0;
    int m_baseIndicatorHeight = 0;
    int m_baseButtonMargin = 0;
};

void TestGlyphStyle::initTestCase()
{
    // The platform's own style, as the application has it before ours goes in.
    m_baseName = QApplication::style()->name();
    m_baseIndicatorWidth = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    m_baseIndicatorHeight = QApplication::style()->pixelMetric(QStyle::PM_IndicatorHeight);
    m_baseButtonMargin = QApplication::style()->pixelMetric(QStyle::PM_ButtonMargin);
    installGlyphStyle();
    installHighlight();
    // If the cast fails, every later test would run against the base style, so the failure shows
    // up here first.
    QVERIFY(qobject_cast<GlyphStyle *>(QApplication::style()));
}

void TestGlyphStyle::indicatorsAreTwoPixelsLarger()
{
    const QStyle *style = QApplication::style();
    // Only the indicator grows, by 2 pixels in each direction; the button margin must stay the
    // base style's.
    QCOMPARE(style->pixelMetric(QStyle::PM_IndicatorWidth), m_baseIndicatorWidth + 2);
    QCOMPARE(style->pixelMetric(QStyle::PM_IndicatorHeight), m_baseIndicatorHeight + 2);
    QCOMPARE(style->pixelMetric(QStyle::PM_ButtonMargin), m_baseButtonMargin);
}

void TestGlyphStyle::checkIndicators_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("checkGlyph");
    QTest::addColumn<bool>("enabled");

    // Each element gets rows for on, partly on and off, both enabled and disabled: twelve rows in
    // all. Partly on shows the Check, the same as on.
    const QList<std::pair<const char *, QStyle::PrimitiveElement>> elements = {
        {"check box", QStyle::PE_IndicatorCheckBox},
        {"item view", QStyle::PE_IndicatorItemViewItemCheck},
    };
    for (const auto &[name, element] : elements) {
        for (const bool enabled : {true, false}) {
            const QStyle::State base = enabled ? QStyle::State_Enabled : QStyle::State_None;
            const char *suffix = enabled ? "" : ", disabled";
            QTest::addRow("%s, on%s", name, suffix)
                << int(element) << int(base | QStyle::State_On) << true << enabled;
            QTest::addRow("%s, partly on%s", name, suffix)
                << int(element) << int(base | QStyle::State_NoChange) << true << enabled;
            QTest::addRow("%s, off%s", name, suffix)
                << int(element) << int(base | QStyle::State_Off) << false << enabled;
        }
    }
}

void TestGlyphStyle::checkIndicators()
{
    QFETCH(int, element);
    QFETCH(int, state);
    QFETCH(bool, checkGlyph);
    QFETCH(bool, enabled);

    const QImage image = drawnPrimitive(QApplication::style(), QStyle::PrimitiveElement(element),
                                        QStyle::State(state));
    const Glyph glyph = checkGlyph ? Glyph::Check : Glyph::Box;
    const QImage expected =
        paintedIcon(glyphIcon(glyph, Tint::Neutral), image.size(), QRect(4, 4, 20, 20),
                    enabled ? QIcon::Normal : QIcon::Disabled);
    // The style must draw exactly what the glyph icon paints into the same rectangle, in the
    // Disabled mode when the state lacks State_Enabled.
    QCOMPARE(image, expected);
    if (enabled) {
        QCOMPARE(solidColor(image), kNeutralLight);
    } else {
        QVERIFY(maxAlpha(image) > 0);
        // The disabled fade leaves at most about 0.35 x 255, roughly 89, so the highest alpha lies
        // between zero and 100.
        QVERIFY(maxAlpha(image) < 100);
    }
}

void TestGlyphStyle::otherElementsAreTheBaseStyles()
{
    // A fresh instance of the base style, made by name, to draw the same elements side by side
    // with the installed style.
    const std::unique_ptr<QStyle> base(QStyleFactory::create(m_baseName));
    QVERIFY(base);
    const QStyle::State state = QStyle::State_Enabled | QStyle::State_On;
    for (const QStyle::PrimitiveElement element :
         {QStyle::PE_IndicatorRadioButton, QStyle::PE_FrameFocusRect}) {
        // Elements other than the check indicators must come out pixel for pixel as the base style
        // draws them.
        QCOMPARE(drawnPrimitive(QApplication::style(), element, state),
                 drawnPrimitive(base.get(), element, state));
    }
    // A check indicator without an option or a painter is skipped, not passed on.
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, nullptr, nullptr);
}

void TestGlyphStyle::checkBoxWidget()
{
    // A check box without text, so the darkest pixel belongs to its indicator.
    QCheckBox box;
    // Tristate must be on, or the box could not be put in the PartiallyChecked state.
    box.setTristate(true);
    for (const Qt::CheckState checkState : {Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked}) {
        box.setCheckState(checkState);
        box.setEnabled(true);
        const QColor enabled = darkestPixel(box.grab().toImage());
        box.setEnabled(false);
        const QColor disabled = darkestPixel(box.grab().toImage());
        // The glyph's blue-grey, nearly solid when enabled and faded when disabled.
        QVERIFY2(enabled.red() < 110 && enabled.blue() - enabled.red() >= 8,
                 qPrintable(enabled.name()));
        // A disabled indicator is faded towards the background, so even its darkest pixel is
        // light.
        QVERIFY2(disabled.red() > 150, qPrintable(disabled.name()));
    }
}

void TestGlyphStyle::highlightInEveryGroup()
{
    const QPalette palette = QApplication::palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The highlight is the same in all three colour groups, so it does not change when a
        // window loses focus or a widget is disabled.
        QCOMPARE(palette.color(group, QPalette::Highlight), QColor("#308cc6"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        // The Accent role exists only from Qt 6.6, hence the version check.
        QCOMPARE(palette.color(group, QPalette::Accent), QColor("#308cc6"));
#endif
    }
    // The window colour, which chooses the glyph shades, is left alone.
    const std::unique_ptr<QStyle> base(QStyleFactory::create(m_baseName));
    // The window colour must still be the base style's standard one, so installHighlight leaves
    // the shade choice of the glyphs as it was.
    QCOMPARE(palette.color(QPalette::Window), base->standardPalette().color(QPalette::Window));
    // So is a widget's palette, which takes the highlight from the application.
    QCheckBox box;
    // A widget made after installHighlight takes its highlight from the application palette.
    QCOMPARE(box.palette().color(QPalette::Highlight), QColor("#308cc6"));
}

QTEST_MAIN(TestGlyphStyle)
#include "tst_glyphstyle.moc"
