/*
 * Checks the help and about message boxes from showHelpBox and showAboutBox, and the embedded font
 * the about box uses. Each test opens a box and inspects its title, rich text, buttons, icon size
 * and child labels. It then either deletes the box or clicks a button and waits for the box to
 * delete itself. The helpers find the support label by the host it links to, scan a grabbed image
 * for one exact colour, and watch a QPointer to see a box freed. init calls
 * failOnUnexpectedWarnings before each test, so the one expected font warning is declared through
 * QTest::ignoreMessage.
 */
#include "glyphs/glyphimages.h"
#include "testing.h"
#include "window/helpabout.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// The exact warning expected when the about font cannot be loaded; QTest::ignoreMessage compares
// it with the whole message text.
const char *const kMissingFontWarning = "WARNING: could not load Changa One";
// The caption inside the support link; aboutBoxIsTidy uses it to tell the caption's anchor
// fragment apart from the other anchor fragments.
const char *const kSupportCaptionText = "Buy us a coffee";

// The label of `box` that shows the support link.
QLabel *supportLabel(QMessageBox *box)
{
    // findChildren searches every QLabel descendant, not only direct children. The first label
    // whose text names supportHost is returned, and nullptr if none does, which every caller
    // checks with QVERIFY.
    const auto labels = box->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->text().contains(QLatin1String(supportHost)))
            return label;
    }
    return nullptr;
}

// Returns true at the first pixel equal to `color` exactly, alpha included, so blended edge pixels
// of a shape don't count. An empty image gives false.
bool hasPixelOf(const QImage &image, const QColor &color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

// Closes `box` with its button and waits until it is gone.
bool closesAndFreesItself(QMessageBox *box, QMessageBox::StandardButton button)
{
    // With WA_DeleteOnClose the box is deleted after the click returns, so a raw pointer can't
    // tell when it is gone; the QPointer turns null once the object is destroyed.
    QPointer<QMessageBox> guard(box);
    box->button(button)->click();
    // qWaitFor keeps processing events, which lets the pending deletion run, and returns false
    // after 2000 ms if the box still exists.
    return QTest::qWaitFor([&guard] { return guard.isNull(); }, 2000);
}

} // namespace

class TestHelpAbout : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each test starts with the warning check armed.
    void init() { failOnUnexpectedWarnings(); }

    void fontResourceIsEmbedded();
    void helpBox();
    void twoHelpBoxesFreeThemselves();
    void aboutBox();
    void aboutBoxIsTidy();
    void aboutBoxColors_data();
    void aboutBoxColors();
    void missingFontStillShowsTheBox();
};

void TestHelpAbout::fontResourceIsEmbedded()
{
    // initAboutResources is called first, before the resource files below are looked up.
    initAboutResources();
    QVERIFY(QFile(QString::fromLatin1(aboutFontResource)).exists());
    QVERIFY(QFile(QStringLiteral(":/fonts/OFL.txt")).exists());
    // A successful load returns true; the same call is repeated at the end to show that a second
    // load of the same path still succeeds.
    QVERIFY(loadAboutFont(QString::fromLatin1(aboutFontResource)));
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Changa One")));
    // QFontInfo reports the family a Changa One request really resolves to, so this proves the
    // font is usable and not merely listed; a substitute font would report another family.
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Changa One"))).family(), QStringLiteral("Changa One"));
    // Registered once: asking again is answered from memory.
    QVERIFY(loadAboutFont(QString::fromLatin1(aboutFontResource)));
}

void TestHelpAbout::helpBox()
{
    QWidget clock;
    // The parent widget is never shown; it only has to come back from parentWidget.
    QMessageBox *box = showHelpBox(&clock);
    QVERIFY(box);
    QCOMPARE(box->parentWidget(), &clock);
    QVERIFY(box->isVisible());
    // Being non-modal with WA_DeleteOnClose means the box lives on its own until closed and then
    // frees itself; twoHelpBoxesFreeThemselves relies on both.
    QVERIFY(!box->isModal());
    QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(box->windowTitle(), QStringLiteral("horalo help"));
    QCOMPARE(box->textFormat(), Qt::RichText);
    QCOMPARE(box->text(), QStringLiteral("<b>horalo help</b>"));
    QCOMPARE(box->standardButtons(), QMessageBox::Close);
    // Measured in device-independent pixels, so the 96 by 96 size holds whatever the screen's
    // device pixel ratio.
    QCOMPARE(box->iconPixmap().deviceIndependentSize(), QSizeF(96, 96));

    const QString text = box->informativeText();
    QVERIFY(
        text.startsWith(QStringLiteral("<b>Mouse</b><br>Left drag &mdash; move the clock<br>")));
    // Each line is checked as a substring of the text, and QVERIFY2 prints the missing line on
    // failure.
    for (const char *line :
         {"Wheel &mdash; resize, holding Ctrl or while settings are open (Shift for finer steps)",
          "<br>Ctrl+S &mdash; settings<br>", "<br>Ctrl+Q &mdash; quit, closing every clock<br>",
          "<br>Alt+F4, Esc &mdash; also hide it<br>", "<br>F1 &mdash; this help<br>",
          "<b>Hand center</b><br>Settings &#9656; Pick on clock,",
          "<b>Move</b><br>Menu &#9656; Move, or Ctrl+M, picks the clock up onto the pointer."})
        QVERIFY2(text.contains(QLatin1String(line)), line);
    QVERIFY(text.endsWith(QStringLiteral("Esc puts it back where it started.")));
    QVERIFY(!text.contains(QLatin1Char('%')));
    // Deleted directly here; closing through the button is covered by the next test.
    delete box;
}

