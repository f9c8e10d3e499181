/*
 * Sets the process-wide names, version, style, palette, window icon and quit policy that Qt and
 * the window system read. setResourceName only touches the environment, so it can run before the
 * application object exists; setApplicationIdentity needs that object.
 */
#include "app/identity.h"

#include "config/version.h"
#include "drawing/clockpicture.h"
#include "glyphs/glyphstyle.h"

#include <QGuiApplication>
#include <QIcon>

void setResourceName()
{
    qputenv("RESOURCE_NAME", "horalo-window");
}

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("horalo-window"));
    QCoreApplication::setApplicationVersion(horaloVersion());
    QGuiApplication::setApplicationDisplayName(QStringLiteral("horalo"));
    installGlyphStyle();
    installHighlight();
    QCoreApplication::setOrganizationName(QStringLiteral("horalo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("horalo-window"));
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(iconImage(256))));
    QGuiApplication::setQuitOnLastWindowClosed(false);
}
