// Building the settings dialog's frame: the presets, the tab widget, the
// button row and the window's size. The tabs are settingsdialogtabs.cpp.
#include "dialogs/settingsdialog.h"

#include "dialogs/manageclocks.h"
#include "drawing/clockpicture.h"
#include "faces/facepresets.h"
#include "glyphs/glyphs.h"
#include "window/clockwindow.h"
#include "window/dialogplacement.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

constexpr int kPresetsPerRow = 6;
constexpr int kIconSize = 18;

// Places a dialog again once the window manager has framed it: the frame's
// size is known only then, and the placement depends on it.
class PlaceWhenFramed : public QObject
{
public:
    PlaceWhenFramed(QWidget *dialog, std::function<void()> place)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_unframed(dialog->frameGeometry().size())
        , m_place(std::move(place))
    {
        dialog->installEventFilter(this);
        // A window manager that frames it does so at once; stop watching after.
        QTimer::singleShot(2000, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize)
            && m_dialog->frameGeometry().size() != m_unframed) {
            m_dialog->removeEventFilter(this);
            m_place();
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_dialog;
    QSize m_unframed;
    std::function<void()> m_place;
};

} // namespace

void SettingsDialog::open(ClockWindow *clock)
{
    auto *dialog = new SettingsDialog(clock);
    // Placed before it is shown, so the window manager puts its frame there,
    // and again once its frame is known.
    dialog->placeBesideClock();
    const QSize unframed = dialog->frameGeometry().size();
    dialog->show();
    if (dialog->frameGeometry().size() != unframed)
        dialog->placeBesideClock();
    else
        new PlaceWhenFramed(dialog, [dialog] { dialog->placeBesideClock(); });
    dialog->raise();
    dialog->activateWindow();
}

void SettingsDialog::placeBesideClock()
{
    QScreen *screen = QGuiApplication::screenAt(m_clock->frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    move(dialogBesideClock(m_clock->frameGeometry(), frameGeometry().size(),
                           screen->availableGeometry()));
    m_placedAt = pos();
}

void SettingsDialog::followClock()
{
    m_followPending = false;
    // Dragging the size slider resizes the clock; moving the slider away
    // from the pointer meanwhile would move the value too. Once it is let go.
    if (m_sizeSlider->isSliderDown()) {
        m_followAfterDrag = true;
        return;
    }
    m_followAfterDrag = false;
    // A dialog the user has put somewhere stays there.
    if (!isVisible() || !m_placedAt || pos() != *m_placedAt)
        return;
    placeBesideClock();
}

bool SettingsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A clock that changes its size (the wheel, this dialog, a preset) may
    // now cover the dialog or stand apart from it: the dialog follows, on
    // the next turn, once the clock has settled where it goes.
    if (watched == m_clock && event->type() == QEvent::Resize && !m_followPending) {
        m_followPending = true;
        QTimer::singleShot(0, this, &SettingsDialog::followClock);
    }
    return QDialog::eventFilter(watched, event);
}

void SettingsDialog::createControls()
{
    auto *layout = new QVBoxLayout(this);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setAutoFillBackground(false);
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setSpacing(10);
    contentLayout->setContentsMargins(12, 12, 12, 12);
    contentLayout->addWidget(createPresetsGroup());

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setAccessibleName(QStringLiteral("Clock settings"));
    m_tabs->addTab(createFaceTab(), QStringLiteral("Face"));
    m_tabs->addTab(createHandsTab(), QStringLiteral("Hands"));
    m_tabs->addTab(createMarksTab(), QStringLiteral("Marks"));
    m_tabs->addTab(createOpacityTab(), QStringLiteral("Opacity"));
    contentLayout->addWidget(m_tabs, 1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The keyboard goes from control to control (the area scrolls to show
    // each), never to the area itself, which shows nothing of its own.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_content);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    m_buttonRow = createButtonRow();
    layout->addLayout(m_buttonRow);
    // Only now does the button know its dialog.
    m_saveButton->setDefault(true);
}

QWidget *SettingsDialog::createPresetsGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Presets"));
    group->setObjectName(QStringLiteral("presets"));
    auto *grid = new QGridLayout(group);
    grid->setSpacing(6);
    const qreal ratio = devicePixelRatioF();
    const QList<FacePreset> &presets = facePresets();
    for (int i = 0; i < presets.size(); ++i) {
        const FacePreset &preset = presets.at(i);
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("preset ") + preset.name);
        button->setIcon(clockPixmap(preset.settings, kPresetPictureSize, ratio));
        button->setIconSize(QSize(kPresetPictureSize, kPresetPictureSize));
        button->setAutoRaise(false);
        button->setToolTip(preset.name + QStringLiteral(" — ") + preset.description);
        // Only a picture shows; a screen reader says the name and then the tool tip.
        button->setAccessibleName(preset.name);
        connect(button, &QToolButton::clicked, this,
                [this, i, button] { onPresetClicked(facePresets().at(i), button); });
        grid->addWidget(button, i / kPresetsPerRow, i % kPresetsPerRow);
    }
    grid->setColumnStretch(kPresetsPerRow, 1);
    return group;
}

