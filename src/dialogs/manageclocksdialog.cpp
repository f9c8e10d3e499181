// The Manage clocks window as a whole: its layout, its lifetime (it holds the
// program while it is open), where it opens and how it routes the events it
// watches to the list and the grips.
#include "dialogs/manageclocksdialog.h"

#include "dialogs/numberboxenter.h"
#include "registry/clockmanager.h"
#include "window/clockwindow.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

ManageClocksDialog *theDialog = nullptr;

constexpr int kInitialWidth = 520;
constexpr int kInitialHeight = 360;

} // namespace

ManageClocksDialog::ManageClocksDialog(ClockManager &manager, ClockWindow *origin)
    : QDialog(nullptr)
    , m_manager(&manager)
{
    if (!theDialog)
        theDialog = this;
    setWindowTitle(QStringLiteral("Manage clocks"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *intro = new QLabel(QStringLiteral("Show puts a clock on screen. Whatever is showing "
                                            "when horalo stops is what comes back when it starts "
                                            "again. Each clock keeps its own settings."),
                             this);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);

    createTable();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_table, 1);
    layout->addWidget(createOptionsRow());
    layout->addWidget(createButtonRow());

    createShortcuts();
    keepEnterInNumberBoxes(this);

    // An open Manage clocks window keeps the program alive with no clock up.
    manager.hold();
    connect(&manager, &ClockManager::changed, this, &ManageClocksDialog::onManagerChanged);
    rebuild();
    // The keyboard starts on the first clock's name.
    if (m_table->rowCount() > 0)
        m_table->setCurrentCell(0, NameColumn);
    resize(kInitialWidth, kInitialHeight);
    placeBeside(origin);
}

ManageClocksDialog::~ManageClocksDialog()
{
    // An open name editor reports its end while the table goes; nobody listens by then.
    disconnect(m_table->itemDelegate(), nullptr, this, nullptr);
    if (theDialog == this)
        theDialog = nullptr;
    if (m_manager)
        m_manager->release();
}

ManageClocksDialog *ManageClocksDialog::current()
{
    return theDialog;
}

void ManageClocksDialog::createTable()
{
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setAccessibleName(QStringLiteral("Clocks"));
    m_table->setHorizontalHeaderLabels({QString(), QStringLiteral("Show"), QStringLiteral("Name"),
                                        QStringLiteral("Set"), QStringLiteral("Top"),
                                        QStringLiteral("Name"), QStringLiteral("Del")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The arrows move within the list; Tab and Shift+Tab go on to the rest
    // of the dialog.
    m_table->setTabKeyNavigation(false);
    QHeaderView *header = m_table->horizontalHeader();
    for (int column = 0; column < ColumnCount; ++column) {
        header->setSectionResizeMode(
            column, column == NameColumn ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    m_table->installEventFilter(this);

    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == NameColumn && !isEditingName())
            startRename(row);
    });
    // How a name edit ends is decided from these two (manageclocksedit.cpp).
    QAbstractItemDelegate *delegate = m_table->itemDelegate();
    connect(delegate, &QAbstractItemDelegate::commitData, this,
            &ManageClocksDialog::onEditorCommitData);
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            &ManageClocksDialog::onEditorClosed);
}

void ManageClocksDialog::createShortcuts()
{
    const auto shortcut = [this](const QKeySequence &keys, void (ManageClocksDialog::*slot)()) {
        auto *created = new QShortcut(keys, this);
        created->setContext(Qt::WidgetWithChildrenShortcut);
        connect(created, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::Key_F2), &ManageClocksDialog::onRenameShortcut);
    shortcut(QKeySequence(Qt::Key_Delete), &ManageClocksDialog::onHideShortcut);
    shortcut(QKeySequence::New, &ManageClocksDialog::newClock);
}

void ManageClocksDialog::placeBeside(ClockWindow *origin)
{
    if (!origin)
        return;
    QScreen *screen = origin->screen();
    if (!screen)
        return;
    QRect rect(QPoint(), size());
    rect.moveCenter(origin->frameGeometry().center());
    const QRect available = screen->availableGeometry();
    if (!available.contains(rect))
        rect.moveCenter(available.center());
    move(rect.topLeft());
}

bool ManageClocksDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress)
        return onTableKey(static_cast<QKeyEvent *>(event));
    if (auto *grip = qobject_cast<QToolButton *>(watched);
        grip && grip->objectName() == QLatin1String("grip"))
        return onGripEvent(grip, event);
    if (event->type() == QEvent::MouseButtonRelease && watched == m_endingButton) {
        // A press that ended an edit is over once its release (and the click
        // it may make) has been handled, even when it ends off the button.
        QTimer::singleShot(0, this, [this] {
            m_endingButton = nullptr;
            m_cancelClicked = false;
        });
    }
    return QDialog::eventFilter(watched, event);
}

void ManageClocksDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // A clock's own menu may have changed whether it stays on top meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        syncOnTopBoxes();
}
