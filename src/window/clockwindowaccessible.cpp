/*
 * Gives clock windows a screen-reader interface. A factory, installed once, makes an accessible
 * object for each ClockWindow whose description is the clock's current time in its own zone, in a
 * fixed English format.
 */
#include "window/clockwindowaccessible.h"

#include "window/clockwindow.h"

#include <QAccessibleWidget>
#include <QDateTime>
#include <QLocale>

namespace {

class ClockWindowAccessible : public QAccessibleWidget
{
public:
    explicit ClockWindowAccessible(ClockWindow *clock)
        : QAccessibleWidget(clock, QAccessible::Window)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Description)
            return QAccessibleWidget::text(t);
        // Worked out when asked, so a clock costs nothing between questions.
        auto *clock = static_cast<ClockWindow *>(widget());
        return spokenClockTime(clock->clockTime().now(), clock->settings().show_second);
    }
};

QAccessibleInterface *clockWindowInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("ClockWindow") && object && object->isWidgetType())
        return new ClockWindowAccessible(static_cast<ClockWindow *>(object));
    return nullptr;
}

} // namespace

void installClockWindowAccessibility()
{
    // The static's initializer runs only once, so every clock can call this without installing the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(clockWindowInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QString spokenClockTime(const QDateTime &time, bool withSeconds)
{
    // The C locale keeps the text in the form "3:07 PM" whatever the system's language.
    return QLocale::c().toString(
        time.time(), withSeconds ? QStringLiteral("h:mm:ss AP") : QStringLiteral("h:mm AP"));
}
