#include "followup/RegisterToolBar.h"

#include "agreements/uAgreement.h"
#include "data/ImageList24x24.h"
#include "platform/ui/MenuToolBar.h"

#include <QToolButton>

QToolButton *AddRegisterButton(TfAgreement &agreements, const char *name, const QString &caption,
                               const QString &tip, int image)
{
    auto *button = new QToolButton(agreements.ToolBar1);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(tip);
    button->setIcon(ImageList24x24.icon(image));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(agreements.ToolBar1->buttonSize());
    agreements.ToolBar1->addWidget(button);
    return button;
}
