#pragma once

#include "settings/clocksettings.h"

#include <QDialog>

#include <optional>

class ClockWindow;
class ColorButton;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TimeZoneBox;
struct FacePreset;

// Edits the settings of one clock with a live preview: every change of a
// control goes to the clock at once; the clock keeps the result on Save and
// goes back to what it was on Cancel. Not modal; deleted when it closes.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(ClockWindow *clock);
    ~SettingsDialog() override;

    ClockWindow *clock() const { return m_clock; }

    // The whole record the controls stand for, on top of the clock's own
    // settings (so its position, displays and always-on-top stay).
    ClockSettings settingsFromControls() const;
    // Shows record in the controls and applies it once; withMotion also
    // sets size, sweep, reverse time and spin (presets leave those alone).
    void loadIntoControls(const ClockSettings &record, bool withMotion);
    // The wheel over the clock while the dialog is open moves the size slider.
    void nudgeSize(int steps, bool fine);
    void refreshTitle();
    // Mirrors the clock's pivot in the Hands tab.
    void refreshPivot();

    // Opens the settings dialog of clock beside it, raised and active.
    static void open(ClockWindow *clock);
    // Puts the dialog beside its clock, on the clock's screen.
    void placeBesideClock();

    // The face reference the dialog stands for: the chosen image, else the
    // last preset's face, else the face the clock shows.
    QString faceSource() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building (settingsdialoglayout.cpp, settingsdialogtabs.cpp).
    void createControls();
    QWidget *createPresetsGroup();
    QWidget *createFaceTab();
    QWidget *createHandsTab();
    QWidget *createMarksTab();
    QWidget *createOpacityTab();
    QLayout *createButtonRow();
    QSlider *sliderRow(QGridLayout *grid, int row, const QString &label, const char *name,
                       int minimum, int maximum, bool middleLabel);
    ColorButton *colorButton(const char *name, const QString &title, bool alphaChecker = false);
    QCheckBox *checkBox(const char *name, const QString &text, const QString &toolTip = QString());
    QPushButton *pushButton(const char *name, const QString &text);
    void fitToScreen();

    void onFinished(int result);
    // Placed beside the clock again after the clock's size changed, unless
    // the user has moved the dialog since it was placed.
    void followClock();

    // The live preview (settingsdialog.cpp).
    void writeControls(const ClockSettings &record, bool withMotion);
    void connectControls();
    void applyLive(ColorButton *changed = nullptr);

    // Actions (settingsdialogactions.cpp).
    void updateEnablement();
    void onFaceRandomToggled(bool on);
    void onWireRandomToggled(bool on);
    void rollFaceColor();
    void rollWireColor();
    void onColoringChanged(int index);
    void syncBox(QCheckBox *box, QSlider *first, QSlider *second);
    void linkMarks(QCheckBox *box, QSlider *slider, int *memory);
    void onBrowse();
    void onPresetClicked(const FacePreset &preset, QToolButton *button);
    void onReset();
    bool isKaleidoscopeShown() const;

    // The pivot (settingsdialogpivot.cpp).
    void onPickOnClock();
    void onCenterToggled(bool on);

    ClockWindow *m_clock;
    ClockSettings m_snapshot;
    QString m_chosenImage;
    QString m_presetFace;
    bool m_presetDefault = false; // whether the last preset's face is the plain one
    bool m_presetChosen = false;
    QString m_faceColorText;
    QString m_minuteColorText;
    int m_hourMarkMemory = 100;
    int m_minuteMarkMemory = 100;
    bool m_lastRecolor = true;
    bool m_live = false;
    std::optional<QPoint> m_placedAt; // where the dialog was last put beside the clock
    bool m_followPending = false;
    bool m_followAfterDrag = false;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLayout *m_buttonRow = nullptr;

    // Face tab.
    QSlider *m_sizeSlider = nullptr;
    QLineEdit *m_imageEdit = nullptr;
    QPushButton *m_browseButton = nullptr;
    QComboBox *m_coloringCombo = nullptr;
    ColorButton *m_faceButton = nullptr;
    QCheckBox *m_faceRandom = nullptr;
    QPushButton *m_faceCycle = nullptr;
    ColorButton *m_wireButton = nullptr;
    QCheckBox *m_wireRandom = nullptr;
    QPushButton *m_wireCycle = nullptr;
    QCheckBox *m_regenBox = nullptr;
    QSpinBox *m_regenMinutes = nullptr;
    QSlider *m_spinSlider = nullptr;
    QRadioButton *m_clockwise = nullptr;
    QRadioButton *m_counterClockwise = nullptr;

    // Hands tab.
    QCheckBox *m_smoothSweep = nullptr;
    QCheckBox *m_reverseTime = nullptr;
    QSlider *m_handSlider = nullptr;
    ColorButton *m_secondButton = nullptr;
    QCheckBox *m_secondEnabled = nullptr;
    ColorButton *m_hourButton = nullptr;
    ColorButton *m_minuteButton = nullptr;
    QCheckBox *m_sameAsHour = nullptr;
    QPushButton *m_pickButton = nullptr;
    QCheckBox *m_centerBox = nullptr;
    QLabel *m_locationLabel = nullptr;
    TimeZoneBox *m_zoneBox = nullptr;
    QCheckBox *m_zoneLabel = nullptr;

    // Marks tab.
    QCheckBox *m_quarterMarks = nullptr;
    ColorButton *m_hourMarkButton = nullptr;
    QCheckBox *m_hourMarksEnabled = nullptr;
    QSlider *m_markSlider = nullptr;
    QSlider *m_markPositionSlider = nullptr;
    ColorButton *m_minuteMarkButton = nullptr;
    QCheckBox *m_minuteMarksEnabled = nullptr;
    QSlider *m_minuteMarkSlider = nullptr;

    // Opacity tab.
    QSlider *m_faceOpacity = nullptr;
    QSlider *m_wireOpacity = nullptr;
    QCheckBox *m_syncFaceWire = nullptr;
    QSlider *m_handOpacity = nullptr;
    QSlider *m_markOpacity = nullptr;
    QCheckBox *m_syncHandsMarks = nullptr;

    // Button row.
    QPushButton *m_manageButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QPushButton *m_saveButton = nullptr;
};

// "Clock Settings", with " — " and the clock's name for any but the default clock.
QString settingsDialogTitle(const QString &configPath);

// The size a window of content needs on a screen with availableArea: the
// content's height is limited to the area's height less 64 (then it scrolls
// and is scrollBarWidth wider), and the whole to the area. A null area
// leaves the size as it is.
QSize fittedDialogSize(const QSize &wanted, int minimumHeight, int scrollBarWidth,
                       const QRect &availableArea);

// The pivot line of the Hands tab: "manual" or "auto", the pivot in window
// pixels and the dial's radius, each rounded half away from zero.
QString pivotReadoutText(bool manual, const QPointF &pivot, double radius);

// Slider tick interval and page step: 1 for a range under 20, else a tenth of it.
int sliderStep(int minimum, int maximum);

inline constexpr int kPresetPictureSize = 58;
