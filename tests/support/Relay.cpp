#include "tests/support/Relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

struct Pair
{
    int client = -1;
    int server = -1;
    bool awaitingDroppedReply = false;
    bool greetingAhead = false; // the server's greeting has yet to pass
    // When the answers are thrown away from: the connection is cut a while later, once the
    // server has surely done everything the client sent with the marked request.
    std::chrono::steady_clock::time_point cutAt {};
};

// Resetting the descriptor to -1 makes a second call harmless. A pair may be closed by its
// deadline and again by the forwarding step of the same round.
void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

struct Relay::Impl
{
    sockaddr_in target {};
    int listener = -1;
    int wake[2] = {-1, -1};
    quint16 port = 0;
    std::thread thread;
    std::atomic<bool> stop {false};
    std::atomic<bool> frozen {false};
    std::atomic<bool> refusing {false};
    std::atomic<bool> hidingEncryption {true};
    std::atomic<bool> cut {false};
    std::atomic<bool> dropped {false};
    std::atomic<int> accepted {0};
    std::atomic<quint64> rounds {0}; // loop iterations begun
    std::mutex mutex;
    QByteArray marker; // guarded by mutex
    int requestsToDrop = 0; // guarded by mutex

    std::vector<Pair> pairs;

    // Ends the loop's current poll early. The result can be ignored because poll also times out
    // after 50 ms.
    void poke()
    {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake[1], &c, 1);
    }

    void closePair(Pair &p)
    {
        closeFd(p.client);
        closeFd(p.server);
    }

    void acceptOne()
    {
        int c = ::accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        ++accepted;
        if (refusing) {
            ::close(c);
            return;
        }
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(s, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
            ::close(s);
            ::close(c);
            return;
        }
        Pair p {c, s, false};
        p.greetingAhead = hidingEncryption;
        pairs.push_back(p);
    }

    // Clears CLIENT_SSL in a server greeting: header (4), protocol (1), version (to NUL),
    // thread id (4), scramble (8), filler (1), then the low capability bytes.
    static void hideEncryption(char *buf, ssize_t n)
    {
        if (n < 5)
            return;
        const char *end = static_cast<const char *>(std::memchr(buf + 5, 0, size_t(n - 5)));
        if (!end)
            return;
        const ssize_t caps = (end - buf) + 1 + 4 + 8 + 1;
        if (caps + 1 < n)
            buf[caps + 1] = char(buf[caps + 1] & ~0x08); // 0x0800 of the low two bytes
    }

    // Moves what `from` has to `to`; false when the connection ended.
    bool pump(Pair &p, bool fromClient)
    {
        char buf[65536];
        const int from = fromClient ? p.client : p.server;
        const int to = fromClient ? p.server : p.client;
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n <= 0)
            return false;
        if (fromClient) {
            std::lock_guard lock(mutex);
            if (!marker.isEmpty() && QByteArray::fromRawData(buf, n).contains(marker)) {
                marker.clear();
                p.awaitingDroppedReply = true;
            }
            if (requestsToDrop > 0 && --requestsToDrop == 0)
                p.awaitingDroppedReply = true;
        } else if (p.greetingAhead) {
            p.greetingAhead = false;
            hideEncryption(buf, n);
        } else if (p.awaitingDroppedReply) {
            // The server has answered, so it is doing the work: the answer is lost on the way.
            if (p.cutAt == std::chrono::steady_clock::time_point {})
                p.cutAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            return true;
        }
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(to, buf + done, size_t(n - done));
            if (w <= 0)
                return false;
            done += w;
        }
        return true;
    }

    void loop()
    {
        while (!stop) {
            ++rounds;
            if (cut.exchange(false)) {
                for (Pair &p : pairs)
                    closePair(p);
                pairs.clear();
            }
            std::vector<pollfd> fds;
            fds.push_back(pollfd {wake[0], POLLIN, 0});
            fds.push_back(pollfd {listener, POLLIN, 0});
            // Read once per round, so the poll request and the forwarding step below agree even if
            // the flag changes between them.
            const bool moving = !frozen;
            for (const Pair &p : pairs) {
                fds.push_back(pollfd {p.client, short(moving ? POLLIN : 0), 0});
                fds.push_back(pollfd {p.server, short(moving ? POLLIN : 0), 0});
            }
            // The 50 ms limit lets the loop notice a due cut without any socket activity.
            if (::poll(fds.data(), nfds_t(fds.size()), 50) < 0)
                continue;
            // Runs while frozen too. The flag is raised before the close, so a client that sees
            // this cut already finds replyDropped() true.
            for (Pair &p : pairs) {
                if (p.cutAt != std::chrono::steady_clock::time_point {}
                    && std::chrono::steady_clock::now() >= p.cutAt) {
                    dropped = true;
                    closePair(p);
                }
            }
            if (fds[0].revents & POLLIN) {
                char drain[64];
                [[maybe_unused]] const ssize_t n = ::read(wake[0], drain, sizeof drain);
            }
            if (fds[1].revents & POLLIN)
                acceptOne();
            // Slots 0 and 1 are the pipe and the listener, so pair k sits at 2 + 2k and 3 + 2k: i
            // = 2 gives pair 1 with slots 4 and 5. The bound on `fds` leaves out a pair accepted
            // in this round, which has no poll result yet.
            for (size_t i = 0; moving && i + 2 < fds.size() && i / 2 < pairs.size(); i += 2) {
                Pair &p = pairs[i / 2];
                const short rc = fds[i + 2].revents;
                const short rs = fds[i + 3].revents;
                bool alive = true;
                if (rc & (POLLIN | POLLHUP | POLLERR))
                    alive = pump(p, true);
                if (alive && (rs & (POLLIN | POLLHUP | POLLERR)))
                    alive = pump(p, false);
                if (!alive)
                    closePair(p);
            }
            // Removal waits until here because erasing earlier would shift the pairs against their
            // poll slots.
            std::erase_if(pairs, [](const Pair &p) { return p.client < 0; });
        }
        for (Pair &p : pairs)
            closePair(p);
    }
};

