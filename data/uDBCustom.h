#pragma once

#include "platform/db/Connection.h"

#include <QObject>

// The connection module: the program's one server connection and its login dialog.
class TfDBCustom : public QObject
{
    Q_OBJECT
public:
    explicit TfDBCustom(QObject *parent = nullptr);
    ~TfDBCustom() override;

    // The one connection every dataset and command of the program runs over.
    db::Connection MyConnect;

    // Connects through the login dialog; whether the connection stands afterwards.
    bool OpenConnection();
    // Disconnects; whether the connection is still open afterwards.
    bool CloseConnection();

    void DataModuleCreate();
    void DataModuleDestroy();
};

extern TfDBCustom *fDBCustom;
