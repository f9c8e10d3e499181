#include "app/identity.h"

#include <QGuiApplication>

void setResourceName()
{
    qputenv("RESOURCE_NAME", "horalo-window");
}

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("horalo-window"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("horalo"));
    QCoreApplication::setOrganizationName(QStringLiteral("horalo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("horalo-window"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
}
