// horalo-color: the colour chooser on its own, for developers trying it out and
// for screenshots.
//
//   horalo-color '#3aa0d8' 'Face color'   the chooser; OK prints the colour,
//                                         Cancel ends with exit code 1
//   horalo-color --buttons                a few colour buttons that open it

#include "color/colorbutton.h"
#include "color/colorpickerdialog.h"
#include "glyphs/glyphstyle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFormLayout>
#include <QWidget>

#include <cstdio>

namespace {

// A settings-like window with colour buttons: a translucent one over its
// checkerboard, an opaque one and a disabled one.
int showButtons()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Colour buttons"));
    auto *form = new QFormLayout(&window);
    form->addRow(QStringLiteral("Face color"),
                 new ColorButton(QColor(0x8b, 0, 0, 150), true, QStringLiteral("Face color")));
    form->addRow(QStringLiteral("Wire color"),
                 new ColorButton(QColor(0x36, 0x3d, 0x45), false, QStringLiteral("Wire color")));
    auto *disabled = new ColorButton(QColor(0x2e, 0x7d, 0x32), false);
    disabled->setEnabled(false);
    form->addRow(QStringLiteral("Marks color"), disabled);
    window.resize(280, window.sizeHint().height());
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("horalo-color"));
    QApplication::setApplicationDisplayName(QStringLiteral("horalo"));
    installGlyphStyle();
    installHighlight();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The colour chooser on its own."));
    parser.addHelpOption();
    const QCommandLineOption buttons(QStringLiteral("buttons"),
                                     QStringLiteral("Show colour buttons that open the chooser."));
    parser.addOption(buttons);
    // Only positional arguments beside it: the platform takes options such as
    // -title for itself.
    parser.addPositionalArgument(QStringLiteral("color"),
                                 QStringLiteral("The colour to start with, as #rrggbb."),
                                 QStringLiteral("[color]"));
    parser.addPositionalArgument(QStringLiteral("title"),
                                 QStringLiteral("The window title (default: Choose a color)."),
                                 QStringLiteral("[title]"));
    parser.process(app);
    if (parser.isSet(buttons))
        return showButtons();

    const QStringList arguments = parser.positionalArguments();
    ColorPickerDialog dialog(arguments.isEmpty() ? QColor() : QColor(arguments.at(0)));
    dialog.setWindowTitle(arguments.size() > 1 ? arguments.at(1)
                                               : QStringLiteral("Choose a color"));
    if (dialog.exec() != QDialog::Accepted)
        return 1;
    std::printf("%s\n", qPrintable(dialog.currentColor().name()));
    return 0;
}
