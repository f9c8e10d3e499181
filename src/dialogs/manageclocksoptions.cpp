// The rows under the list: the program-wide options (start at login, the
// date bubble's hover delay) and the buttons (About, New clock, Close).
#include "dialogs/clocklistorder.h"
#include "dialogs/manageclocksdialog.h"

#include "platform/startatlogin.h"
#include "registry/clockmanager.h"
#include "window/clockwindow.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Icon size for the dialog's push buttons.
constexpr int kGlyphSize = 18;

QPushButton *createButton(QWidget *parent, const QString &objectName, const QString &text,
                          Glyph glyph, Tint tint)
{
    auto *button = new QPushButton(glyphIcon(glyph, tint), text, parent);
    button->setObjectName(objectName);
    button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    // Neither default nor auto-default, so Enter in the table or the name editor never presses one
    // of these buttons.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

QWidget *ManageClocksDialog::createOptionsRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    // The box exists only where start at login is available.
    if (startAtLoginAvailable()) {
        m_startAtLoginBox = new QCheckBox(QStringLiteral("Start at login"), row);
        m_startAtLoginBox->setObjectName(QStringLiteral("startAtLoginBox"));
        m_startAtLoginBox->setToolTip(QStringLiteral(
            "Start horalo when you log in, showing whatever clocks are showing now"));
        m_startAtLoginBox->setChecked(startAtLoginEnabled());
        connect(m_startAtLoginBox, &QCheckBox::toggled, this,
                &ManageClocksDialog::onStartAtLoginToggled);
        layout->addWidget(m_startAtLoginBox);
    }
    layout->addStretch();

    m_hoverDelayBox = new QDoubleSpinBox(row);
    m_hoverDelayBox->setObjectName(QStringLiteral("hoverDelayBox"));
    m_hoverDelayBox->setDecimals(1);
    m_hoverDelayBox->setSingleStep(0.5);
    // One decimal in steps of 0.5, e.g. 1.5 s. At the minimum, 0, the box reads "never" instead of
    // a number.
    m_hoverDelayBox->setRange(0, kMaxHoverDelayMs / 1000.0);
    m_hoverDelayBox->setSuffix(QStringLiteral(" s"));
    m_hoverDelayBox->setSpecialValueText(QStringLiteral("never"));
    m_hoverDelayBox->setToolTip(
        QStringLiteral("How long to rest the pointer on a clock before it shows the date.\n"
                       "Wind it down past zero to stop it showing at all."));
    // Loaded before it is connected, so showing a value never writes it back.
    m_hoverDelayBox->setValue(m_manager ? m_manager->index().hoverDelayMs / 1000.0
                                        : kDefaultHoverDelayMs / 1000.0);
    connect(m_hoverDelayBox, &QDoubleSpinBox::valueChanged, this,
            &ManageClocksDialog::onHoverDelayChanged);

    auto *label = new QLabel(QStringLiteral("Date on hover after"), row);
    label->setBuddy(m_hoverDelayBox);
    layout->addWidget(label);
    layout->addWidget(m_hoverDelayBox);
    return row;
}

QWidget *ManageClocksDialog::createButtonRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    QPushButton *about = createButton(row, QStringLiteral("aboutButton"), QStringLiteral("About"),
                                      Glyph::Info, Tint::Blue);
    connect(about, &QPushButton::clicked, this, [this] { ClockWindow::showAboutDialog(this); });

    // Kept as a member because setRowEditing and finishEdit turn it off and on around edits.
    m_newClockButton = createButton(row, QStringLiteral("newClockButton"),
                                    QStringLiteral("New clock"), Glyph::Add, Tint::Green);
    // The tooltip shows the platform's own text for the standard New shortcut.
    m_newClockButton->setToolTip(
        QStringLiteral("Add a clock to the list (%1)")
            .arg(QKeySequence(QKeySequence::New).toString(QKeySequence::NativeText)));
    connect(m_newClockButton, &QPushButton::clicked, this, &ManageClocksDialog::newClock);

    QPushButton *close = createButton(row, QStringLiteral("closeButton"), QStringLiteral("Close"),
                                      Glyph::Close, Tint::Neutral);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    layout->addWidget(about);
    layout->addStretch();
    layout->addWidget(m_newClockButton);
    layout->addWidget(close);
    return row;
}

// setStartAtLogin reports success. On failure the reason is shown, then the box is reset to the
// actual state with its signals blocked, so this slot doesn't run again.
void ManageClocksDialog::onStartAtLoginToggled(bool on)
{
    if (setStartAtLogin(on))
        return;
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("Start at login"),
        QStringLiteral("Could not %1 the startup entry: %2.")
            .arg(on ? QStringLiteral("write") : QStringLiteral("remove"), startAtLoginError()),
        QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("startAtLoginFailed"));
    box.exec();
    // Show what is really there.
    const QSignalBlocker blocker(m_startAtLoginBox);
    m_startAtLoginBox->setChecked(startAtLoginEnabled());
}

// Converts to milliseconds with hoverDelayMsForSeconds and writes the index only when that value
// differs from the stored one.
void ManageClocksDialog::onHoverDelayChanged(double seconds)
{
    if (!m_manager)
        return;
    const int ms = hoverDelayMsForSeconds(seconds);
    ClockIndex index = m_manager->index();
    if (ms == index.hoverDelayMs)
        return;
    index.hoverDelayMs = ms;
    m_manager->setIndex(index);
}
