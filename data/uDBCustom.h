#pragma once

#include "platform/db/Connection.h"

#include <QObject>
#include <QStringList>
#include <memory>

class MyConnectDialog;

// What the login dialog remembers for the operating-system user after a successful
// connection. Never the password.
struct RememberedLogin
{
    QString userName;
    QStringList servers; // most recent first, each once
    unsigned port = 0; // 0: nothing remembered
    QString database;
    // Set by whoever installs the workstation, never by the dialog: the socket "localhost"
    // stands for (the private server of scripts/run), and the link's encryption
    // ("required", or "verify" with the authority's certificate in TlsCa).
    QString socket;
    db::ConnectionSettings::Tls tls = db::ConnectionSettings::Tls::Preferred;
    QString tlsCaFile;
    // "on" or "off"; otherwise compressed over TCP to another machine only.
    db::ConnectionSettings::Compression compression = db::ConnectionSettings::Compression::Auto;
    bool isEmpty() const { return servers.isEmpty(); }
};

// The connection module: the program's one server connection and its login dialog.
class TfDBCustom : public QObject
{
    Q_OBJECT
public:
    explicit TfDBCustom(QObject *parent = nullptr);
    ~TfDBCustom() override;

    // The one connection every dataset and command of the program runs over.
    db::Connection MyConnect;

    // Connecting asks for the credentials in MyConnectDialog1 first. Programs that are
    // handed their credentials (the demo generator, benchmarks) switch it off; a failed
    // connect then throws db::Error instead of showing it.
    bool LoginPrompt = true;

    // The login dialog; made by the first connect that prompts.
    std::unique_ptr<MyConnectDialog> MyConnectDialog1;

    // Connects through the login dialog; whether the connection stands afterwards.
    bool OpenConnection();
    // Takes the server, port, database and user name last logged in with (and the socket
    // and encryption settings of the workstation) into the
    // connection's settings (nothing when none is remembered); what was remembered.
    RememberedLogin ApplyRememberedLogin();
    // Disconnects; whether the connection is still open afterwards.
    bool CloseConnection();

    // Start-up calls DataModuleCreate right after constructing the module; constructing it
    // alone never connects.
    void DataModuleCreate();
    void DataModuleDestroy();

    // The remembered login, in the per-user settings file (group "Login").
    static RememberedLogin loadRememberedLogin();
    // Records a successful login: its server goes to the front of the server list.
    static void rememberLogin(const db::ConnectionSettings &settings);
    // The per-user settings file that keeps the login.
    static QString settingsFileName();
};

extern TfDBCustom *fDBCustom;
