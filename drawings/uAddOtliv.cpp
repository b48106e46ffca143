#include "drawings/uAddOtliv.h"

#include "data/uDBCommand.h"
#include "data/uDBData.h"

TfAddOtliv *fAddOtliv = nullptr;

TfAddOtliv::TfAddOtliv(TfDBData &data, TfDBCommand &commands, QWidget *parent)
    : PictureEntryDialog({.objectName = QStringLiteral("fAddOtliv"),
                          .title = QStringLiteral("Новый рисунок отлива"),
                          .listLabel = QStringLiteral("Вид отлива:"),
                          .missingOwner = QStringLiteral("Сначала выберите вид отлива."),
                          .list = data.dOtlivGroup,
                          .keyField = QStringLiteral("OtlivGroupId"),
                          .listField = QStringLiteral("name"),
                          .catalog = data.qOtliv,
                          .command = &commands.qAddOtliv,
                          .ownerParam = QStringLiteral("IDOtlivGroup"),
                          .pictureParam = QStringLiteral("OtlivImage"),
                          .addText = QStringLiteral("добавить"),
                          .cancelText = QStringLiteral("отмена"),
                          .clientHeight = 225,
                          .chooseOnDoubleClick = true},
                         parent)
{
    if (!fAddOtliv)
        fAddOtliv = this;
}

TfAddOtliv::~TfAddOtliv()
{
    // Only the instance that took the global pointer clears it; destroying a second one leaves it
    // set.
    if (fAddOtliv == this)
        fAddOtliv = nullptr;
}
