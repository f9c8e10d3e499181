// The settings dialog's four tabs and the rows they are made of. Controls
// are named after the fields they show; their values come from the record.
#include "dialogs/settingsdialog.h"

#include "color/colorbutton.h"
#include "dialogs/readout.h"
#include "dialogs/timezonebox.h"
#include "window/clockwindow.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

namespace {

// A row's label; it names its buddy to a screen reader.
QLabel *rowLabel(const QString &text, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QLabel *smallLabel(int number)
{
    auto *label = new QLabel(QStringLiteral("<small>%1</small>").arg(number));
    label->setTextFormat(Qt::RichText);
    return label;
}

// A horizontal row of controls for column 1 of a tab's grid.
QHBoxLayout *controlRow(int spacing, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    // The trailing stretch keeps the controls packed to the left of column 1 however wide the tab
    // grows.
    row->addStretch(1);
    return row;
}

QGridLayout *tabGrid(QWidget *tab, int stretchRow)
{
    auto *grid = new QGridLayout(tab);
    grid->setHorizontalSpacing(10);
    // Callers pass the row after their last one, so spare height gathers below the controls
    // instead of spreading between rows: the Face tab fills rows 0 to 7 and stretches row 8.
    grid->setRowStretch(stretchRow, 1);
    return grid;
}

} // namespace

int sliderStep(int minimum, int maximum)
{
    // Serves as both tick interval and page step. A range under 20 steps by 1, so the step is
    // never zero; otherwise a tenth, rounded down: 0 to 100 gives 10, 25 to 200 gives 17, and 0 to
    // 200 gives 20.
    const int range = maximum - minimum;
    return range < 20 ? 1 : range / 10;
}

// Lays out one slider row: its label in column 0, then a number box and the slider with its end
// labels spanning columns 1 to 3, and hands back the slider for the caller to keep.
QSlider *SettingsDialog::sliderRow(QGridLayout *grid, int row, const QString &label,
                                   const char *name, int minimum, int maximum, bool middleLabel)
{
    auto *slider = new QSlider(Qt::Horizontal);
    grid->addWidget(rowLabel(label, slider), row, 0);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(minimum, maximum);
    slider->setMinimumWidth(240);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(sliderStep(minimum, maximum));
    slider->setPageStep(sliderStep(minimum, maximum));

    auto *readout = new Readout;
    readout->setObjectName(QLatin1String(name) + QStringLiteral("_readout"));
    // The label is the slider's; the number box beside it goes by the same name.
    readout->setAccessibleName(label);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typed digits reach the slider only on Enter or on leaving the box, not at every keystroke,
    // so typing 150 does not pass through 1 and 15 on the way.
    readout->setKeyboardTracking(false);
    // A typed value outside the range is pulled to the nearest end instead of being thrown back to
    // the previous value.
    readout->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    readout->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // One width for every readout: what four digits need.
    readout->setRange(0, 9999);
    readout->setFixedWidth(readout->sizeHint().width());
    // The real range comes after the width is fixed, so a short range such as 0 to 100 does not
    // make this box narrower than the others.
    readout->setRange(minimum, maximum);
    // Matches the slider before the two are wired, so they start equal.
    readout->setValue(slider->value());
    // Each side follows the other; the loop ends because setValue emits valueChanged only when the
    // value actually changes.
    connect(slider, &QSlider::valueChanged, readout, &QSpinBox::setValue);
    connect(readout, &QSpinBox::valueChanged, slider, &QSlider::setValue);

    auto *labels = new QHBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    labels->addWidget(smallLabel(minimum));
    labels->addStretch(1);
    // A middle mark at 100 appears only when asked for and 100 lies strictly inside the range: 25
    // to 200 reads 25, 100, 200, while 0 to 100 shows just its ends.
    if (middleLabel && maximum > 100 && minimum < 100) {
        labels->addWidget(smallLabel(100));
        labels->addStretch(1);
    }
    labels->addWidget(smallLabel(maximum));

    auto *sliderColumn = new QVBoxLayout;
    sliderColumn->setContentsMargins(0, 0, 0, 0);
    sliderColumn->setSpacing(0);
    sliderColumn->addWidget(slider);
    sliderColumn->addLayout(labels);

    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(readout);
    line->addLayout(sliderColumn, 1);
    // Spans columns 1 to 3 on a single row, past the label in column 0.
    grid->addLayout(line, row, 1, 1, 3);
    return slider;
}

ColorButton *SettingsDialog::colorButton(const char *name, const QString &title, bool alphaChecker)
{
    // Among the buttons built here, only the face color passes alphaChecker as true; the other
    // calls leave it to its default.
    auto *button = new ColorButton(QColor(), alphaChecker, title);
    button->setObjectName(QLatin1String(name));
    // Not an auto-default button, so Enter in the dialog still reaches Save, the default button,
    // rather than whichever color button has focus.
    button->setAutoDefault(false);
    return button;
}

QCheckBox *SettingsDialog::checkBox(const char *name, const QString &text, const QString &toolTip)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(QLatin1String(name));
    if (!toolTip.isEmpty())
        box->setToolTip(toolTip);
    return box;
}

