#pragma once

#include "color/colorbutton.h"
#include "dialogs/clockhost.h"
#include "dialogs/settingsdialog.h"
#include "settings/clocksettingsfile.h"
#include "testing.h"
#include "window/clockwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

// A shown clock with its file in a private configuration directory, and its
// settings dialog open.
struct SettingsFixture
{
    explicit SettingsFixture(const QByteArray &file = R"({"size": 200, "x": 100, "y": 100})",
                             const QString &name = QStringLiteral("c"))
    {
        path = sandbox.configDir() + QLatin1Char('/') + name + QStringLiteral(".cfg");
        writeFile(path, file);
        clock = new ClockWindow(path, &host);
        clock->setAttribute(Qt::WA_DeleteOnClose);
        clock->restorePlacement();
        clock->show();
        exposed = QTest::qWaitForWindowExposed(clock);
        clock->saveNow(); // what placing it scheduled, so the file holds the snapshot
        clock->openSettings();
        dialog = qobject_cast<SettingsDialog *>(clock->settingsDialog());
    }
    ~SettingsFixture()
    {
        if (clock)
            clock->close();
        // Let deferred deletes run while the sandbox still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SettingsFixture(const SettingsFixture &) = delete;
    SettingsFixture &operator=(const SettingsFixture &) = delete;

    template<class T = QWidget> T *control(const QString &name) const
    {
        return dialog ? dialog->findChild<T *>(name) : nullptr;
    }
    QSlider *slider(const QString &name) const { return control<QSlider>(name); }
    QAbstractButton *box(const QString &name) const { return control<QAbstractButton>(name); }
    ColorButton *colorButton(const QString &name) const { return control<ColorButton>(name); }

    ConfigSandbox sandbox;
    ClockHost host;
    QString path;
    QPointer<ClockWindow> clock;
    QPointer<SettingsDialog> dialog;
    bool exposed = false;
};

// `record` with where the clock stands taken from `placed`: the dialog never
// edits the position or the per-display memory, which a new size updates.
inline ClockSettings withPlacementOf(ClockSettings record, const ClockSettings &placed)
{
    record.x = placed.x;
    record.y = placed.y;
    record.displays = placed.displays;
    record.layout_screen = placed.layout_screen;
    record.last_display = placed.last_display;
    return record;
}

// Changes a control as the user would, through its own signals: a slider is
// dragged, a box or radio clicked, a spin box stepped, a combo picked, and a
// colour button is given a colour the way its chooser reports one.
inline void changeControl(QWidget *control, const QVariant &value)
{
    if (auto *slider = qobject_cast<QSlider *>(control)) {
        slider->setSliderDown(true);
        slider->setSliderPosition(value.toInt());
        slider->setSliderDown(false);
    } else if (auto *button = qobject_cast<ColorButton *>(control)) {
        button->setColor(value.value<QColor>());
        emit button->colorSet();
    } else if (auto *box = qobject_cast<QAbstractButton *>(control)) {
        if (box->isChecked() != value.toBool())
            box->click();
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        spin->setValue(value.toInt());
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->setCurrentIndex(value.toInt());
    } else {
        QFAIL("no such kind of control");
    }
}

// The first visible message box, or null.
inline QMessageBox *visibleMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Runs `answer` on the next modal message box once it shows.
template<class Answer> void whenMessageBoxShows(Answer answer)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, answer] {
        if (QMessageBox *box = visibleMessageBox()) {
            poll->deleteLater();
            poll->stop();
            answer(box);
        }
    });
    poll->start(10);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
