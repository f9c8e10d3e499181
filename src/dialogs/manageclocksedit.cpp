// Making, renaming and deleting clocks from the list: the name editor in
// the Name column, how it ends, and what a committed name does to the
// clock's file and the index.
#include "dialogs/manageclocksdialog.h"

#include "config/paths.h"
#include "registry/clockmanager.h"
#include "registry/clocknames.h"
#include "window/clockwindow.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <utility>

void ManageClocksDialog::newClock()
{
    if (isEditingName() || m_reopenPending)
        return;
    appendRow(QString(), QString(), false);
    startRename(m_table->rowCount() - 1);
}

void ManageClocksDialog::cloneClock(int row)
{
    const QString file = fileOfRow(row);
    if (isEditingName() || file.isEmpty())
        return;
    newClock();
    if (isEditingName())
        m_cloneSource = file;
}

// Puts one row into edit mode. The per-edit state is reset here, so a caller that needs a clone
// source, such as cloneClock, must set it after this returns.
void ManageClocksDialog::startRename(int row)
{
    QTableWidgetItem *item = m_table->item(row, NameColumn);
    if (!item)
        return;
    const QString file = item->data(Qt::UserRole).toString();
    // The default clock's row never enters edit mode, so its name can't be changed.
    if (isDefaultConfig(file))
        return;
    // Anything left over from an earlier edit is dropped. m_originalName keeps the text to restore
    // on cancel, and an empty stored file marks a row that newClock has only just appended.
    m_cloneSource.clear();
    m_cancelClicked = false;
    m_endingButton = nullptr;
    m_renamingRow = row;
    m_originalName = item->text();
    m_isNewRow = file.isEmpty();
    m_commitWanted = false;
    setRowEditing(row, true);
    // The item is editable only while the edit lasts; finishEdit takes the flag away again.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_table->setCurrentItem(item);
    m_table->scrollToItem(item);
    m_table->editItem(item);
    // The editor widget exists only once editItem has opened it, so it is looked up afterwards to
    // give it an accessible name.
    if (QWidget *editor = m_table->indexWidget(m_table->indexFromItem(item)))
        editor->setAccessibleName(QStringLiteral("Name"));
}

// Switches a row's widgets between their normal and editing roles. While a name is edited, New
// clock, Settings and On top are disabled, Rename becomes Save and Delete becomes Cancel.
void ManageClocksDialog::setRowEditing(int row, bool editing)
{
    m_newClockButton->setEnabled(!editing);
    if (auto *settings = rowWidget<QToolButton>(row, SettingsColumn))
        settings->setEnabled(!editing);
    if (auto *onTop = rowWidget<QCheckBox>(row, OnTopColumn))
        onTop->setEnabled(!editing);
    if (auto *rename = rowWidget<QToolButton>(row, RenameColumn)) {
        rename->setIcon(editing ? glyphIcon(Glyph::Save, Tint::Green)
                                : glyphIcon(Glyph::Edit, Tint::Neutral));
        setToolTipAndName(rename,
                          editing ? QStringLiteral("Save (Enter)") : QStringLiteral("Rename"));
    }
    if (auto *remove = rowWidget<QToolButton>(row, DeleteColumn)) {
        // Exactly one of cancelling and deleting is connected at a time.
        disconnect(remove, &QToolButton::clicked, this, nullptr);
        if (editing) {
            remove->setIcon(glyphIcon(Glyph::Close, Tint::Red));
            setToolTipAndName(remove, QStringLiteral("Cancel (Esc)"));
            remove->setEnabled(true);
            connect(remove, &QToolButton::clicked, this, &ManageClocksDialog::onCancelClicked);
        } else {
            remove->setIcon(glyphIcon(Glyph::Trash, Tint::Red));
            setToolTipAndName(remove, QStringLiteral("Delete"));
            // Delete stays disabled on the default clock's row, as appendRow left it.
            remove->setEnabled(fileOfRow(row) != QLatin1String(kDefaultConfigFile));
            connect(remove, &QToolButton::clicked, this,
                    [this, remove] { onDeleteClicked(remove); });
        }
    }
}

