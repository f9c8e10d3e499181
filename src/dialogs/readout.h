#pragma once

#include <QSpinBox>

// The number box beside each slider of the settings dialog. Left and Right
// without modifiers step the value, as they do on the slider, instead of
// moving the text cursor; everything else is the spin box's own.
class Readout : public QSpinBox
{
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
