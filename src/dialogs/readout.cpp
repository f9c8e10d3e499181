#include "dialogs/readout.h"

#include <QKeyEvent>

void Readout::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is not a key the user holds.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event->key() == Qt::Key_Left) {
            stepBy(-1);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Right) {
            stepBy(1);
            event->accept();
            return;
        }
    }
    QSpinBox::keyPressEvent(event);
}
