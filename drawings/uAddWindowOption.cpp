#include "drawings/uAddWindowOption.h"

#include "data/uDBCommand.h"
#include "data/uDBData.h"

TfAddWindowOption *fAddWindowOption = nullptr;

TfAddWindowOption::TfAddWindowOption(TfDBData &data, TfDBCommand &commands, QWidget *parent)
    : PictureEntryDialog(
        {.objectName = QStringLiteral("fAddWindowOption"),
         .title = QStringLiteral("Новая доп. опция окна"),
         .listLabel = QStringLiteral("Материал:"),
         .missingOwner = QStringLiteral("Сначала выберите материал."),
         .list = data.dMaterial,
         .keyField = QStringLiteral("MaterialId"),
         .listField = QStringLiteral("name"),
         .catalog = data.qWindowOption,
         .command = &commands.qAddWindowOption,
         .ownerParam = QStringLiteral("IDMaterial"),
         .pictureParam = QStringLiteral("OptionImage"),
         .addText = QStringLiteral("добавить"),
         .cancelText = QStringLiteral("отмена"),
         .clientHeight = 226,
         .chooseOnDoubleClick = true,
         // Option pictures are drawn over windows: what a PNG leaves clear stays clear.
         .transparent = TransparentPixels::Key},
        parent)
{
    if (!fAddWindowOption)
        fAddWindowOption = this;
}

TfAddWindowOption::~TfAddWindowOption()
{
    // The comparison keeps a second instance from clearing a pointer it never took.
    if (fAddWindowOption == this)
        fAddWindowOption = nullptr;
}
