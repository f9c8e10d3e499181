#include "window/helpabout.h"

#include "config/version.h"
#include "drawing/clockpicture.h"
#include "glyphs/glyphs.h"

#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initHoraloResources()
{
    Q_INIT_RESOURCE(horalo);
}

namespace {

constexpr int kIconSize = 96;
constexpr int kMugSize = 18;

const char *const kHelpText =
    "<b>Mouse</b><br>Left drag &mdash; move the clock<br>Double click &mdash; settings<br>"
    "Right click &mdash; menu<br>Wheel &mdash; resize, holding %1 or while settings are open "
    "(Shift for finer steps)<br><br><b>Keyboard</b><br>%1+S &mdash; settings<br>%1+M &mdash; "
    "carry the clock on the pointer<br>%1+K &mdash; manage clocks<br>%1+N &mdash; new "
    "clock<br>F1 &mdash; this help<br>%1+A &mdash; about<br>%1+R &mdash; reset defaults<br>%1+H "
    "&mdash; hide this clock<br>%2 &mdash; also hide it<br>%1+Q &mdash; quit, closing every "
    "clock<br><br><b>Clock face</b><br>Any SVG can be used. Within the artwork white is "
    "treated as the face color and black as the wire color, and both can be recolored from "
    "Settings.<br><br><b>Hand center</b><br>Settings &#9656; Pick on clock, then drag on the "
    "face. The hands and marks follow the pointer and settle where you release the button. "
    "The arrow keys move the pivot one pixel at a time, Shift+arrow moves it ten, Enter "
    "accepts and Esc cancels.<br><br><b>Move</b><br>Menu &#9656; Move, or %1+M, picks the "
    "clock up onto the pointer. It centers on the cursor and follows it until any mouse "
    "button is clicked. Esc puts it back where it started.";

// Web addresses stand on lines of their own, which never wrap.
const char *const kDescription =
    "A transparent, borderless analog clock for the desktop.\n"
    "\n"
    "The clock face can be any SVG. In Recolor mode white is treated as the face color and "
    "black as the wire color, and both can be set from Settings; in Original mode the artwork "
    "is drawn as it was authored, which is what a full-color picture wants.\n"
    "\n"
    "Toolbar icons: Font Awesome Free 6.7.2 by Fonticons, Inc., used under CC BY 4.0 and "
    "recolored to match the dialogs they appear in.\n"
    "https://fontawesome.com\n"
    "https://creativecommons.org/licenses/by/4.0/\n"
    "\n"
    "Caption font: Changa One by Eduardo Tunni, used under the SIL Open Font License 1.1, with "
    "Reserved Font Name \"Changa\".\n"
    "https://openfontlicense.org";

const char *const kCredit = "Written by the horalo developers, December 2026";
const char *const kSupportCaption = "Buy us a coffee";

qreal ratioOf(const QWidget *widget)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1;
    return ratio > 0 ? ratio : 1;
}

// Plain text as rich text, one block per line: a line that holds only a web
// address is kept from wrapping (a block is the smallest thing that can be),
// and an empty line stays as a gap.
QString linesAsBlocks(const QString &text)
{
    QString html;
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        const bool address = line.startsWith(QLatin1String("https://")) && !line.contains(u' ');
        html +=
            address ? QStringLiteral("<div style=\"white-space:pre\">") : QStringLiteral("<div>");
        html += line.isEmpty() ? QStringLiteral("&nbsp;") : line.toHtmlEscaped();
        html += QStringLiteral("</div>");
    }
    return html;
}

QString aboutText(bool dark)
{
    // The link's own underline would run under the picture and the gap as
    // well; only the caption is underlined.
    const QString support =
        QStringLiteral("<div><a href=\"%1\" style=\"text-decoration:none\">"
                       "<img src=\"mug-hot\" width=\"%2\" height=\"%2\">&nbsp;&nbsp;"
                       "<font face=\"Changa One\" color=\"%3\"><u>%4</u></font></a></div>")
            .arg(QLatin1String(supportUrl))
            .arg(kMugSize)
            .arg(dark ? QStringLiteral("#ffffff") : QStringLiteral("#000000"),
                 QString::fromUtf8(kSupportCaption));
    return linesAsBlocks(QString::fromUtf8(kDescription) + QStringLiteral("\n\n")
                         + QString::fromUtf8(kCredit) + QStringLiteral("\n"))
        + support;
}

// Makes the label that holds the support link open it in the browser, in link
// colours that read on the palette, with the mug drawn beside the caption.
void dressSupportLabels(QMessageBox *box)
{
    const bool dark = isDarkPalette();
    const QColor linkColor = dark ? QColor(Qt::white) : QColor(Qt::black);
    const QPixmap mug = glyphPixmap(Glyph::Mug, dark ? QColor(255, 204, 0) : QColor(85, 0, 0),
                                    kMugSize, ratioOf(box));
    const auto labels = box->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const QString text = label->text();
        if (!text.contains(QLatin1String(supportHost)))
            continue;
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                       | Qt::LinksAccessibleByKeyboard);
        label->setOpenExternalLinks(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Link, linkColor);
        palette.setColor(QPalette::LinkVisited, linkColor);
        label->setPalette(palette);
        // A label lays its rich text out in a document of its own; that is where
        // the picture is looked up.
        const auto documents = label->findChildren<QTextDocument *>();
        for (QTextDocument *document : documents) {
            document->setResourceProvider([mug](const QUrl &url) -> QVariant {
                if (url.toString().contains(QLatin1String("mug-hot")))
                    return mug;
                return {};
            });
        }
        // Lay the text out again so that the picture is looked up.
        label->setText(QString());
        label->setText(text);
    }
}

} // namespace

void initAboutResources()
{
    initHoraloResources();
}

bool loadAboutFont(const QString &fontPath)
{
    static QHash<QString, bool> loaded;
    auto found = loaded.constFind(fontPath);
    if (found == loaded.constEnd()) {
        initAboutResources();
        const bool ok = QFontDatabase::addApplicationFont(fontPath) >= 0;
        found = loaded.insert(fontPath, ok);
    }
    if (!found.value())
        qWarning("WARNING: could not load Changa One");
    return found.value();
}

QMessageBox *showHelpBox(QWidget *clockWindow)
{
    auto *box = new QMessageBox(clockWindow);
    box->setObjectName(QStringLiteral("helpBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(QStringLiteral("horalo help"));
    box->setIconPixmap(iconPixmap(kIconSize, ratioOf(clockWindow)));
    box->setTextFormat(Qt::RichText);
    box->setText(QStringLiteral("<b>horalo help</b>"));
    box->setInformativeText(
        QString::fromUtf8(kHelpText).arg(QStringLiteral("Ctrl"), QStringLiteral("Alt+F4, Esc")));
    box->setStandardButtons(QMessageBox::Close);
    box->show();
    return box;
}

QMessageBox *showAboutBox(QWidget *parent, const QString &fontPath)
{
    loadAboutFont(fontPath);

    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(QStringLiteral("About horalo"));
    box->setIconPixmap(iconPixmap(kIconSize, ratioOf(parent)));
    box->setTextFormat(Qt::RichText);
    // The version stands under the name.
    box->setText(
        QStringLiteral("<b>horalo</b><br>version %1").arg(horaloVersion().toHtmlEscaped()));
    box->setInformativeText(aboutText(isDarkPalette()));
    dressSupportLabels(box);
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    box->show();
    // The box may make its labels only now; dress them once more.
    QTimer::singleShot(0, box, [box] { dressSupportLabels(box); });
    return box;
}
