// The settings dialog's core: the two mappings between its controls and a
// ClockSettings record, and the live preview.
#include "dialogs/settingsdialog.h"

#include "color/colorbutton.h"
#include "config/paths.h"
#include "dialogs/numberboxenter.h"
#include "dialogs/settingsbindings.h"
#include "dialogs/timezonebox.h"
#include "settings/colortext.h"
#include "settings/facereference.h"
#include "window/clockwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

namespace {

// The face a record shows: "" for the plain face.
QString shownFace(const ClockSettings &settings)
{
    // face_default wins over face_svg, so a record with both set shows the plain face and this
    // returns an empty string.
    return settings.face_default ? QString() : settings.face_svg;
}

} // namespace

QString settingsDialogTitle(const QString &configPath)
{
    const QString name = baseNameFor(configPath);
    // An empty base name gives the bare title; otherwise the name follows a dash, for example
    // "Clock Settings — kitchen".
    if (name.isEmpty())
        return QStringLiteral("Clock Settings");
    return QStringLiteral("Clock Settings — ") + name;
}

// The snapshot is the clock's record as the dialog opened. Both Cancel and Reset's "Undo my
// changes" restore from it.
SettingsDialog::SettingsDialog(ClockWindow *clock)
    : QDialog(clock)
    , m_clock(clock)
    , m_snapshot(clock->settings())
{
    setObjectName(QStringLiteral("settingsDialog"));
    const QString face = shownFace(m_snapshot);
    // Only an existing file outside the built-in prefix counts as a chosen image. A built-in face,
    // the plain face or a missing file leaves m_chosenImage empty, so the clock's own face is
    // used.
    if (!face.isEmpty() && !face.startsWith(QLatin1String(kBuiltinPrefix))
        && QFileInfo(face).isFile())
        m_chosenImage = face;
    m_faceColorText = m_snapshot.face_color;
    m_minuteColorText = m_snapshot.minute_color;
    m_lastRecolor = m_snapshot.face_recolor;

    refreshTitle();
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAttribute(Qt::WA_DeleteOnClose);

    createControls();
    // Values go in before connectControls, so no handler reacts to them. m_live also stays false
    // until the constructor's end.
    writeControls(m_snapshot, true);
    m_imageEdit->setText(m_chosenImage);
    m_imageEdit->setToolTip(m_chosenImage);
    // This is what a mark slider returns to when its box is ticked again. A slider starting at 0
    // would remember 0, so 100 is used in its place.
    m_hourMarkMemory = m_markSlider->value() > 0 ? m_markSlider->value() : 100;
    m_minuteMarkMemory = m_minuteMarkSlider->value() > 0 ? m_minuteMarkSlider->value() : 100;

    // syncBox and linkMarks read the loaded values as they connect. For example, a ticked sync box
    // copies the first opacity slider onto the second right away, while nothing is live yet.
    connectControls();
    // Enter in a number box takes its value; elsewhere it still means Save.
    keepEnterInNumberBoxes(this);
    updateEnablement();
    refreshPivot();
    // From here on, every control change reaches the clock through applyLive.
    m_live = true;
    fitToScreen();
    // Arrow keys and the wheel go to the first control of the Face tab.
    m_sizeSlider->setFocus();

    clock->attachSettingsDialog(this);
    // The clock's events reach this dialog's eventFilter.
    clock->installEventFilter(this);
    // A follow that was held back while the size slider was being dragged runs once the drag ends.
    connect(m_sizeSlider, &QSlider::sliderReleased, this, [this] {
        if (m_followAfterDrag)
            followClock();
    });
    connect(clock, &ClockWindow::renamed, this, &SettingsDialog::refreshTitle);
    connect(clock, &ClockWindow::pivotChanged, this, &SettingsDialog::refreshPivot);
    connect(clock, &ClockWindow::sizeWheeled, this, &SettingsDialog::nudgeSize);
    connect(this, &QDialog::finished, this, &SettingsDialog::onFinished);
}

