#include "drawings/uAddWindow.h"

#include "data/uDBCommand.h"
#include "data/uDBData.h"

TfAddWindow *fAddWindow = nullptr;

TfAddWindow::TfAddWindow(TfDBData &data, TfDBCommand &commands, QWidget *parent)
    : PictureEntryDialog({.objectName = QStringLiteral("fAddWindow"),
                          .title = QStringLiteral("Новый рисунок окна"),
                          .listLabel = QStringLiteral("Вид окна:"),
                          .missingOwner = QStringLiteral("Сначала выберите вид окна."),
                          .list = data.dWindowGroup,
                          .keyField = QStringLiteral("WindowGroupId"),
                          .listField = QStringLiteral("name"),
                          .catalog = data.qWindow,
                          .command = &commands.qAddWindow,
                          .ownerParam = QStringLiteral("IDWindowGroup"),
                          .pictureParam = QStringLiteral("WindowImage"),
                          .addText = QStringLiteral("Добавить"),
                          .cancelText = QStringLiteral("Отмена"),
                          .clientHeight = 225,
                          .multipleFiles = true},
                         parent)
{
    if (!fAddWindow)
        fAddWindow = this;
}

TfAddWindow::~TfAddWindow()
{
    if (fAddWindow == this)
        fAddWindow = nullptr;
}
