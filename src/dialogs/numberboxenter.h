#pragma once

class QDialog;
class QWidget;

// Enter (or Return) typed into a number box of a dialog (a spin box, or a
// box the user types a value into, such as an editable combo box) belongs to
// the box: the box takes the value it shows, and the key goes no further. A
// dialog otherwise takes the key the box passes on as a press of its default
// button, so typing a number and Enter would close it. Enter anywhere else
// still reaches the dialog.
void keepEnterInNumberBoxes(QDialog *dialog);

// Whether widget (with the keyboard focus) is, or is part of, such a box.
bool isNumberBox(const QWidget *widget);
