/*
 * Shows a modal login form and turns each press of its connect button into one attempt to open the
 * connection it was given. prepare() copies the connection's settings into the fields and zeroes
 * the failure count, so it has to run before each showing. tryConnect() goes the other way,
 * writing the fields into the same settings before opening. The connection is held by reference
 * and must outlive the dialog.
 */
#include "data/MyConnectDialog.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/ui/ErrorBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

MyConnectDialog::MyConnectDialog(db::Connection &connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("MyConnectDialog1"));
    setWindowTitle(QStringLiteral("Соединение"));
    setModal(true);

    UserName = new QLineEdit(this);
    UserName->setObjectName(QStringLiteral("UserName"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    Server = new QComboBox(this);
    Server->setObjectName(QStringLiteral("Server"));
    Server->setEditable(true);
    // Pressing Enter in an editable combo box would otherwise add the typed text to the list,
    // which is to stay as prepare() filled it.
    Server->setInsertPolicy(QComboBox::NoInsert);
    Port = new QSpinBox(this);
    Port->setObjectName(QStringLiteral("Port"));
    Port->setRange(1, 65535);
    Port->setButtonSymbols(QAbstractSpinBox::NoButtons);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Имя"), UserName);
    form->addRow(QStringLiteral("Пароль"), Password);
    form->addRow(QStringLiteral("Сервер"), Server);
    form->addRow(QStringLiteral("Порт"), Port);

    ConnectButton = new QPushButton(QStringLiteral("Соединить"), this);
    ConnectButton->setObjectName(QStringLiteral("ConnectButton"));
    ConnectButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // With auto-default off, Enter still presses the connect button while Cancel has the focus.
    CancelButton->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ConnectButton);
    buttons->addWidget(CancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    setTabOrder(UserName, Password);
    setTabOrder(Password, Server);
    setTabOrder(Server, Port);
    setTabOrder(Port, ConnectButton);
    setTabOrder(ConnectButton, CancelButton);

    connect(ConnectButton, &QPushButton::clicked, this, [this] { tryConnect(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void MyConnectDialog::prepare(const QStringList &servers)
{
    const db::ConnectionSettings &s = m_connection.settings();
    m_failed = 0;
    UserName->setText(s.user);
    Password->clear();
    Server->clear();
    Server->addItems(servers);
    // Set after addItems(), because filling an empty combo box selects its first item and puts
    // that into the edit field.
    Server->setEditText(s.host);
    Port->setValue(int(s.port));
    ConnectButton->setDefault(true);
    UserName->setFocus();
    UserName->selectAll();
}

bool MyConnectDialog::tryConnect()
{
    db::ConnectionSettings &s = m_connection.settings();
    s.user = UserName->text();
    s.password = Password->text();
    s.host = Server->currentText().trimmed();
    s.port = unsigned(Port->value());
    try {
        m_connection.open();
    } catch (const db::Error &e) {
        m_connection.close();
        ++m_failed;
        ui::showError(e.message(), this);
        // With MaxAttempts at 3, failures one and two leave the dialog open; the third raises
        // m_failed to 3 and rejects, after its message was shown.
        if (m_failed >= MaxAttempts) {
            reject();
            return false;
        }
        // The focus goes to the field the error points at; other errors leave it where it was.
        if (e.code() == db::Error::UnknownHost) {
            Server->setFocus();
            Server->lineEdit()->selectAll();
        } else if (e.code() == db::Error::AccessDenied) {
            UserName->setFocus();
            UserName->selectAll();
        }
        return false;
    }
    accept();
    return true;
}
