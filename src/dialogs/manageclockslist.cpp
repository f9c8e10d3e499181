// The list of clocks: one row per index entry with its widgets, rebuilding
// it when the clock manager changes, the row check boxes, the settings
// button and the keys of the table.
#include "dialogs/manageclocksdialog.h"

#include "config/paths.h"
#include "registry/clockmanager.h"
#include "settings/clocksettingsfile.h"
#include "window/clockwindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Icon size for the row buttons.
constexpr int kGlyphSize = 18;

} // namespace

// The buttons never take the keyboard focus, which stays with the table. They are created without
// a parent, so their cell is described later by setCellWidget.
QToolButton *ManageClocksDialog::createGlyphButton(const QString &objectName, Glyph glyph,
                                                   Tint tint, const QString &toolTip)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(glyphIcon(glyph, tint));
    button->setIconSize(QSize(kGlyphSize, kGlyphSize));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    setToolTipAndName(button, toolTip);
    return button;
}

// Also used to relabel buttons that are already in the table, as setRowEditing does. That is when
// the cell's accessible text is refreshed too.
void ManageClocksDialog::setToolTipAndName(QWidget *widget, const QString &text)
{
    widget->setToolTip(text);
    widget->setAccessibleName(text);
    // One not yet in the list is described when it is put there.
    if (widget->parentWidget())
        describeCell(widget);
}

// Searches every cell for the container holding the widget. Nothing happens when the widget isn't
// in the table.
void ManageClocksDialog::describeCell(QWidget *widget)
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            const QWidget *cell = m_table->cellWidget(row, column);
            if (cell && cell->isAncestorOf(widget)) {
                describeCell(row, column, widget);
                return;
            }
        }
    }
}

// Screen readers read the cell's item, not the widget drawn over it. The item carries the widget's
// accessible name, plus its state for check boxes, e.g. "Put this clock on screen, checked".
void ManageClocksDialog::describeCell(int row, int column, const QWidget *widget)
{
    QTableWidgetItem *item = m_table->item(row, column);
    if (!item) {
        // Shows nothing itself: the widget is drawn over it.
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        m_table->setItem(row, column, item);
    }
    QString text = widget->accessibleName();
    if (const auto *box = qobject_cast<const QCheckBox *>(widget))
        text += box->isChecked() ? QStringLiteral(", checked") : QStringLiteral(", not checked");
    item->setData(Qt::AccessibleTextRole, text);
}

QCheckBox *ManageClocksDialog::createRowCheckBox(const QString &objectName, const QString &toolTip,
                                                 bool checked)
{
    auto *box = new QCheckBox;
    box->setObjectName(objectName);
    setToolTipAndName(box, toolTip);
    box->setChecked(checked);
    // Like the row buttons: the keyboard stays with the list, whose Space
    // toggles the current row's Show box.
    box->setFocusPolicy(Qt::NoFocus);
    // Keeps the cell's spoken state in step with the box on every toggle.
    connect(box, &QCheckBox::toggled, this, [this, box] { describeCell(box); });
    return box;
}

// describeCell is called here because the widget was still unparented when its name was set.
void ManageClocksDialog::setCellWidget(int row, int column, QWidget *widget)
{
    // Centred in its cell.
    auto *container = new QWidget;
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(widget);
    layout->addStretch();
    m_table->setCellWidget(row, column, container);
    describeCell(row, column, widget);
}

QWidget *ManageClocksDialog::cellContainer(int row, int column) const
{
    return m_table->cellWidget(row, column);
}

