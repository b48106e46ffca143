#pragma once

#include <QString>

class QToolButton;
class TfAgreement;

// A button of ours on the register's tool bar, after its menu's buttons and looking like
// them: picture `image` of the image list above the caption.
QToolButton *AddRegisterButton(TfAgreement &agreements, const char *name, const QString &caption,
                               const QString &tip, int image);