// Save and Rename share this slot.
void ManageClocksDialog::onRenameClicked(QAbstractButton *button)
{
    // onEditorCommitData stores the button whose press took the focus from the editor. The click
    // that follows that press must not start a new rename.
    if (button == m_endingButton) {
        // Its press already saved the edit.
        m_endingButton = nullptr;
        return;
    }
    // -1 means the button's row is no longer in the table.
    const int row = rowOf(button);
    if (row < 0)
        return;
    if (m_renamingRow == row) {
        // As with Enter.
        const QModelIndex index = m_table->model()->index(row, NameColumn);
        if (QWidget *editor = m_table->indexWidget(index)) {
            QAbstractItemDelegate *delegate = m_table->itemDelegate();
            // Emitting the delegate's own signals writes the editor's text into the item and
            // closes it, the same path the editor takes on Enter.
            emit delegate->commitData(editor);
            emit delegate->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
        }
    } else if (!isEditingName()) {
        startRename(row);
    }
}

// Only connected while a row edits, through setRowEditing.
void ManageClocksDialog::onCancelClicked()
{
    m_cancelClicked = false;
    m_endingButton = nullptr;
    if (isEditingName())
        finishEdit(false);
}

// This one button may be the Cancel that ended the edit. Its press has already finished the edit
// through onEditorClosed. setRowEditing(false) has since reconnected it here, so the click that
// follows arrives as a Delete and has to be dropped.
void ManageClocksDialog::onDeleteClicked(QAbstractButton *button)
{
    const bool endedAnEdit = m_cancelClicked && button == m_endingButton;
    m_cancelClicked = false;
    if (button == m_endingButton)
        m_endingButton = nullptr;
    if (endedAnEdit)
        return; // this click was "Cancel (Esc)"
    if (!isEditingName())
        deleteClock(rowOf(button));
}

// Checks only the edited row's Rename and Delete buttons, against the global cursor position. It
// returns the first one whose rectangle holds the pointer, or null.
QAbstractButton *ManageClocksDialog::editButtonUnderPointer() const
{
    const QPoint pointer = QCursor::pos();
    for (const int column : {RenameColumn, DeleteColumn}) {
        QToolButton *button = rowWidget<QToolButton>(m_renamingRow, column);
        if (button && button->isVisible()
            && button->rect().contains(button->mapFromGlobal(pointer)))
            return button;
    }
    return nullptr;
}