void TestHelpAbout::twoHelpBoxesFreeThemselves()
{
    QWidget clock;
    // Each call must give a new, distinct box, and the QPointers let the test see each one vanish
    // on its own.
    QPointer<QMessageBox> first = showHelpBox(&clock);
    QPointer<QMessageBox> second = showHelpBox(&clock);
    QVERIFY(first && second && first != second);
    QVERIFY(first->isVisible() && second->isVisible());

    QVERIFY(closesAndFreesItself(first, QMessageBox::Close));
    // Closing the first box must leave the second alive and still shown.
    QVERIFY(second && second->isVisible());
    QVERIFY(closesAndFreesItself(second, QMessageBox::Close));
}

void TestHelpAbout::aboutBox()
{
    QWidget manager;
    QMessageBox *box = showAboutBox(&manager);
    QVERIFY(box);
    QCOMPARE(box->parentWidget(), &manager);
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    QCOMPARE(box->windowTitle(), QStringLiteral("About horalo"));
    // The project's version, under the name.
    QCOMPARE(box->text(), QStringLiteral("<b>horalo</b><br>version " HORALO_PROJECT_VERSION));
    // The version macro is a string literal joined to the expected text at compile time; this
    // regex also requires it to be three dot-separated numbers such as 1.2.3.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                .match(QStringLiteral(HORALO_PROJECT_VERSION))
                .hasMatch());
    QCOMPARE(box->standardButtons(), QMessageBox::Ok);
    // defaultButton returns a QPushButton pointer and button a QAbstractButton pointer; the cast
    // gives QCOMPARE two operands of one type.
    QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::Ok));
    QCOMPARE(box->iconPixmap().deviceIndependentSize(), QSizeF(96, 96));

    const QString text = box->informativeText();
    QVERIFY(text.startsWith(
        QStringLiteral("<div>A transparent, borderless analog clock for the desktop.</div>"
                       "<div>&nbsp;</div><div>The clock face can be any SVG. In Recolor mode "
                       "white")));
    // The credits are checked as fragments. The last fragment pins the mug image at 18 by 18, then
    // two spaces, then the caption in the Changa One face with colour #000000.
    for (const char *part : {"Font Awesome Free 6.7.2", "Fonticons, Inc.", "CC BY 4.0",
                             "Changa One by Eduardo Tunni", "SIL Open Font License 1.1",
                             "Reserved Font Name &quot;Changa&quot;", "the horalo developers",
                             "<img src=\"mug-hot\" width=\"18\" height=\"18\">&nbsp;&nbsp;"
                             "<font face=\"Changa One\" color=\"#000000\">"})
        QVERIFY2(text.contains(QLatin1String(part)), part);

    QLabel *label = supportLabel(box);
    QVERIFY(label);
    // With openExternalLinks the label opens the link itself instead of only emitting a signal the
    // box would have to handle.
    QVERIFY(label->openExternalLinks());
    QCOMPARE(label->textInteractionFlags(),
             Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                 | Qt::LinksAccessibleByKeyboard);
    // Ok is the only button, so clicking it is what closes the box here.
    QVERIFY(closesAndFreesItself(box, QMessageBox::Ok));

    // Without a parent too.
    QVERIFY(closesAndFreesItself(showAboutBox(nullptr), QMessageBox::Ok));
}