QPushButton *SettingsDialog::pushButton(const char *name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    // As with the color buttons, Enter stays with Save.
    button->setAutoDefault(false);
    return button;
}

QWidget *SettingsDialog::createFaceTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("faceTab"));
    QGridLayout *grid = tabGrid(tab, 8);
    // Only column 1 stretches, so extra width goes to the controls while the labels keep their own
    // width.
    grid->setColumnStretch(1, 1);

    // Runs from 50 px up to whatever the clock reports as its largest size, so its step and end
    // label depend on that value.
    m_sizeSlider = sliderRow(grid, 0, QStringLiteral("Clock size (px)"), "size", 50,
                             m_clock->maxClockSize(), false);

    m_imageEdit = new QLineEdit;
    m_imageEdit->setObjectName(QStringLiteral("face_svg"));
    // Read-only, so nothing can be typed into it; refreshPivot later swaps the "(none)"
    // placeholder for the clock face's display name.
    m_imageEdit->setReadOnly(true);
    m_imageEdit->setPlaceholderText(QStringLiteral("(none)"));
    m_browseButton = pushButton("browse", QStringLiteral("Browse…"));
    auto *imageRow = new QHBoxLayout;
    imageRow->setContentsMargins(0, 0, 0, 0);
    imageRow->setSpacing(6);
    imageRow->addWidget(m_imageEdit, 1);
    imageRow->addWidget(m_browseButton);
    grid->addWidget(rowLabel(QStringLiteral("Image"), m_imageEdit), 1, 0);
    grid->addLayout(imageRow, 1, 1);

    m_coloringCombo = new QComboBox;
    m_coloringCombo->setObjectName(QStringLiteral("face_recolor"));
    m_coloringCombo->setAccessibleName(QStringLiteral("Coloring"));
    // The popup list gets the same name as the box, so a screen reader names it too.
    m_coloringCombo->view()->setAccessibleName(QStringLiteral("Coloring"));
    // Each entry carries a bool as its data: true for Recolor, false for Original.
    m_coloringCombo->addItem(QStringLiteral("Recolor"), true);
    m_coloringCombo->addItem(QStringLiteral("Original"), false);
    m_coloringCombo->setToolTip(QStringLiteral(
        "Recolor maps the artwork's shading onto the face and wire colors below, so the drawing "
        "comes out in your colors with its shading intact.\n\nOriginal draws the file exactly as "
        "it was authored, which suits a picture that already has colors of its own. The face and "
        "wire colors then do not apply; the hands and marks still do."));
    grid->addWidget(rowLabel(QStringLiteral("Coloring"), m_coloringCombo), 2, 0);
    grid->addLayout(controlRow(8, {m_coloringCombo}), 2, 1);

    m_faceButton = colorButton("face_color", QStringLiteral("Face color"), true);
    m_faceRandom = checkBox(
        "face_color_rolled", QStringLiteral("random"),
        QStringLiteral(
            "Pick this color by chance instead of choosing it. The color it lands on goes into "
            "the swatch, so what is on screen is always what is in the box.\n\nOn the "
            "kaleidoscope it means a little more: rolled, the face is a scheme of several hues "
            "built around the color, and chosen, it is that one color and its shades."));
    m_faceCycle = pushButton("faceCycle", QStringLiteral("Cycle"));
    m_faceCycle->setToolTip(QStringLiteral("Roll another color"));
    grid->addWidget(rowLabel(QStringLiteral("Face color"), m_faceButton), 3, 0);
    grid->addLayout(controlRow(8, {m_faceButton, m_faceRandom, m_faceCycle}), 3, 1);

    m_wireButton = colorButton("wire_color", QStringLiteral("Wire color"));
    m_wireRandom = checkBox(
        "wire_color_rolled", QStringLiteral("random"),
        QStringLiteral("Pick the line color by chance instead of choosing it. Line work has to "
                       "read as line work, so the roll stays near one end of the tone range "
                       "rather than wandering into the middle."));
    m_wireCycle = pushButton("wireCycle", QStringLiteral("Cycle"));
    m_wireCycle->setToolTip(QStringLiteral("Roll another color"));
    grid->addWidget(rowLabel(QStringLiteral("Wire color"), m_wireButton), 4, 0);
    grid->addLayout(controlRow(8, {m_wireButton, m_wireRandom, m_wireCycle}), 4, 1);

    m_regenBox = checkBox(
        "face_regen", QStringLiteral("every"),
        QStringLiteral("Redraw the face every so often, exactly as clicking its preset again "
                       "does: fresh colors wherever the color above is marked as random, and on "
                       "the kaleidoscope a new pattern as well.\n\nOne is drawn at startup too, "
                       "so a clock left running is never showing the same face it was shut down "
                       "with."));
    m_regenMinutes = new QSpinBox;
    m_regenMinutes->setObjectName(QStringLiteral("face_regen_minutes"));
    // The range starts at 1, so zero minutes cannot be entered.
    m_regenMinutes->setRange(1, 999);
    m_regenMinutes->setSuffix(QStringLiteral(" min"));
    m_regenMinutes->setToolTip(QStringLiteral("How long each face is kept, in minutes"));
    grid->addWidget(rowLabel(QStringLiteral("Regenerate"), m_regenMinutes), 5, 0);
    grid->addLayout(controlRow(8, {m_regenBox, m_regenMinutes}), 5, 1);

    m_spinSlider = sliderRow(grid, 6, QStringLiteral("Spin (%)"), "face_spin", 0, 100, false);

    m_clockwise = new QRadioButton(QStringLiteral("Clockwise"));
    m_clockwise->setObjectName(QStringLiteral("clockwise"));
    m_clockwise->setToolTip(QStringLiteral("Turn the face the way the hands go"));
    m_counterClockwise = new QRadioButton(QStringLiteral("Counter-clockwise"));
    m_counterClockwise->setObjectName(QStringLiteral("counterClockwise"));
    m_counterClockwise->setToolTip(QStringLiteral("Turn the face against the hands"));
    // Parented to the tab so it is deleted with it; exclusivity makes the two radio buttons a
    // single choice, with clockwise checked to start.
    auto *direction = new QButtonGroup(tab);
    direction->setExclusive(true);
    direction->addButton(m_clockwise);
    direction->addButton(m_counterClockwise);
    m_clockwise->setChecked(true);
    // No buddy: the one label stands for both radio buttons.
    grid->addWidget(rowLabel(QStringLiteral("Direction")), 7, 0);
    // Spans columns 1 to 3 like a slider row.
    grid->addLayout(controlRow(12, {m_clockwise, m_counterClockwise}), 7, 1, 1, 3);
    return tab;
}