// The name item's UserRole holds the entry's file, which is empty for a row newClock has only just
// appended. Every row method identifies the row's clock by that value.
void ManageClocksDialog::appendRow(const QString &file, const QString &name, bool shown)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const bool isDefault = isDefaultConfig(file);

    // A stored entry without a name goes by the name of its file, as its clock does.
    auto *item = new QTableWidgetItem(
        name.isEmpty() && !file.isEmpty() ? clockNameFor(entryPath(file)) : name);
    item->setData(Qt::UserRole, file);
    // Not editable by default; startRename adds the flag while an edit lasts.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    m_table->setItem(row, NameColumn, item);

    QToolButton *grip =
        createGlyphButton(QStringLiteral("grip"), Glyph::Grip, Tint::Neutral,
                          QStringLiteral("Drag to move this clock up or down the list"));
    if (isDefault) {
        grip->setEnabled(false);
        setToolTipAndName(grip, QStringLiteral("The default clock stays at the top of the list"));
    } else {
        grip->setCursor(Qt::OpenHandCursor);
        // The dialog's event filter receives the grip's events. The default clock's grip gets none
        // and stays disabled.
        grip->installEventFilter(this);
    }
    setCellWidget(row, GripColumn, grip);

    QCheckBox *show = createRowCheckBox(QStringLiteral("show"),
                                        QStringLiteral("Put this clock on screen"), shown);
    connect(show, &QCheckBox::toggled, this,
            [this, show](bool checked) { onShowToggled(show, checked); });
    setCellWidget(row, ShowColumn, show);

    QToolButton *settings =
        createGlyphButton(QStringLiteral("settings"), Glyph::Gear, Tint::Neutral,
                          QStringLiteral("Settings for this clock"));
    connect(settings, &QToolButton::clicked, this,
            [this, settings] { openRowSettings(rowOf(settings)); });
    setCellWidget(row, SettingsColumn, settings);

    QCheckBox *onTop =
        createRowCheckBox(QStringLiteral("ontop"),
                          QStringLiteral("Keep this clock above other windows"), clockOnTop(file));
    connect(onTop, &QCheckBox::toggled, this,
            [this, onTop](bool on) { onOnTopToggled(onTop, on); });
    setCellWidget(row, OnTopColumn, onTop);

    QToolButton *rename = nullptr;
    // The default clock's row has a clone button in the rename column, so only other rows can be
    // renamed.
    if (isDefault) {
        rename = createGlyphButton(QStringLiteral("clone"), Glyph::Copy, Tint::Green,
                                   QStringLiteral("New clock, copying this one"));
        connect(rename, &QToolButton::clicked, this, [this, rename] { cloneClock(rowOf(rename)); });
    } else {
        rename = createGlyphButton(QStringLiteral("edit"), Glyph::Edit, Tint::Neutral,
                                   QStringLiteral("Rename"));
        connect(rename, &QToolButton::clicked, this, [this, rename] { onRenameClicked(rename); });
    }
    rename->installEventFilter(this);
    setCellWidget(row, RenameColumn, rename);

    QToolButton *remove = createGlyphButton(QStringLiteral("delete"), Glyph::Trash, Tint::Red,
                                            QStringLiteral("Delete"));
    if (isDefault) {
        remove->setEnabled(false);
        setToolTipAndName(remove, QStringLiteral("The default clock cannot be deleted"));
    }
    connect(remove, &QToolButton::clicked, this, [this, remove] { onDeleteClicked(remove); });
    remove->installEventFilter(this);
    setCellWidget(row, DeleteColumn, remove);
}

// Matches the cell's container or any widget inside it. Returns -1 when the widget is no longer in
// the table, e.g. after a rebuild replaced the rows.
int ManageClocksDialog::rowOf(const QWidget *widget) const
{
    if (!widget)
        return -1;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            const QWidget *cell = m_table->cellWidget(row, column);
            if (cell && (cell == widget || cell->isAncestorOf(widget)))
                return row;
        }
    }
    return -1;
}

// Empty for a row out of range and for a new row that isn't stored yet.
QString ManageClocksDialog::fileOfRow(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, NameColumn);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QStringList ManageClocksDialog::rowFiles() const
{
    QStringList files;
    for (int row = 0; row < m_table->rowCount(); ++row)
        files.append(fileOfRow(row));
    return files;
}

bool ManageClocksDialog::isDefaultRow(int row) const
{
    return isDefaultConfig(fileOfRow(row));
}

// Rows without a stored clock show On top as checked. An open window's live settings take
// precedence over its file on disk.
bool ManageClocksDialog::clockOnTop(const QString &file) const
{
    if (file.isEmpty() || !m_manager || m_manager->index().indexOfFile(file) < 0)
        return true;
    const QString path = entryPath(file);
    if (const ClockWindow *window = m_manager->window(path))
        return window->settings().always_on_top;
    return loadClockSettings(path).always_on_top;
}

// Recreates every row from the index. It keeps the current clock selected and the scroll position,
// and brings into view a row that wasn't there before.
void ManageClocksDialog::rebuild()
{
    const QStringList before = rowFiles();
    const int currentRow = m_table->currentRow();
    const bool hadCurrent = m_table->item(currentRow, NameColumn) != nullptr;
    const QString currentFile = fileOfRow(currentRow);
    const int scroll = m_table->verticalScrollBar()->value();

    // onShowToggled and onOnTopToggled ignore toggles while this is set.
    m_rebuilding = true;
    m_table->setRowCount(0);
    if (m_manager) {
        const QList<ClockEntry> clocks = m_manager->index().clocks;
        for (const ClockEntry &entry : clocks)
            appendRow(entry.file, entry.name, m_manager->isOpen(entryPath(entry.file)));
    }
    m_rebuilding = false;

    // On the first build there is nothing to restore.
    if (before.isEmpty())
        return;
    // The first row whose file was absent from the old list is the new one, e.g. before [a, b],
    // after [a, b, c] gives newRow 2.
    const QSet<QString> known(before.cbegin(), before.cend());
    int newRow = -1;
    int keptRow = -1;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString file = fileOfRow(row);
        if (newRow < 0 && !known.contains(file))
            newRow = row;
        if (hadCurrent && keptRow < 0 && file == currentFile)
            keptRow = row;
    }
    // The keyboard stays on its clock; when that clock is gone, on the row
    // that took its place, so there is always a current row to act on.
    if (keptRow < 0 && hadCurrent && m_table->rowCount() > 0)
        keptRow = std::min(currentRow, m_table->rowCount() - 1);
    if (keptRow >= 0)
        m_table->setCurrentCell(keptRow, NameColumn);
    // The old scroll position is restored first, so scrolling to a new row takes precedence.
    m_table->verticalScrollBar()->setValue(scroll);
    if (newRow >= 0)
        m_table->scrollToItem(m_table->item(newRow, NameColumn));
}

