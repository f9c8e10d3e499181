#pragma once

#include "glyphs/glyphs.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>

class ClockManager;
class ClockWindow;
class QAbstractButton;
class QCheckBox;
class QDoubleSpinBox;
class QFrame;
class QMouseEvent;
class QPushButton;
class QTableWidget;
class QToolButton;

// The one window that lists every clock of the process: a row per clock of
// the index with its switches (shown, on top), its settings, renaming,
// cloning and deleting, reordering by dragging a row's grip, and below the
// list the program-wide options and the buttons.
//
// Every row finds its clock through the file text its name cell keeps under
// Qt::UserRole, never through a row number remembered from earlier.
class ManageClocksDialog : public QDialog
{
    Q_OBJECT

public:
    // The columns of the list.
    enum Column {
        GripColumn = 0,
        ShowColumn = 1,
        NameColumn = 2,
        SettingsColumn = 3,
        OnTopColumn = 4,
        RenameColumn = 5,
        DeleteColumn = 6,
        ColumnCount = 7,
    };

    // Holds the program while it exists; centred on origin when one is given.
    explicit ManageClocksDialog(ClockManager &manager, ClockWindow *origin = nullptr);
    ~ManageClocksDialog() override;

    // The dialog of the process, or null.
    static ManageClocksDialog *current();

    // Refills the list from the index, keeping the current row and the scroll
    // position and bringing a clock that is new into view.
    void rebuild();

    void newClock();
    void cloneClock(int row);
    void startRename(int row);
    void setRowEditing(int row, bool editing);
    void finishEdit(bool commit);
    void deleteClock(int row);

    bool isEditingName() const { return m_renamingRow >= 0; }
    int renamingRow() const { return m_renamingRow; }

    // Whether the clock of an index entry's file stays on top: its open window's
    // setting, else its file's; true for "" or a file the index does not list.
    bool clockOnTop(const QString &file) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Building (manageclocksdialog.cpp, manageclocksoptions.cpp).
    void createTable();
    void createShortcuts();
    QWidget *createOptionsRow();
    QWidget *createButtonRow();
    void placeBeside(ClockWindow *origin);

    // The list (manageclockslist.cpp).
    void appendRow(const QString &file, const QString &name, bool shown);
    QToolButton *createGlyphButton(const QString &objectName, Glyph glyph, Tint tint,
                                   const QString &toolTip);
    QCheckBox *createRowCheckBox(const QString &objectName, const QString &toolTip, bool checked);
    // The row widgets show a glyph or a bare box: what their tool tip says
    // is also the name a screen reader gives them.
    void setToolTipAndName(QWidget *widget, const QString &text);
    // A screen reader reads the list's cells, not the widgets in them: the
    // cell holding widget says what the widget is (and a box whether it is
    // checked).
    void describeCell(QWidget *widget);
    void describeCell(int row, int column, const QWidget *widget);
    void setCellWidget(int row, int column, QWidget *widget);
    int rowOf(const QWidget *widget) const;
    QString fileOfRow(int row) const;
    QStringList rowFiles() const;
    bool isDefaultRow(int row) const;
    // The widget of a row's cell (inside its centring container), or null.
    template<class Widget> Widget *rowWidget(int row, int column) const
    {
        QWidget *cell = cellContainer(row, column);
        return cell ? cell->findChild<Widget *>() : nullptr;
    }
    QWidget *cellContainer(int row, int column) const;
    void onManagerChanged();
    void runDeferredRebuild();
    void syncShowBoxes();
    void syncOnTopBoxes();
    void onShowToggled(QCheckBox *box, bool checked);
    void onOnTopToggled(QCheckBox *box, bool on);
    void openRowSettings(int row);
    bool onTableKey(QKeyEvent *event);
    void onRenameShortcut();
    void onHideShortcut();

    // Reordering (manageclocksdrag.cpp).
    bool onGripEvent(QToolButton *grip, QEvent *event);
    void onGripPress(QToolButton *grip, QMouseEvent *event);
    void onGripMove(QMouseEvent *event);
    void showDropIndicator(int dropIndex);
    void hideDropIndicator();
    void endDrag(bool commit);
    void moveClock(int from, int to);
    // Alt+Up (step -1) and Alt+Down (+1) on the list.
    void moveCurrentClock(int step);

    // Editing (manageclocksedit.cpp).
    void onRenameClicked(QAbstractButton *button);
    void onDeleteClicked(QAbstractButton *button);
    void onCancelClicked();
    void onEditorCommitData();
    void onEditorClosed();
    QAbstractButton *editButtonUnderPointer() const;
    void commitNewClock(int row, const QString &name, const QString &cloneSource);
    void commitRename(int row, const QString &name);
    void renameFailed(int row, const QString &message, const QString &originalName);
    void reopenRefusedEdit(int row, const QString &originalName);
    void afterEditEnded();

    // Options (manageclocksoptions.cpp).
    void onStartAtLoginToggled(bool on);
    void onHoverDelayChanged(double seconds);

    QPointer<ClockManager> m_manager;

    QTableWidget *m_table = nullptr;
    QPushButton *m_newClockButton = nullptr;
    QCheckBox *m_startAtLoginBox = nullptr;
    QDoubleSpinBox *m_hoverDelayBox = nullptr;

    // Editing a name.
    int m_renamingRow = -1;
    QString m_originalName;
    QString m_cloneSource;
    bool m_isNewRow = false;
    bool m_cancelClicked = false;
    // The edited row's Save or Cancel button whose press ended the edit: its
    // click, which arrives after the buttons have turned back into Rename and
    // Delete, is not taken as a new command.
    QPointer<QObject> m_endingButton;
    bool m_commitWanted = false;
    bool m_pressSuppressed = false;
    // A refused name's editor is about to reopen; the rows must stay as they are.
    bool m_reopenPending = false;
    // The manager changed while a name was edited; rebuild once the edit is over.
    bool m_missedChange = false;

    // Dragging a row by its grip.
    int m_dragRow = -1;
    bool m_dragging = false;
    QPoint m_pressPos;
    int m_dropIndex = -1;
    QPointer<QToolButton> m_dragGrip;
    QFrame *m_dropIndicator = nullptr;

    bool m_rebuilding = false;
    bool m_rebuildPending = false;
    // A deferred rebuild came while a drag was pending; it runs when the drag ends.
    bool m_rebuildAfterDrag = false;
};