Relay::Relay(const QString &serverHost, quint16 serverPort)
    : d(std::make_unique<Impl>())
{
    d->target.sin_family = AF_INET;
    d->target.sin_port = htons(serverPort);
    // Accepts a numeric IPv4 address; host names are not looked up.
    if (::inet_pton(AF_INET, serverHost.toLatin1().constData(), &d->target.sin_addr) != 1)
        throw std::runtime_error("relay: the server must be given as an IPv4 address");
    d->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(d->listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname() reads back for port().
    local.sin_port = 0;
    if (::bind(d->listener, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
        || ::listen(d->listener, 16) != 0)
        throw std::runtime_error("relay: cannot listen");
    socklen_t len = sizeof local;
    ::getsockname(d->listener, reinterpret_cast<sockaddr *>(&local), &len);
    d->port = ntohs(local.sin_port);
    if (::pipe(d->wake) != 0)
        throw std::runtime_error("relay: cannot make a pipe");
    // Started last, since the loop reads the target, the listener and the pipe without a lock.
    d->thread = std::thread([this] { d->loop(); });
}

void Relay::setHidingEncryption(bool hiding)
{
    d->hidingEncryption = hiding;
}

// The join comes before the closes because the loop may still be polling these descriptors. The
// loop closes the remaining pairs itself on its way out.
Relay::~Relay()
{
    d->stop = true;
    d->poke();
    d->thread.join();
    closeFd(d->listener);
    closeFd(d->wake[0]);
    closeFd(d->wake[1]);
}

quint16 Relay::port() const
{
    return d->port;
}

void Relay::setFrozen(bool frozen)
{
    d->frozen = frozen;
    // Once a round has begun after the change, no byte moves against it.
    const quint64 seen = d->rounds;
    d->poke();
    // If `seen` is 7, round 7 may still use the old value, round 8 begins after the change, and
    // reaching 9 shows that round 8 has ended. The poll timeout brings on further rounds when the
    // wake byte is used up.
    while (d->rounds < seen + 2)
        std::this_thread::yield();
}

void Relay::cutAll()
{
    d->cut = true;
    d->poke();
    // Wait until the loop has closed them, so the next statement meets a cut connection.
    while (d->cut)
        std::this_thread::yield();
}

// Needs no wake-up, as the flag is read when the next connection is accepted. Connections already
// relayed carry on.
void Relay::setRefusing(bool refusing)
{
    d->refusing = refusing;
}

void Relay::dropReplyTo(const QByteArray &marker)
{
    // The marker is replaced under the lock that pump() holds while searching. An empty marker
    // switches the search off.
    std::lock_guard lock(d->mutex);
    d->marker = marker;
    d->dropped = false;
}

void Relay::dropReplyToRequest(int n)
{
    std::lock_guard lock(d->mutex);
    // Zero or less switches the countdown off.
    d->requestsToDrop = n;
    d->dropped = false;
}

bool Relay::replyDropped() const
{
    return d->dropped;
}

int Relay::acceptedCount() const
{
    return d->accepted;
}

} // namespace testsupport