// Coalesces bursts of manager changes into one rebuild on the next event loop pass.
void ManageClocksDialog::onManagerChanged()
{
    if (isEditingName() || m_reopenPending) {
        // The rows stay as they are while a name is edited; the boxes follow.
        m_missedChange = true;
        syncShowBoxes();
        return;
    }
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, &ManageClocksDialog::runDeferredRebuild);
}

void ManageClocksDialog::runDeferredRebuild()
{
    m_rebuildPending = false;
    if (m_dragRow >= 0) {
        // Ending the drag runs it.
        m_rebuildPending = true;
        m_rebuildAfterDrag = true;
        return;
    }
    // Checked again because an edit may have begun after the rebuild was queued.
    if (isEditingName() || m_reopenPending) {
        m_missedChange = true;
        syncShowBoxes();
        return;
    }
    rebuild();
}

// Sets each Show box to whether its clock is open. Rows without a file are skipped.
void ManageClocksDialog::syncShowBoxes()
{
    if (!m_manager)
        return;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString file = fileOfRow(row);
        QCheckBox *box = rowWidget<QCheckBox>(row, ShowColumn);
        if (file.isEmpty() || !box)
            continue;
        // Blocking stops setChecked from reaching onShowToggled and opening or closing clocks
        // again. It also blocks the describeCell connection, so the cell is described explicitly.
        const QSignalBlocker blocker(box);
        box->setChecked(m_manager->isOpen(entryPath(file)));
        describeCell(row, ShowColumn, box);
    }
}

// Same as syncShowBoxes for On top. clockOnTop copes with a missing manager itself.
void ManageClocksDialog::syncOnTopBoxes()
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (QCheckBox *box = rowWidget<QCheckBox>(row, OnTopColumn)) {
            const QSignalBlocker blocker(box);
            box->setChecked(clockOnTop(fileOfRow(row)));
            describeCell(row, OnTopColumn, box);
        }
    }
}

// Toggles on rows whose file isn't in the index, such as an unsaved new row, change nothing.
void ManageClocksDialog::onShowToggled(QCheckBox *box, bool checked)
{
    if (m_rebuilding || !m_manager)
        return;
    const QString file = fileOfRow(rowOf(box));
    if (m_manager->index().indexOfFile(file) < 0)
        return;
    const QString path = entryPath(file);
    if (checked)
        m_manager->openClock(path, true); // on screen without taking the focus from here
    else
        m_manager->closeClock(path);
}

// An open window applies the change itself. Otherwise the setting is written to the clock's file,
// and only when it differs.
void ManageClocksDialog::onOnTopToggled(QCheckBox *box, bool on)
{
    if (m_rebuilding || !m_manager)
        return;
    const QString file = fileOfRow(rowOf(box));
    if (m_manager->index().indexOfFile(file) < 0)
        return;
    const QString path = entryPath(file);
    if (ClockWindow *window = m_manager->window(path)) {
        window->setAlwaysOnTop(on);
        return;
    }
    ClockSettings settings = loadClockSettings(path);
    if (settings.always_on_top == on)
        return;
    settings.always_on_top = on;
    saveClockSettings(settings, path);
}

// Deferred. A closed clock is opened with the focus-taking flag off before its settings window
// appears.
void ManageClocksDialog::openRowSettings(int row)
{
    if (isEditingName() || !m_manager)
        return;
    const QString file = fileOfRow(row);
    if (file.isEmpty() || m_manager->index().indexOfFile(file) < 0)
        return;
    const QString path = entryPath(file);
    QTimer::singleShot(0, this, [this, path] {
        if (!m_manager)
            return;
        if (!m_manager->isOpen(path))
            m_manager->openClock(path, false);
        if (ClockWindow *window = m_manager->window(path))
            window->openSettings();
    });
}

// Returns true when the key was handled. The keypad modifier is dropped so keypad arrows and Enter
// act like their plain keys. During an edit every key is left to the editor.
bool ManageClocksDialog::onTableKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (isEditingName())
        return false;
    if (modifiers == Qt::AltModifier
        && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        moveCurrentClock(event->key() == Qt::Key_Up ? -1 : 1);
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    const int row = m_table->currentRow();
    switch (event->key()) {
    case Qt::Key_Space:
        if (QCheckBox *box = rowWidget<QCheckBox>(row, ShowColumn))
            box->toggle();
        // Space is consumed even when there is no current row.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row >= 0)
            openRowSettings(row);
        return true;
    default:
        return false;
    }
}

// startRename itself refuses the default clock's row.
void ManageClocksDialog::onRenameShortcut()
{
    const int row = m_table->currentRow();
    if (!isEditingName() && row >= 0)
        startRename(row);
}

void ManageClocksDialog::onHideShortcut()
{
    if (isEditingName())
        return;
    QCheckBox *box = rowWidget<QCheckBox>(m_table->currentRow(), ShowColumn);
    // Only unchecks. The toggled signal then closes the clock through onShowToggled.
    if (box && box->isChecked())
        box->setChecked(false);
}
