#pragma once

#include "platform/db/Command.h"

#include <QObject>

namespace db {
class Connection;
}

// The command module: the insert procedures whose rows cannot come from posting a dataset
// (pictures travel as parameters; new contract windows and drip edges get one row per
// position and norm of their kind). A parameter keeps its last value between runs.
class TfDBCommand : public QObject
{
    Q_OBJECT
public:
    // Runs every command over `connection`; without one, over fDBCustom->MyConnect.
    explicit TfDBCommand(db::Connection *connection = nullptr, QObject *parent = nullptr);
    ~TfDBCommand() override;

    db::Command qAddWindow;
    db::Command qAddWindowOption;
    db::Command qAddOtliv;
    db::Command qAddAgreementWindowSizePosition;
    db::Command qAddAgreementWindowMaterial;
    db::Command qAddAgreementWindowOption;
    db::Command qAddAgreementWindowOtlivSizePosition;
};

extern TfDBCommand *fDBCommand;
