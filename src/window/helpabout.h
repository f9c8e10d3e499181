#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// Where the About box's caption font is registered from.
inline constexpr char aboutFontResource[] = ":/fonts/ChangaOne-Regular.ttf";

// The page the About box's support link opens, and its host, by which the box
// finds the label that shows the link.
inline constexpr char supportUrl[] = "https://github.com/horalo/horalo";
inline constexpr char supportHost[] = "github.com";

// Makes the program's embedded resources (the caption font and its licence)
// available. Safe to call any number of times.
void initAboutResources();

// Registers the font at `fontPath` with the application, once per path and process.
// Returns whether it is available; when it is not, logs a warning on every call.
bool loadAboutFont(const QString &fontPath);

// Opens a help box with the mouse and keyboard reference beside `clockWindow`.
// The box is not modal and deletes itself when closed; several can be open.
QMessageBox *showHelpBox(QWidget *clockWindow);

// Opens an About box with `parent` (which may be null). The caption's font comes
// from `fontPath`; without it the caption falls back to another font. The box is
// not modal and deletes itself when closed.
QMessageBox *showAboutBox(QWidget *parent,
                          const QString &fontPath = QString::fromLatin1(aboutFontResource));