QWidget *SettingsDialog::createHandsTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("handsTab"));
    // Rows 0 to 9 are used, so row 10 takes the spare height; no column stretch is set here,
    // unlike the Face tab.
    QGridLayout *grid = tabGrid(tab, 10);

    m_smoothSweep = checkBox(
        "smooth_sweep", QStringLiteral("Smooth sweep hands"),
        QStringLiteral("Sweep the hands at 60 fps, each at the exact angle for the current "
                       "millisecond, instead of stepping them once a second. Costs noticeably "
                       "more CPU on a large clock."));
    m_reverseTime =
        checkBox("reverse_time", QStringLiteral("Reverse time"),
                 QStringLiteral("Run the hands anticlockwise. The clock still keeps the correct "
                                "time, but each hand is mirrored about the 12, so you read it in "
                                "a mirror."));
    // The two switches share one row spanning both columns, with no label of their own.
    grid->addLayout(controlRow(12, {m_smoothSweep, m_reverseTime}), 0, 0, 1, 2);

    // 25 to 200 percent, so the middle mark at 100 shows and the step is 17.
    m_handSlider = sliderRow(grid, 1, QStringLiteral("Hand size (%)"), "hand_scale", 25, 200, true);

    m_secondButton = colorButton("second_color", QStringLiteral("Second hand color"));
    m_secondEnabled =
        checkBox("show_second", QStringLiteral("enabled"), QStringLiteral("Draw the second hand"));
    grid->addWidget(rowLabel(QStringLiteral("Second"), m_secondButton), 2, 0);
    grid->addLayout(controlRow(8, {m_secondButton, m_secondEnabled}), 2, 1);

    m_hourButton = colorButton("hour_color", QStringLiteral("Hour hand color"));
    grid->addWidget(rowLabel(QStringLiteral("Hour"), m_hourButton), 3, 0);
    grid->addLayout(controlRow(8, {m_hourButton}), 3, 1);

    m_minuteButton = colorButton("minute_color", QStringLiteral("Minute hand color"));
    m_sameAsHour = checkBox("minute_same_as_hour", QStringLiteral("same as hour"));
    grid->addWidget(rowLabel(QStringLiteral("Minute"), m_minuteButton), 4, 0);
    grid->addLayout(controlRow(8, {m_minuteButton, m_sameAsHour}), 4, 1);

    // refreshPivot turns this on each time it reads the pivot back from the clock.
    m_pickButton = pushButton("pickOnClock", QStringLiteral("Pick on clock…"));
    m_pickButton->setToolTip(QStringLiteral(
        "Drag on the clock face, or use the arrow keys to move the pivot a pixel at a time (hold "
        "Shift for 10). Enter accepts, Esc cancels."));
    grid->addWidget(rowLabel(QStringLiteral("Location"), m_pickButton), 5, 0);
    grid->addLayout(controlRow(8, {m_pickButton}), 5, 1);

    m_centerBox = checkBox("center", QStringLiteral("center on image"));
    // No label of its own: it sits in column 1 under the Pick button, and refreshPivot sets its
    // check and enabled state.
    grid->addWidget(m_centerBox, 6, 1);

    m_locationLabel = new QLabel;
    m_locationLabel->setObjectName(QStringLiteral("location"));
    // Rich text so the small tag and non-breaking spaces from pivotReadoutText render; the text
    // itself is set by refreshPivot.
    m_locationLabel->setTextFormat(Qt::RichText);
    // This row label's buddy is another label, which ties the two together for a screen reader.
    grid->addWidget(rowLabel(QStringLiteral("Current location:"), m_locationLabel), 7, 0);
    grid->addWidget(m_locationLabel, 7, 1);

    m_zoneBox = new TimeZoneBox;
    m_zoneBox->setObjectName(QStringLiteral("time_zone"));
    // A list box's own name would be the entry it shows; the row's label
    // names it, and its text field.
    m_zoneBox->setAccessibleName(QStringLiteral("Time zone"));
    // The editable field and the popup list are named as well, so each part of the box is
    // announced as the time zone.
    m_zoneBox->lineEdit()->setAccessibleName(QStringLiteral("Time zone"));
    m_zoneBox->view()->setAccessibleName(QStringLiteral("Time zones"));
    m_zoneBox->setToolTip(QStringLiteral(
        "The time this clock tells: the computer's own, or that of any city in the world, "
        "daylight saving included.\n\nType any part of a name to narrow the list, such as "
        "\"tokyo\" or \"America/\". The clock changes once the text names a zone; a name it "
        "does not know is never applied."));
    grid->addWidget(rowLabel(QStringLiteral("Time zone"), m_zoneBox), 8, 0);
    grid->addLayout(controlRow(8, {m_zoneBox}), 8, 1);

    m_zoneLabel = checkBox("zone_label", QStringLiteral("show city on the dial"),
                           QStringLiteral("Write the city's name on the dial below the pivot, "
                                          "in the minute mark color, so a row of world clocks "
                                          "says which is which."));
    // Sits in column 1 under the time zone, without a row label of its own.
    grid->addWidget(m_zoneLabel, 9, 1);
    return tab;
}

