#include "data/uDBCustom.h"

#include "data/MyConnectDialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/BusyCursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>

TfDBCustom *fDBCustom = nullptr;

namespace {

// The login is kept per operating-system user, readable by its owner only.
constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// QSettings cannot be copied or moved; returning it by value relies on C++17 constructing it
// directly in the caller.
QSettings loginSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Korvana"),
                     QStringLiteral("Korvana"));
}

} // namespace

TfDBCustom::TfDBCustom(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("fDBCustom"));
    db::ConnectionSettings &s = MyConnect.settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = 3306;
    s.database = QStringLiteral("Korvana");
    s.user = QStringLiteral("root");
    s.password.clear();
    s.compression = db::ConnectionSettings::Compression::Auto;
    s.connectTimeoutSeconds = 15;
    ui::showBusyCursorDuringServerCalls(MyConnect);
    if (!fDBCustom)
        fDBCustom = this;
}

TfDBCustom::~TfDBCustom()
{
    DataModuleDestroy();
    if (fDBCustom == this)
        fDBCustom = nullptr;
}

void TfDBCustom::DataModuleCreate()
{
    OpenConnection();
}

void TfDBCustom::DataModuleDestroy()
{
    CloseConnection();
}

bool TfDBCustom::OpenConnection()
{
    // Once made, the connection stands for the whole run and is never asked for again.
    if (MyConnect.isConnected())
        return true;
    // Without the prompt the remembered login is not applied here; a caller that wants it calls
    // ApplyRememberedLogin() first.
    if (!LoginPrompt) {
        MyConnect.open();
        return MyConnect.isConnected();
    }

    const RememberedLogin remembered = ApplyRememberedLogin();
    db::ConnectionSettings &s = MyConnect.settings();

    // The dialog is kept for later calls, and prepare() resets it each time. It refers to
    // MyConnect, which is declared before it and so is destroyed after it.
    if (!MyConnectDialog1)
        MyConnectDialog1 = std::make_unique<MyConnectDialog>(MyConnect);
    MyConnectDialog1->prepare(remembered.servers);
    const bool accepted = ui::execDialog(*MyConnectDialog1) == QDialog::Accepted;
    MyConnectDialog1->Password->clear(); // no typed password stays behind in the widget
    if (accepted && MyConnect.isConnected()) {
        rememberLogin(s);
        return true;
    }
    MyConnect.close();
    return false;
}

RememberedLogin TfDBCustom::ApplyRememberedLogin()
{
    const RememberedLogin remembered = loadRememberedLogin();
    db::ConnectionSettings &s = MyConnect.settings();
    if (!remembered.isEmpty()) {
        s.host = remembered.servers.first();
        if (!remembered.userName.isEmpty())
            s.user = remembered.userName;
        if (remembered.port != 0)
            s.port = remembered.port;
        if (!remembered.database.isEmpty())
            s.database = remembered.database;
    }
    s.socket = remembered.socket;
    s.tls = remembered.tls;
    s.tlsCaFile = remembered.tlsCaFile;
    s.compression = remembered.compression;
    return remembered;
}

// The result is the reverse of OpenConnection(): false means the disconnect worked.
bool TfDBCustom::CloseConnection()
{
    MyConnect.close();
    return MyConnect.isConnected();
}

QString TfDBCustom::settingsFileName()
{
    return loginSettings().fileName();
}

RememberedLogin TfDBCustom::loadRememberedLogin()
{
    QSettings settings = loginSettings();
    settings.beginGroup(QStringLiteral("Login"));
    RememberedLogin r;
    r.userName = settings.value(QStringLiteral("UserName")).toString();
    // A single server reads back as a plain text; a list as a list.
    for (const QString &server : settings.value(QStringLiteral("Servers")).toStringList()) {
        const QString host = server.trimmed();
        if (!host.isEmpty() && !r.servers.contains(host, Qt::CaseInsensitive))
            r.servers << host;
    }
    const uint port = settings.value(QStringLiteral("Port")).toUInt();
    r.port = port <= 65535 ? port : 0;
    r.database = settings.value(QStringLiteral("Database")).toString();
    r.socket = settings.value(QStringLiteral("Socket")).toString();
    const QString tls = settings.value(QStringLiteral("Tls")).toString().trimmed();
    if (tls.compare(QLatin1String("required"), Qt::CaseInsensitive) == 0)
        r.tls = db::ConnectionSettings::Tls::Required;
    // Anything else that names encryption asks for the strictest kind: a mistyped
    // setting must not quietly leave the link unchecked.
    else if (!tls.isEmpty() && tls.compare(QLatin1String("preferred"), Qt::CaseInsensitive) != 0)
        r.tls = db::ConnectionSettings::Tls::Verified;
    r.tlsCaFile = settings.value(QStringLiteral("TlsCa")).toString();
    const QString compression = settings.value(QStringLiteral("Compression")).toString().trimmed();
    if (compression.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
        r.compression = db::ConnectionSettings::Compression::On;
    else if (compression.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        r.compression = db::ConnectionSettings::Compression::Off;
    return r;
}

void TfDBCustom::rememberLogin(const db::ConnectionSettings &s)
{
    RememberedLogin previous = loadRememberedLogin();
    // With a, b, c remembered, a login to B stores B, a, c: the newest spelling replaces the old
    // one.
    QStringList servers {s.host};
    for (const QString &server : std::as_const(previous.servers)) {
        if (server.compare(s.host, Qt::CaseInsensitive) != 0)
            servers << server;
    }

    // The file is made owner-only before anything is written into it.
    const QString fileName = settingsFileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // Only a missing file is created, since opening an existing one with WriteOnly would empty it.
    if (!QFileInfo::exists(fileName)) {
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    QFile::setPermissions(fileName, OwnerOnly);

    {
        // Socket, Tls and TlsCa are not written, so the installed values survive a login.
        QSettings settings = loginSettings();
        settings.beginGroup(QStringLiteral("Login"));
        settings.setValue(QStringLiteral("UserName"), s.user);
        settings.setValue(QStringLiteral("Servers"), servers);
        settings.setValue(QStringLiteral("Port"), s.port);
        settings.setValue(QStringLiteral("Database"), s.database);
        settings.endGroup();
        settings.sync();
    }
    // Repeated because saving may replace the file with a new one that has other permissions.
    QFile::setPermissions(fileName, OwnerOnly);
}
