// The Hands tab's pivot rows: start picking on the clock, put the pivot back
// in the middle, and show where it is. The clock holds the truth.
#include "dialogs/settingsdialog.h"

#include "faces/clockface.h"
#include "window/clockwindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

// Rounds each number to the nearest pixel, halves away from zero: manual, pivot (120.6, 80.4) and
// radius 99.5 show as "manual: 121, 80 px (radius 100)" in small type.
QString pivotReadoutText(bool manual, const QPointF &pivot, double radius)
{
    return QStringLiteral("<small>%1: %2, %3 px&nbsp;&nbsp;(radius %4)</small>")
        .arg(manual ? QStringLiteral("manual") : QStringLiteral("auto"))
        .arg(std::lround(pivot.x()))
        .arg(std::lround(pivot.y()))
        .arg(std::lround(radius));
}

void SettingsDialog::refreshPivot()
{
    // Manual means the clock's settings hold a centre; the box reads the other way, checked while
    // the pivot is automatic.
    const bool manual = m_clock->settings().center.has_value();
    if (m_centerBox->isChecked() == manual) {
        // Blocks toggled, so matching the box to the clock is not taken as the user's choice.
        const QSignalBlocker blocker(m_centerBox);
        m_centerBox->setChecked(!manual);
    }
    m_pickButton->setEnabled(true);
    // Usable only while manual: it can put the hands back on the centre, never take them off it.
    m_centerBox->setEnabled(manual);
    m_centerBox->setToolTip(manual
                                ? QStringLiteral("Put the hands back on the centre of the image.")
                                : QStringLiteral("The hands turn on the centre of the image. Use "
                                                 "Pick on clock to put them elsewhere."));
    const DialGeometry g = m_clock->dialGeometry();
    m_locationLabel->setText(pivotReadoutText(manual, g.pivot, g.radius));
    m_imageEdit->setPlaceholderText(faceDisplayName(m_clock->face()));
}

void SettingsDialog::onPickOnClock()
{
    m_clock->startPivotPick();
}

void SettingsDialog::onCenterToggled(bool on)
{
    // Checking ends any pick in progress and clears the preview; either way the rows are then read
    // back from the clock.
    if (on) {
        m_clock->endPivotPick();
        m_clock->setPivotPreview(std::nullopt, true);
    }
    refreshPivot();
}
