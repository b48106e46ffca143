#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>

namespace testsupport {

// A TCP relay between the client under test and a server, on 127.0.0.1 and a free port,
// that can be told to misbehave the way a network does: freeze (bytes stop moving both
// ways, the sockets stay open), cut every connection, refuse new ones, or let one request
// through and lose the server's answer to it. It runs on a thread of its own.
class Relay
{
public:
    Relay(const QString &serverHost, quint16 serverPort);
    ~Relay();
    Relay(const Relay &) = delete;
    Relay &operator=(const Relay &) = delete;

    quint16 port() const;

    void setFrozen(bool frozen);
    // Closes every connection now (the client sees the server gone).
    void cutAll();
    // New connections are closed at once when on (a server out of reach).
    void setRefusing(bool refusing);
    // The next request whose bytes contain `marker` reaches the server; the server's answer
    // to it is thrown away and the connection cut. The protocol must be uncompressed for
    // the marker to be seen.
    void dropReplyTo(const QByteArray &marker);
    // The same for the n-th request from now (1 is the next one).
    void dropReplyToRequest(int n);
    // When on (the default: the relay must read the requests it is told to mark), new
    // connections see a server that offers no encryption, the greeting's capability being
    // cleared on the way, as from a server without TLS or a link that strips it.
    void setHidingEncryption(bool hiding);
    // Whether an answer has been thrown away since dropReplyTo().
    bool replyDropped() const;
    int acceptedCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace testsupport