void SettingsDialog::onFinished(int result)
{
    // Neither Save nor the undo runs unless the clock still counts this dialog as its own and lets
    // it go.
    if (!m_clock->releaseSettingsDialog(this))
        return;
    if (result == QDialog::Accepted) {
        m_clock->applySettings(settingsFromControls());
        // Save writes the record at once, whereas Cancel below only schedules a write.
        m_clock->saveNow();
        return;
    }
    // Undo the preview, and only that: what was changed elsewhere meanwhile
    // (where the clock stands, always on top from its menu or Manage clocks)
    // is not the dialog's to undo.
    ClockSettings restored = m_clock->settings();
    // The dialog's fields come back from the snapshot onto the clock's current record, so every
    // other field keeps its present value.
    copyDialogFields(m_snapshot, restored);
    m_clock->applySettings(restored);
    m_clock->scheduleSave();
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::refreshTitle()
{
    setWindowTitle(settingsDialogTitle(m_clock->configPath()));
}

QString SettingsDialog::faceSource() const
{
    // A browsed image wins, then the last preset's face (empty for the plain face), then what the
    // clock shows now.
    if (!m_chosenImage.isEmpty())
        return m_chosenImage;
    if (m_presetChosen)
        return m_presetDefault ? QString() : m_presetFace;
    return shownFace(m_clock->settings());
}

ClockSettings SettingsDialog::settingsFromControls() const
{
    // Starting from the clock's record keeps every field that no control covers.
    ClockSettings s = m_clock->settings();
    readBoundControls(this, s);
    // The spin is stored signed: a slider at 30 with counter-clockwise checked gives -30.
    s.face_spin = m_counterClockwise->isChecked() ? -m_spinSlider->value() : m_spinSlider->value();
    // Each coloring item carries its recolor flag as item data.
    s.face_recolor = m_coloringCombo->currentData().toBool();
    s.face_color = m_faceColorText;
    s.minute_color = m_minuteColorText;
    // Until an image or a preset is chosen the clock keeps its face as it is.
    if (!m_chosenImage.isEmpty()) {
        s.face_svg = m_chosenImage;
        s.face_default = false;
    } else if (m_presetChosen) {
        s.face_svg = m_presetFace;
        s.face_default = m_presetDefault;
    }
    return s;
}

void SettingsDialog::writeControls(const ClockSettings &record, bool withMotion)
{
    // Bound controls go first. The spin magnitude is then set with its signals live, and the
    // direction is set with both radio buttons silenced.
    writeBoundControls(this, record, withMotion);
    if (withMotion) {
        m_spinSlider->setValue(std::abs(record.face_spin));
        const QSignalBlocker clockwise(m_clockwise);
        const QSignalBlocker counterClockwise(m_counterClockwise);
        (record.face_spin < 0 ? m_counterClockwise : m_clockwise)->setChecked(true);
    }
    {
        const QSignalBlocker blocker(m_coloringCombo);
        // Index 0 stands for recolor and 1 for drawing as authored. The combo is silenced, so
        // onColoringChanged does not run.
        m_coloringCombo->setCurrentIndex(record.face_recolor ? 0 : 1);
    }
    // The colour texts go to members rather than to buttons. updateEnablement paints the face and
    // minute swatches from them.
    m_faceColorText = record.face_color;
    m_minuteColorText = record.minute_color;
}

void SettingsDialog::loadIntoControls(const ClockSettings &record, bool withMotion)
{
    const bool wasLive = m_live;
    // While not live, the many signals the writes emit do not each apply a half-loaded record. The
    // single applyLive at the end applies it whole.
    m_live = false;

    m_presetChosen = true;
    m_presetFace = record.face_svg;
    // An empty face_svg also counts as the plain face.
    m_presetDefault = record.face_default || record.face_svg.isEmpty();
    m_chosenImage.clear();
    m_imageEdit->clear();
    m_imageEdit->setToolTip(QString());

    // Any pivot pick in progress is ended, and the record's centre is shown on the clock.
    m_clock->endPivotPick();
    m_clock->setPivotPreview(record.center, false);

    writeControls(record, withMotion);

    m_live = wasLive;
    // The combo was silenced, so the last coloring is recorded here for onColoringChanged to
    // compare against.
    m_lastRecolor = record.face_recolor;
    applyLive();
}

void SettingsDialog::connectControls()
{
    // The couplings first, so a coupled pair is applied once both have moved.
    syncBox(m_syncFaceWire, m_faceOpacity, m_wireOpacity);
    syncBox(m_syncHandsMarks, m_handOpacity, m_markOpacity);
    linkMarks(m_hourMarksEnabled, m_markSlider, &m_hourMarkMemory);
    linkMarks(m_minuteMarksEnabled, m_minuteMarkSlider, &m_minuteMarkMemory);

    // Each lambda ignores the new value and applies the whole record read from the controls.
    for (QSlider *slider :
         {m_sizeSlider, m_spinSlider, m_handSlider, m_markSlider, m_markPositionSlider,
          m_minuteMarkSlider, m_faceOpacity, m_wireOpacity, m_handOpacity, m_markOpacity})
        connect(slider, &QSlider::valueChanged, this, [this] { applyLive(); });
    for (ColorButton *button : {m_secondButton, m_hourButton, m_minuteButton, m_faceButton,
                                m_wireButton, m_hourMarkButton, m_minuteMarkButton})
        connect(button, &ColorButton::colorSet, this, [this, button] { applyLive(button); });
    for (QAbstractButton *box : std::initializer_list<QAbstractButton *> {
             m_sameAsHour, m_secondEnabled, m_reverseTime, m_syncFaceWire, m_syncHandsMarks,
             m_regenBox, m_quarterMarks, m_smoothSweep, m_counterClockwise, m_zoneLabel})
        connect(box, &QAbstractButton::toggled, this, [this] { applyLive(); });
    connect(m_regenMinutes, &QSpinBox::valueChanged, this, [this] { applyLive(); });
    connect(m_zoneBox, &TimeZoneBox::zoneChosen, this, [this] { applyLive(); });

    connect(m_faceRandom, &QCheckBox::toggled, this, &SettingsDialog::onFaceRandomToggled);
    connect(m_wireRandom, &QCheckBox::toggled, this, &SettingsDialog::onWireRandomToggled);
    connect(m_faceCycle, &QPushButton::clicked, this, &SettingsDialog::rollFaceColor);
    connect(m_wireCycle, &QPushButton::clicked, this, &SettingsDialog::rollWireColor);
    connect(m_coloringCombo, &QComboBox::currentIndexChanged, this,
            &SettingsDialog::onColoringChanged);
    connect(m_browseButton, &QPushButton::clicked, this, &SettingsDialog::onBrowse);
    connect(m_pickButton, &QPushButton::clicked, this, &SettingsDialog::onPickOnClock);
    connect(m_centerBox, &QCheckBox::toggled, this, &SettingsDialog::onCenterToggled);
}

void SettingsDialog::applyLive(ColorButton *changed)
{
    // While Same as hour is checked, the minute text is not overwritten, so unchecking it brings
    // back the earlier minute colour.
    if (changed == m_minuteButton && !m_sameAsHour->isChecked())
        m_minuteColorText = colorText(m_minuteButton->color());
    if (changed == m_faceButton) {
        m_faceColorText = colorText(m_faceButton->color());
        // A colour picked by hand is no longer a random one.
        const QSignalBlocker blocker(m_faceRandom);
        m_faceRandom->setChecked(false);
    }
    if (changed == m_wireButton) {
        const QSignalBlocker blocker(m_wireRandom);
        // A wire colour picked by hand clears its random box silently, without rolling a new
        // colour.
        m_wireRandom->setChecked(false);
    }
    // Enablement is updated even when not live, so the controls stay consistent during loads.
    updateEnablement();
    if (!m_live)
        return;
    m_clock->applySettings(settingsFromControls());
    refreshPivot();
}

void SettingsDialog::nudgeSize(int steps, bool fine)
{
    const int value = m_sizeSlider->value();
    // The step is a tenth of the current size, or a fiftieth when fine, and at least 1. A size of
    // 250 gives 25, or 5 fine; a size of 20 fine gives 0.4, which rounds to 0 and becomes 1.
    const int step = std::max(int(std::lround(value * (fine ? 0.02 : 0.1))), 1);
    // Widening to 64 bits keeps a large step count from overflowing before the clamp to the
    // slider's range.
    const qint64 target = qint64(value) + qint64(steps) * step;
    // setValue emits valueChanged, so the new size is applied live.
    m_sizeSlider->setValue(
        int(std::clamp<qint64>(target, m_sizeSlider->minimum(), m_sizeSlider->maximum())));
}
