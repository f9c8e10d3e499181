// What the settings dialog does beyond applying a changed control: which
// controls apply to which face, random colours, the Coloring switch, the
// coupled controls, Browse…, presets and Reset.
#include "dialogs/settingsdialog.h"

#include "color/colorbutton.h"
#include "dialogs/timezonebox.h"
#include "drawing/clockpicture.h"
#include "faces/facepresets.h"
#include "settings/colorroll.h"
#include "settings/colortext.h"
#include "settings/facereference.h"
#include "settings/regularfile.h"
#include "settings/timezones.h"
#include "window/clockwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Why the file at path cannot be a clock face; empty when it can.
QString faceFileProblem(const QString &path)
{
    // No value means the file could not be read. The SVG renderer's load then decides whether the
    // bytes form an SVG.
    const auto bytes = readRegularFile(path);
    if (!bytes)
        return QStringLiteral("It could not be read.");
    QSvgRenderer renderer;
    if (!renderer.load(*bytes))
        return QStringLiteral("It is not an SVG image.");
    return QString();
}

void tellFaceRefused(QWidget *parent, const QString &path, const QString &problem)
{
    // On the heap: a quit while it is up may take the parent, and the box with it.
    QPointer<QMessageBox> box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("horalo"),
        QStringLiteral("%1 cannot be used as a clock face.").arg(QFileInfo(path).fileName()),
        QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("faceRefused"));
    box->setInformativeText(problem + QStringLiteral(" The clock keeps its face."));
    // exec runs a nested event loop. If the parent dies during it, the QPointer becomes null, and
    // deleting null does nothing.
    box->exec();
    delete box;
}

enum class ResetChoice { Cancel, UndoChanges, RestoreDefaults };

// "Undo my changes" starts selected, and Cancel is the default button. The result is Cancel when
// the box is cancelled, closed or destroyed while open.
ResetChoice askReset(QWidget *parent)
{
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, QStringLiteral("horalo"),
                                                QStringLiteral("Reset this clock?"),
                                                QMessageBox::Ok | QMessageBox::Cancel, parent);
    box->setObjectName(QStringLiteral("resetChoice"));
    box->setDefaultButton(QMessageBox::Cancel);

    auto *undo = new QRadioButton(QStringLiteral("Undo my changes"), box);
    undo->setObjectName(QStringLiteral("undoChanges"));
    undo->setChecked(true);
    auto *defaults = new QRadioButton(QStringLiteral("Restore the defaults"), box);
    defaults->setObjectName(QStringLiteral("restoreDefaults"));
    auto *choices = new QVBoxLayout;
    choices->setContentsMargins(0, 6, 0, 0);
    choices->addWidget(undo);
    choices->addWidget(defaults);

    // The choices go under the text; the box's buttons stay last.
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    auto *buttons = box->findChild<QDialogButtonBox *>();
    // The button box is lifted out of its row, the choices take that row from column 1 across, and
    // the buttons go back one row lower across every column.
    if (grid && buttons && grid->indexOf(buttons) >= 0) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(buttons), &row, &column, &rowSpan, &columnSpan);
        grid->removeWidget(buttons);
        grid->addLayout(choices, row, 1, 1, grid->columnCount() - 1);
        grid->addWidget(buttons, row + 1, 0, 1, grid->columnCount());
    } else if (grid) {
        grid->addLayout(choices, grid->rowCount(), 1, 1, grid->columnCount() - 1);
    }

    const bool ok = box->exec() == QMessageBox::Ok;
    // The radio buttons are children of the box, so once the box has been destroyed they must not
    // be read.
    if (!box)
        return ResetChoice::Cancel;
    // This is read before the delete, which takes the radio buttons with it.
    const bool restore = defaults->isChecked();
    delete box;
    if (!ok)
        return ResetChoice::Cancel;
    return restore ? ResetChoice::RestoreDefaults : ResetChoice::UndoChanges;
}

} // namespace

bool SettingsDialog::isKaleidoscopeShown() const
{
    return isKaleidoscopeReference(faceSource());
}

