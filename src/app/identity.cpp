#include "app/identity.h"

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
    QCoreApplication::setApplicationVersion(QStringLiteral(HORALO_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("horalo"));
    installGlyphStyle();
    installHighlight();
    QCoreApplication::setOrganizationName(QStringLiteral("horalo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("horalo-window"));
    QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(iconImage(256))));
    QGuiApplication::setQuitOnLastWindowClosed(false);
}