void ManageClocksDialog::onEditorCommitData()
{
    // A press on a row button takes the focus from the editor, so the
    // delegate commits before the button sees its click: a press on the
    // edited row's "Cancel (Esc)" must not commit.
    QAbstractButton *pressed = nullptr;
    if (isEditingName() && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        pressed = editButtonUnderPointer();
    // Read back by onRenameClicked and onDeleteClicked when the click completes.
    m_endingButton = pressed;
    m_cancelClicked = pressed && pressed == rowWidget<QToolButton>(m_renamingRow, DeleteColumn);
    // startRename leaves this false, so an editor closed without a commit ends in
    // finishEdit(false).
    m_commitWanted = !m_cancelClicked;
}

void ManageClocksDialog::onEditorClosed()
{
    // After Enter, Escape or the editor losing the focus; Escape commits nothing.
    finishEdit(m_commitWanted);
}

// Ends the current edit by committing or reverting. With no edit running, it only rebuilds the
// list.
void ManageClocksDialog::finishEdit(bool commit)
{
    if (!isEditingName()) {
        rebuild();
        return;
    }
    // The edit state is taken and cleared first, so isEditingName no longer reports an edit and a
    // nested call finds none to finish.
    const int row = std::exchange(m_renamingRow, -1);
    const QString cloneSource = std::exchange(m_cloneSource, QString());
    const bool isNewRow = std::exchange(m_isNewRow, false);
    m_pressSuppressed = true;
    // The flag stays set only until this zero-delay timer runs on the next pass of the event loop.
    QTimer::singleShot(0, this, [this] { m_pressSuppressed = false; });
    m_commitWanted = false;

    QTableWidgetItem *item = m_table->item(row, NameColumn);
    if (!item)
        return;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // The text passes through stripCfgSuffix. That stripped form is what gets validated and
    // written back into the cell.
    const QString name = stripCfgSuffix(item->text());

    // An empty name, a missing manager or a non-commit is handled like a cancel below. An empty
    // name on a new row therefore removes that row.
    if (commit && !name.isEmpty() && m_manager) {
        const QString message = validateClockName(name, m_manager->index(), fileOfRow(row));
        item->setText(name);
        // On refusal the cell keeps the refused text, so it can be corrected. The clone source is
        // put back so reopenRefusedEdit can carry it into the reopened edit.
        if (!message.isEmpty()) {
            m_cloneSource = cloneSource;
            renameFailed(row, message, m_originalName);
            return;
        }
        setRowEditing(row, false);
        if (isNewRow)
            commitNewClock(row, name, cloneSource);
        else
            commitRename(row, name);
        afterEditEnded();
        return;
    }

    // The new row has no stored clock, so it is simply dropped. setRowEditing can't run on a
    // removed row, so New clock is re-enabled directly.
    if (isNewRow) {
        m_table->removeRow(row);
        m_newClockButton->setEnabled(true);
    } else {
        item->setText(m_originalName);
        setRowEditing(row, false);
    }
    afterEditEnded();
}

// Creates the index entry for a committed new row. When cloning, it first copies the source's file
// to the new path. Once the copy succeeds, the source entry is marked not shown, because the copy
// replaces it on screen.
void ManageClocksDialog::commitNewClock(int row, const QString &name, const QString &cloneSource)
{
    const QString file = withCfgSuffix(name);
    const QString path = entryPath(file);
    ClockIndex index = m_manager->index();
    bool copied = false;
    QString sourcePath;
    if (!cloneSource.isEmpty()) {
        copied = copyClockFile(index, cloneSource, path, m_manager);
        const int source = index.indexOfFile(cloneSource);
        if (copied && source >= 0)
            index.clocks[source].show = false;
        sourcePath = entryPath(cloneSource);
    }
    index.clocks.append({file, name, true});
    // From here on the row is keyed by its new file, so fileOfRow works for it before any rebuild.
    m_table->item(row, NameColumn)->setData(Qt::UserRole, file);
    m_manager->setIndex(index);

    // Opening windows is deferred until the edit handling has returned. m_manager is checked again
    // because it may be null by the time the timer runs.
    QTimer::singleShot(0, this, [this, path, copied, sourcePath] {
        if (!m_manager)
            return;
        // The second argument is the flag that onShowToggled passes as true to keep the focus
        // here. A copied clock opens that way, while an empty one opens ready for its settings.
        if (!m_manager->isOpen(path))
            m_manager->openClock(path, copied);
        if (copied) {
            // The copy takes the original's place on screen.
            m_manager->closeClock(sourcePath);
            return;
        }
        // A new empty clock opens with its settings.
        if (ClockWindow *window = m_manager->window(path))
            window->openSettings();
    });
}

// Renames a stored clock. A row whose old file isn't in the index is left unchanged.
void ManageClocksDialog::commitRename(int row, const QString &name)
{
    ClockIndex index = m_manager->index();
    const QString oldFile = fileOfRow(row);
    const int at = index.indexOfFile(oldFile);
    if (at < 0)
        return;
    const QString newFileName = withCfgSuffix(name);
    QString newFile;
    QString newPath;
    // A relative file stays relative and moves into configDir. An absolute one keeps its
    // directory, e.g. /data/clocks/a renamed to b becomes /data/clocks/ followed by
    // withCfgSuffix("b").
    if (!isAbsoluteFilePath(oldFile)) {
        newFile = newFileName;
        newPath = configDir() + u'/' + newFileName;
    } else {
        newPath = QFileInfo(oldFile).absolutePath() + u'/' + newFileName;
        newFile = newPath;
    }
    // When the name maps to the same file name, only the entry's name changes and nothing on disk
    // is touched.
    if (newFile != oldFile) {
        QString message;
        // A failed rename on disk leaves the index as it was and reopens the edit.
        if (!renameClockFile(entryPath(oldFile), newPath, &message, m_manager)) {
            renameFailed(row, message, m_originalName);
            return;
        }
        index.clocks[at].file = newFile;
        m_table->item(row, NameColumn)->setData(Qt::UserRole, newFile);
    }
    index.clocks[at].name = name;
    m_manager->setIndex(index);
}

// m_reopenPending is raised before the modal box runs its own event loop. Manager changes arriving
// meanwhile only mark m_missedChange instead of rebuilding away the refused row.
void ManageClocksDialog::renameFailed(int row, const QString &message, const QString &originalName)
{
    // The rows stay as they are until the refused name is back in its editor.
    m_reopenPending = true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Rename clock"), message, QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("renameFailed"));
    box.exec();
    // Deferred, so the reopened editor starts after the box has closed and the focus has returned.
    QTimer::singleShot(0, this,
                       [this, row, originalName] { reopenRefusedEdit(row, originalName); });
}

// A refused new row still has no file, so startRename marks it new again. Its next commit goes
// through commitNewClock.
void ManageClocksDialog::reopenRefusedEdit(int row, const QString &originalName)
{
    m_reopenPending = false;
    const QString cloneSource = std::exchange(m_cloneSource, QString());
    if (m_table->item(row, NameColumn) && !isEditingName()) {
        // On the refused text, so it can be corrected; cancelling still
        // brings back the name from before the first attempt.
        startRename(row);
        if (m_renamingRow == row) {
            // startRename overwrote these two, so the values from the first attempt are restored
            // afterwards.
            m_originalName = originalName;
            m_cloneSource = cloneSource;
            return;
        }
    }
    // Not reopened: let the list catch up with the index.
    m_missedChange = false;
    onManagerChanged();
}

// Replays a manager change that arrived while the edit kept the rows frozen.
void ManageClocksDialog::afterEditEnded()
{
    if (std::exchange(m_missedChange, false))
        onManagerChanged();
}

// Deletes a stored clock after asking. Unsaved new rows, with an empty file, and the default clock
// are refused.
void ManageClocksDialog::deleteClock(int row)
{
    const QString file = fileOfRow(row);
    if (!m_manager || file.isEmpty() || file == QLatin1String(kDefaultConfigFile))
        return;
    const ClockIndex index = m_manager->index();
    const int at = index.indexOfFile(file);
    if (at < 0)
        return;
    const ClockEntry &entry = index.clocks.at(at);
    const QString shown = entry.name.isEmpty() ? entry.file : entry.name;
    const auto answer = QMessageBox::question(
        this, QStringLiteral("Delete clock"),
        QStringLiteral("Delete “%1” and the settings it has saved?\n\nThis cannot be undone.")
            .arg(shown),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The question ran a modal event loop, so the manager is checked again.
    if (answer != QMessageBox::Yes || !m_manager)
        return;

    const QString path = entryPath(file);
    m_manager->closeClock(path); // saves it one last time, so remove the file after
    QFile::remove(path);
    // The index is read again after closeClock, rather than reusing the copy taken before the
    // question, so changes made meanwhile are kept.
    ClockIndex after = m_manager->index();
    const int still = after.indexOfFile(file);
    if (still >= 0)
        after.clocks.removeAt(still);
    m_manager->setIndex(after);
    rebuild();
}