void SettingsDialog::updateEnablement()
{
    // Every dependent enabled state is recomputed from the current controls, so the order in which
    // changes arrive does not matter.
    const bool sameAsHour = m_sameAsHour->isChecked();
    m_minuteButton->setEnabled(!sameAsHour);
    // While Same as hour is checked, the minute swatch mirrors the hour colour; otherwise it shows
    // the stored minute text.
    m_minuteButton->setColor(sameAsHour ? m_hourButton->color()
                                        : colorFromText(m_minuteColorText, QColor()));
    m_secondButton->setEnabled(m_secondEnabled->isChecked());
    // Local time has no city to write.
    m_zoneLabel->setEnabled(isKnownTimeZone(m_zoneBox->zoneId()));

    const bool kaleidoscope = isKaleidoscopeShown();
    const bool recolor = m_coloringCombo->currentData().toBool();
    // Face and wire colours matter only for a recoloured face or a kaleidoscope.
    const bool colorsApply = recolor || kaleidoscope;
    for (QWidget *control :
         std::initializer_list<QWidget *> {m_faceButton, m_wireButton, m_faceRandom, m_wireRandom})
        control->setEnabled(colorsApply);
    m_faceCycle->setEnabled(colorsApply && m_faceRandom->isChecked());

    // A kaleidoscope can always regenerate. A recoloured face can only when one of its colours is
    // random, so recolor with neither box checked disables both regeneration controls.
    bool regenerates = false;
    if (kaleidoscope)
        regenerates = true;
    else if (recolor)
        regenerates = m_faceRandom->isChecked() || m_wireRandom->isChecked();
    m_regenBox->setEnabled(regenerates);
    m_regenMinutes->setEnabled(regenerates && m_regenBox->isChecked());
    m_wireCycle->setEnabled((kaleidoscope || recolor) && m_wireRandom->isChecked());

    // The face swatch shows the face opacity over its checkerboard.
    QColor face = colorFromText(m_faceColorText, QColor(Qt::white));
    // Integer division: an opacity of 50 gives 50*255/100 = 127. The clamp keeps the alpha within
    // 0..255.
    face.setAlpha(std::clamp(m_faceOpacity->value(), 0, 100) * 255 / 100);
    m_faceButton->setColor(face);
}

void SettingsDialog::onFaceRandomToggled(bool on)
{
    // Checking rolls a new colour, which also applies. Unchecking keeps the current colour and
    // just applies.
    if (on)
        rollFaceColor();
    else
        applyLive();
}

void SettingsDialog::onWireRandomToggled(bool on)
{
    if (on)
        rollWireColor();
    else
        applyLive();
}

void SettingsDialog::rollFaceColor()
{
    // The face colour is rolled against the current wire colour. It lives only in the text, which
    // updateEnablement paints onto the swatch.
    m_faceColorText = colorText(rollColor(ColorFamily::Face, m_wireButton->color()));
    applyLive();
}

void SettingsDialog::rollWireColor()
{
    // The wire colour is rolled against the face colour and set on the button, where
    // readBoundControls reads it.
    m_wireButton->setColor(rollColor(ColorFamily::Wire, colorFromText(m_faceColorText, QColor())));
    applyLive();
}

void SettingsDialog::onColoringChanged(int index)
{
    // Only a live switch from recolor to drawing as authored, with a kaleidoscope shown, rolls a
    // fresh pair. The random boxes are checked silently so that their handlers do not roll a
    // second time.
    const bool recolor = m_coloringCombo->itemData(index).toBool();
    // A kaleidoscope drawn as authored is drawn in its own colours; give it a fresh pair.
    if (m_live && isKaleidoscopeShown() && m_lastRecolor && !recolor) {
        {
            const QSignalBlocker face(m_faceRandom);
            const QSignalBlocker wire(m_wireRandom);
            m_faceRandom->setChecked(true);
            m_wireRandom->setChecked(true);
        }
        // The face is rolled first, so the wire is then rolled against the new face colour.
        m_faceColorText = colorText(rollColor(ColorFamily::Face, m_wireButton->color()));
        m_wireButton->setColor(
            rollColor(ColorFamily::Wire, colorFromText(m_faceColorText, QColor())));
    }
    m_lastRecolor = recolor;
    applyLive();
}

