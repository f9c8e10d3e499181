#include "dialogs/numberboxenter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>

namespace {

// Watches the dialog for the Enter a number box let through.
class NumberBoxEnter : public QObject
{
public:
    explicit NumberBoxEnter(QDialog *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_dialog || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const QWidget *focus = QApplication::focusWidget();
        // The box has already taken its value when the key arrives here.
        return focus && m_dialog->isAncestorOf(focus) && isNumberBox(focus);
    }

private:
    QDialog *m_dialog;
};

} // namespace

namespace {

bool isBoxItself(const QWidget *widget)
{
    if (qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

} // namespace

bool isNumberBox(const QWidget *widget)
{
    if (!widget)
        return false;
    // A box's own line edit may hold the focus rather than the box.
    const QWidget *parent = widget->isWindow() ? nullptr : widget->parentWidget();
    return isBoxItself(widget) || (parent && isBoxItself(parent));
}

void keepEnterInNumberBoxes(QDialog *dialog)
{
    new NumberBoxEnter(dialog);
}