QWidget *SettingsDialog::createMarksTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("marksTab"));
    // Rows 0 to 5 are used, so row 6 takes the spare height.
    QGridLayout *grid = tabGrid(tab, 6);

    m_quarterMarks = checkBox("quarter_marks_only", QStringLiteral("quarter marks only"),
                              QStringLiteral("Draw full indices at 12, 3, 6 and 9 only; the "
                                             "other hours drop to the minute track."));
    // Spans both columns, since it has no row label.
    grid->addWidget(m_quarterMarks, 0, 0, 1, 2);

    m_hourMarkButton = colorButton("hour_mark_color", QStringLiteral("Hour mark color"));
    m_hourMarksEnabled = checkBox("hourMarksEnabled", QStringLiteral("enabled"),
                                  QStringLiteral("Draw the hour marks"));
    grid->addWidget(rowLabel(QStringLiteral("Hour"), m_hourMarkButton), 1, 0);
    grid->addLayout(controlRow(8, {m_hourMarkButton, m_hourMarksEnabled}), 1, 1);

    // Both hour mark sliders run 0 to 200 percent with a middle mark at 100, stepping by 20.
    m_markSlider =
        sliderRow(grid, 2, QStringLiteral("Hour mark size (%)"), "mark_scale", 0, 200, true);
    m_markPositionSlider =
        sliderRow(grid, 3, QStringLiteral("Hour mark position (%)"), "mark_position", 0, 200, true);

    m_minuteMarkButton = colorButton("minute_mark_color", QStringLiteral("Minute mark color"));
    m_minuteMarksEnabled = checkBox("minuteMarksEnabled", QStringLiteral("enabled"),
                                    QStringLiteral("Draw the minute marks"));
    grid->addWidget(rowLabel(QStringLiteral("Minute"), m_minuteMarkButton), 4, 0);
    grid->addLayout(controlRow(8, {m_minuteMarkButton, m_minuteMarksEnabled}), 4, 1);

    // Also 0 to 200 with a mark at 100; by its tip, the value is a share of the hour mark size.
    m_minuteMarkSlider = sliderRow(grid, 5, QStringLiteral("Minute mark size (%)"),
                                   "minute_mark_scale", 0, 200, true);
    m_minuteMarkSlider->setToolTip(
        QStringLiteral("Percentage of the hour mark size. 0 hides the minute marks."));
    return tab;
}