void SettingsDialog::syncBox(QCheckBox *box, QSlider *first, QSlider *second)
{
    // While checked, each slider copies onto the other. The copy back stops at once, because a
    // slider's setValue emits nothing when the value is unchanged.
    if (box->isChecked())
        second->setValue(first->value());
    connect(first, &QSlider::valueChanged, box, [box, second](int value) {
        if (box->isChecked())
            second->setValue(value);
    });
    connect(second, &QSlider::valueChanged, box, [box, first](int value) {
        if (box->isChecked())
            first->setValue(value);
    });
    // Checking the box makes the second slider take the first one's value, never the other way
    // round.
    connect(box, &QCheckBox::toggled, first, [first, second](bool on) {
        if (on)
            second->setValue(first->value());
    });
}

void SettingsDialog::linkMarks(QCheckBox *box, QSlider *slider, int *memory)
{
    {
        const QSignalBlocker blocker(box);
        // The box starts checked exactly when the slider is above 0.
        box->setChecked(slider->value() > 0);
    }
    connect(box, &QCheckBox::toggled, slider, [box, slider, memory](bool on) {
        // Nothing happens when the box and the slider already agree. For example, slider 70 →
        // uncheck sets 0 with 70 remembered → check restores 70.
        if (on == (slider->value() > 0))
            return;
        const QSignalBlocker blocker(box);
        slider->setValue(on ? *memory : 0);
    });
    connect(slider, &QSlider::valueChanged, box, [box, memory](int value) {
        if (value > 0)
            *memory = value;
        // The box follows the slider silently, so no toggle handler echoes back.
        const QSignalBlocker blocker(box);
        box->setChecked(value > 0);
    });
}

void SettingsDialog::onBrowse()
{
    QString start = QDir::homePath();
    // The start folder is the current image if it still exists, else the Downloads folder in home
    // if present, else home.
    if (!m_chosenImage.isEmpty() && QFileInfo::exists(m_chosenImage))
        start = m_chosenImage;
    else if (QFileInfo(QDir::homePath() + QStringLiteral("/Downloads")).isDir())
        start = QDir::homePath() + QStringLiteral("/Downloads");

    QPointer<QFileDialog> dialog =
        new QFileDialog(this, QStringLiteral("Choose a clock face SVG"), start,
                        QStringLiteral("SVG images (*.svg);;All files (*)"));
    dialog->setObjectName(QStringLiteral("faceFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const bool picked = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return; // the dialog went away with this one
    // value(0) gives an empty string when nothing was selected.
    const QString path = picked ? dialog->selectedFiles().value(0) : QString();
    delete dialog;
    if (path.isEmpty())
        return;

    // A refused file leaves the face and every control as they were.
    const QString problem = faceFileProblem(path);
    if (!problem.isEmpty()) {
        tellFaceRefused(this, path, problem);
        return;
    }
    m_chosenImage = path;
    m_imageEdit->setText(path);
    m_imageEdit->setToolTip(path);
    // The preset is cleared so that faceSource and settingsFromControls use the image.
    m_presetChosen = false;
    m_presetFace.clear();
    m_presetDefault = false;
    applyLive();
}

void SettingsDialog::onPresetClicked(const FacePreset &preset, QToolButton *button)
{
    PresetDialogState state;
    state.shownFace = faceSource();
    state.faceColorRolled = m_faceRandom->isChecked();
    state.wireColorRolled = m_wireRandom->isChecked();
    state.faceColor = m_faceColorText;
    state.wireColor = colorText(m_wireButton->color());
    // applyPreset is given the clock's record and the face and colours the dialog now shows.
    const ClockSettings record = applyPreset(m_clock->settings(), preset, state);
    // A kaleidoscope's preview is redrawn from the new record, so the button shows the colours the
    // clock will get.
    if (!record.face_default && isKaleidoscopeReference(record.face_svg))
        button->setIcon(clockPixmap(record, kPresetPictureSize, devicePixelRatioF()));
    // Presets keep the motion fields as the dialog shows them.
    loadIntoControls(record, false);
}

void SettingsDialog::onReset()
{
    // The dialog deletes itself on close, and it may close during askReset's nested loop. The
    // guard checks for this before any member is touched.
    const QPointer<SettingsDialog> guard(this);
    const ResetChoice choice = askReset(this);
    if (!guard || choice == ResetChoice::Cancel)
        return;
    loadIntoControls(choice == ResetChoice::UndoChanges ? m_snapshot : m_clock->defaultsRecord(),
                     true);
}