QLayout *SettingsDialog::createButtonRow()
{
    const QSize iconSize(kIconSize, kIconSize);
    m_manageButton = pushButton("manageClocks", QStringLiteral("Manage clocks..."));
    m_manageButton->setIcon(glyphIcon(Glyph::List, Tint::Blue));
    m_manageButton->setIconSize(iconSize);
    connect(m_manageButton, &QPushButton::clicked, this, [this] { showManageClocks(m_clock); });

    m_resetButton = pushButton("reset", QStringLiteral("Reset"));
    m_resetButton->setIcon(glyphIcon(Glyph::Reset, Tint::Amber));
    m_resetButton->setIconSize(iconSize);
    connect(m_resetButton, &QPushButton::clicked, this, &SettingsDialog::onReset);

    m_buttonBox = new QDialogButtonBox;
    m_buttonBox->setObjectName(QStringLiteral("buttons"));
    m_saveButton = m_buttonBox->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    m_saveButton->setObjectName(QStringLiteral("save"));
    m_saveButton->setIcon(glyphIcon(Glyph::Save, Tint::Green));
    m_saveButton->setIconSize(iconSize);
    QPushButton *cancel =
        m_buttonBox->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setIcon(glyphIcon(Glyph::Close, Tint::Red));
    cancel->setIconSize(iconSize);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_manageButton);
    row->addStretch(1);
    row->addWidget(m_resetButton);
    row->addStretch(1);
    row->addWidget(m_buttonBox);
    // Equal weights on both sides keep "Reset" in the middle.
    const int difference = m_buttonBox->sizeHint().width() - m_manageButton->sizeHint().width();
    if (difference > 0)
        row->insertSpacing(0, difference);
    else if (difference < 0)
        row->addSpacing(-difference);
    return row;
}

QSize fittedDialogSize(const QSize &wanted, int minimumHeight, int scrollBarWidth,
                       const QRect &availableArea)
{
    if (availableArea.isNull())
        return wanted;
    int width = wanted.width();
    int height = wanted.height();
    const int maxHeight = availableArea.height() - 64;
    if (height > maxHeight) {
        height = std::max(maxHeight, minimumHeight);
        width += scrollBarWidth;
    }
    width = std::min(width, availableArea.width());
    height = std::min(height, std::max(maxHeight, 0));
    return QSize(width, height);
}

void SettingsDialog::fitToScreen()
{
    m_content->ensurePolished();
    if (m_content->layout())
        m_content->layout()->activate();
    const QMargins margins = layout()->contentsMargins();
    const QSize content = m_content->sizeHint();
    const QSize wanted(content.width() + margins.left() + margins.right(),
                       content.height() + m_buttonRow->sizeHint().height() + layout()->spacing()
                           + margins.top() + margins.bottom());

    QScreen *screen = QGuiApplication::screenAt(m_clock->frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    resize(fittedDialogSize(wanted, m_scroll->minimumSizeHint().height(),
                            m_scroll->verticalScrollBar()->sizeHint().width(), area));
}