QWidget *SettingsDialog::createOpacityTab()
{
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("opacityTab"));
    QGridLayout *grid = tabGrid(tab, 6);
    // The only tab that sets its own vertical spacing; rows 0 to 5 are used and row 6 stretches.
    grid->setVerticalSpacing(8);

    m_faceOpacity = sliderRow(grid, 0, QStringLiteral("Face (%)"), "face_opacity", 0, 100, false);
    m_faceOpacity->setToolTip(QStringLiteral(
        "The body of the artwork. At 0 only the wire is left, and the desktop shows through the "
        "face."));
    m_wireOpacity = sliderRow(grid, 1, QStringLiteral("Wire (%)"), "wire_opacity", 0, 100, false);
    m_wireOpacity->setToolTip(
        QStringLiteral("The line work of the artwork -- its outlines and shading."));
    m_syncFaceWire = checkBox("sync_face_wire", QStringLiteral("sync face/wire"));
    // The sync box sits in column 1, left-aligned under the two sliders it pairs.
    grid->addWidget(m_syncFaceWire, 2, 1, Qt::AlignLeft);

    m_handOpacity =
        sliderRow(grid, 3, QStringLiteral("Clock hands (%)"), "hand_opacity", 0, 100, false);
    m_handOpacity->setToolTip(
        QStringLiteral("The hour, minute and second hands, and the pin they turn on."));
    m_markOpacity =
        sliderRow(grid, 4, QStringLiteral("Clock marks (%)"), "mark_opacity", 0, 100, false);
    m_markOpacity->setToolTip(QStringLiteral("The hour and minute indices around the dial."));
    // Like the face/wire box, this one sits under its pair of sliders.
    m_syncHandsMarks = checkBox("sync_hands_marks", QStringLiteral("sync hands/marks"));
    grid->addWidget(m_syncHandsMarks, 5, 1, Qt::AlignLeft);
    return tab;
}
