#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace db {
class Connection;
}

// The login dialog of the connection module: user name, password, server and port, in
// this order. Every press of "Соединить" is one attempt on the connection; a refused
// attempt shows the server's message in the standard error box and keeps the dialog open,
// until the last allowed attempt fails, which closes it as if cancelled.
class MyConnectDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxAttempts = 3;

    explicit MyConnectDialog(db::Connection &connection, QWidget *parent = nullptr);

    // Fills the fields from the connection's settings and offers `servers` (most recent
    // first) in the server field; the password is always empty and the attempts start
    // over. The user-name field takes the focus.
    void prepare(const QStringList &servers);

    // One attempt with the fields as they stand. Returns whether the connection is open;
    // the dialog is accepted on success and rejected after the last failed attempt.
    bool tryConnect();

    int failedAttempts() const { return m_failed; }

    QLineEdit *UserName;
    QLineEdit *Password;
    QComboBox *Server;
    QSpinBox *Port;
    QPushButton *ConnectButton;
    QPushButton *CancelButton;

private:
    db::Connection &m_connection;
    int m_failed = 0;
};
