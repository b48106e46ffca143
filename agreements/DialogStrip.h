#pragma once

class QDialog;
class QPushButton;
class QWidget;

// The bottom strip the small dialogs end with: a separating line, then "Далее" and
// "Отмена" at the right. Returns the strip; the buttons come back through the pointers.
QWidget *AddDialogStrip(QDialog *dialog, QPushButton **next, const char *nextName,
                        QPushButton **cancel, const char *cancelName);

// A dialog frame without title-bar buttons, of a fixed client size.
void MakeFixedDialog(QDialog *dialog, int width, int height);