void TestHelpAbout::aboutBoxIsTidy()
{
    QPointer<QMessageBox> box = showAboutBox(nullptr);
    // Runs pending events before the labels are looked up, as aboutBoxColors also does.
    QCoreApplication::processEvents();
    QLabel *label = supportLabel(box);
    QVERIFY(label);
    QTextDocument document;
    // The label's HTML is parsed again into a separate document, so its character formats and line
    // breaks can be inspected apart from the label.
    document.setHtml(label->text());

    // The link underlines its caption, not the gap before it.
    bool sawCaption = false;
    // Every fragment of every block is walked, but only anchor fragments matter. A caption
    // fragment sets sawCaption to its own underline state, so a caption without underline leaves
    // it false and fails below.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor())
                continue;
            const QString text = fragment.text();
            if (text.contains(QLatin1String(kSupportCaptionText)))
                sawCaption = fragment.charFormat().fontUnderline();
            else
                QVERIFY2(!fragment.charFormat().fontUnderline(), qPrintable(text));
        }
    }
    QVERIFY(sawCaption);

    // However narrow the box, no web address breaks across lines.
    const QStringList addresses {"https://fontawesome.com",
                                 "https://creativecommons.org/licenses/by/4.0/",
                                 "https://openfontlicense.org"};
    // The label's own font makes line breaks fall as they would in the label; 120 pixels is narrow
    // enough to force wrapping.
    document.setDefaultFont(label->font());
    document.setTextWidth(120);
    int found = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const QString &address : addresses) {
            // indexOf finds only the first occurrence of an address within a block.
            const int at = block.text().indexOf(address);
            if (at < 0)
                continue;
            ++found;
            const QTextLayout *layout = block.layout();
            // The first and the last character of the address must lie on one layout line; at +
            // size - 1 is the last character, e.g. at 10 with 23 characters gives 32.
            QVERIFY2(layout->lineForTextPosition(at).lineNumber()
                         == layout->lineForTextPosition(at + address.size() - 1).lineNumber(),
                     qPrintable(address));
        }
    }
    // Each address must be found exactly once in total, so a missing address or an extra
    // occurrence in another block fails here.
    QCOMPARE(found, addresses.size());
    delete box;
}

void TestHelpAbout::aboutBoxColors_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("link");
    QTest::addColumn<QColor>("mug");
    // The light row expects black caption and links, the dark row white ones. The mug colour in
    // each row is the exact pixel colour hasPixelOf must find.
    QTest::newRow("light") << QColor(0xef, 0xef, 0xef) << "#000000" << QColor(Qt::black)
                           << QColor(85, 0, 0);
    QTest::newRow("dark") << QColor(0x2a, 0x2a, 0x2a) << "#ffffff" << QColor(Qt::white)
                          << QColor(255, 204, 0);
}

void TestHelpAbout::aboutBoxColors()
{
    QFETCH(QColor, window);
    QFETCH(QString, caption);
    QFETCH(QColor, link);
    QFETCH(QColor, mug);

    // The scope object lives to the end of the function, covering both the box's creation and the
    // grab of its label.
    const WindowColorScope scope(window);
    QPointer<QMessageBox> box = showAboutBox(nullptr);
    // The caption colour is written into the informative text as a font color attribute when the
    // box is built.
    QVERIFY(box->informativeText().contains(QStringLiteral("color=\"%1\"").arg(caption)));
    // Once more after the box has made its labels.
    QCoreApplication::processEvents();
    QLabel *label = supportLabel(box);
    QVERIFY(label);
    QCOMPARE(label->palette().color(QPalette::Link), link);
    // Link and visited-link roles get the same colour, so following the link does not change its
    // look. The grab below renders the label into a pixmap, and an exact match of the mug colour
    // shows that the icon was drawn for this row's theme.
    QCOMPARE(label->palette().color(QPalette::LinkVisited), link);
    // The mug is drawn beside the caption in its colour.
    QVERIFY(hasPixelOf(label->grab().toImage(), mug));
    delete box;
}

void TestHelpAbout::missingFontStillShowsTheBox()
{
    const QString missing = QStringLiteral(":/fonts/NoSuchFont.ttf");
    // An ignored message that never arrives also fails the test, so this line requires the warning
    // from this very call.
    QTest::ignoreMessage(QtWarningMsg, kMissingFontWarning);
    QPointer<QMessageBox> box = showAboutBox(nullptr, missing);
    QVERIFY(box && box->isVisible());
    QVERIFY(supportLabel(box));
    // Every opening says so again.
    QTest::ignoreMessage(QtWarningMsg, kMissingFontWarning);
    // The second expectation above means the warning is issued again for this call, not reported
    // once and then remembered.
    QPointer<QMessageBox> again = showAboutBox(nullptr, missing);
    QVERIFY(again && again->isVisible());
    QVERIFY(closesAndFreesItself(box, QMessageBox::Ok));
    QVERIFY(closesAndFreesItself(again, QMessageBox::Ok));
}

QTEST_MAIN(TestHelpAbout)
#include "tst_helpabout.moc"
