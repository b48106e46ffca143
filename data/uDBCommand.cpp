#include "data/uDBCommand.h"

#include "data/uDBCustom.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"

TfDBCommand *fDBCommand = nullptr;

namespace {

// Runs once for each command in the constructor's initializer list. Without a given connection,
// fDBCustom has to exist already; otherwise the throw ends the construction before fDBCommand is
// touched.
db::Connection *commandConnection(db::Connection *given)
{
    if (given)
        return given;
    if (!fDBCustom)
        throw db::Error(QStringLiteral("The connection module does not exist"));
    return &fDBCustom->MyConnect;
}

} // namespace

TfDBCommand::TfDBCommand(db::Connection *connection, QObject *parent)
    : QObject(parent)
    , qAddWindow(commandConnection(connection),
                 QStringLiteral("call korvana_add_window(:IDWindowGroup, :WindowImage, :RowToken);"))
    , qAddWindowOption(commandConnection(connection),
                       QStringLiteral("call korvana_add_window_option(:IDMaterial, :OptionImage, :RowToken);"))
    , qAddOtliv(commandConnection(connection),
                QStringLiteral("call korvana_add_otliv(:IDOtlivGroup, :OtlivImage, :RowToken);"))
    , qAddAgreementWindowSizePosition(
          commandConnection(connection),
          QStringLiteral("call AddAgreementWindowSizePosition(:IDAgreementWindow, "
                         ":IDSizePosition, :Value);"))
    , qAddAgreementWindowMaterial(
          commandConnection(connection),
          QStringLiteral("call AddAgreementWindowMaterial(:IDAgreementWindow, :IDMaterial, "
                         ":Value);"))
    , qAddAgreementWindowOption(
          commandConnection(connection),
          QStringLiteral("call AddAgreementWindowOption(:IDAgreementWindow, "
                         ":IDAgreementWindowMaterial, :IDWindowOption, :XPos, :YPos);"))
    , qAddAgreementWindowOtlivSizePosition(
          commandConnection(connection),
          QStringLiteral("call AddAgreementWindowOtlivSizePosition(:IDAgreementWindowOtliv, "
                         ":IDSizePosition, :Value);"))
{
    setObjectName(QStringLiteral("fDBCommand"));
    using db::FieldType;

    qAddWindow.defineParam(QStringLiteral("IDWindowGroup"), FieldType::Integer);
    qAddWindow.defineParam(QStringLiteral("WindowImage"), FieldType::Blob);

    qAddWindowOption.defineParam(QStringLiteral("IDMaterial"), FieldType::Integer);
    qAddWindowOption.defineParam(QStringLiteral("OptionImage"), FieldType::Blob);

    qAddOtliv.defineParam(QStringLiteral("IDOtlivGroup"), FieldType::Integer);
    qAddOtliv.defineParam(QStringLiteral("OtlivImage"), FieldType::Blob);
    // A picture stored with this client's token: one whose answer was lost is not stored
    // twice when it is sent again.
    for (db::Command *c : {&qAddWindow, &qAddWindowOption, &qAddOtliv})
        c->setRowTokenParam(QStringLiteral("RowToken"));

    qAddAgreementWindowSizePosition.defineParam(QStringLiteral("IDAgreementWindow"),
                                                FieldType::Integer);
    qAddAgreementWindowSizePosition.defineParam(QStringLiteral("IDSizePosition"),
                                                FieldType::Integer);
    qAddAgreementWindowSizePosition.defineParam(QStringLiteral("Value"), FieldType::String);

    qAddAgreementWindowMaterial.defineParam(QStringLiteral("IDAgreementWindow"),
                                            FieldType::Integer);
    qAddAgreementWindowMaterial.defineParam(QStringLiteral("IDMaterial"), FieldType::Integer);
    qAddAgreementWindowMaterial.defineParam(QStringLiteral("Value"), FieldType::String);

    for (const char *name :
         {"IDAgreementWindow", "IDAgreementWindowMaterial", "IDWindowOption", "XPos", "YPos"})
        qAddAgreementWindowOption.defineParam(QString::fromLatin1(name), FieldType::Integer);

    qAddAgreementWindowOtlivSizePosition.defineParam(QStringLiteral("IDAgreementWindowOtliv"),
                                                     FieldType::Integer);
    qAddAgreementWindowOtlivSizePosition.defineParam(QStringLiteral("IDSizePosition"),
                                                     FieldType::Integer);
    // A new drip edge's values start at 0 unless the caller says otherwise.
    qAddAgreementWindowOtlivSizePosition.defineParam(QStringLiteral("Value"), FieldType::Integer,
                                                     0);

    fDBCommand = this;
}

TfDBCommand::~TfDBCommand()
{
    // Only the module currently published clears the pointer. If A is made and then B, destroying
    // A leaves fDBCommand at B; destroying B sets it to null, even while A still lives.
    if (fDBCommand == this)
        fDBCommand = nullptr;
}
