// korvana-link-proxy: a TCP relay on the loopback interface that holds every byte for a
// set time in each direction, so that the program and its benchmarks meet a server as it
// answers over an office link instead of over loopback.
//
//   korvana-link-proxy --target PORT --delay-ms D [--listen PORT] [--port-file FILE]
//
// It listens on 127.0.0.1 only and relays only to 127.0.0.1:PORT; a round trip through
// it costs 2 x D more than without it. A new connection reaches the server D after it
// was accepted (the handshake of a real link). Bounded: at most 64 connections, and each
// direction of one holds at most 8 MB in flight (reading stops until it drains). Runs
// until it is sent SIGTERM or SIGINT.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t MaxConnections = 64;
constexpr std::size_t MaxInFlight = 8u << 20;
constexpr std::size_t ChunkSize = 64u << 10;

volatile std::sig_atomic_t stopping = 0;

void onSignal(int)
{
    stopping = 1;
}

struct Chunk
{
    Clock::time_point due;
    std::string bytes;
    std::size_t sent = 0;
};

// One direction of a relayed connection: what was read from `from` and is due at `to`.
struct Direction
{
    std::deque<Chunk> queue;
    std::size_t inFlight = 0;
    bool readClosed = false; // `from` has no more to send
    bool writeShut = false; // the end was passed on to `to`
};

struct Link
{
    int client = -1;
    int server = -1;
    Clock::time_point connectAt;
    bool connecting = false; // connect() to the server in progress
    Direction up; // client -> server
    Direction down; // server -> client
    bool dead = false;

    ~Link()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
};

sockaddr_in loopback(unsigned port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

void noDelay(int fd)
{
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool parsePort(const char *text, unsigned *port, bool allowZero)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < (allowZero ? 0 : 1) || v > 65535)
        return false;
    *port = unsigned(v);
    return true;
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: korvana-link-proxy --target PORT --delay-ms D [--listen PORT] "
                         "[--port-file FILE]\n");
    std::exit(2);
}

// Reads what `fd` has into the direction's queue, due `delay` from now.
void readInto(int fd, Direction &dir, Clock::duration delay, bool &dead)
{
    char buffer[ChunkSize];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
        dir.queue.push_back(Chunk {Clock::now() + delay, std::string(buffer, std::size_t(n))});
        dir.inFlight += std::size_t(n);
    } else if (n == 0) {
        dir.readClosed = true;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        dead = true;
    }
}

// Writes the chunks that are due; passes the end on once everything before it went out.
void writeDue(int fd, Direction &dir, Clock::time_point now, bool &dead)
{
    while (!dir.queue.empty() && dir.queue.front().due <= now) {
        Chunk &c = dir.queue.front();
        const ssize_t n
            = ::send(fd, c.bytes.data() + c.sent, c.bytes.size() - c.sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                dead = true;
            return;
        }
        c.sent += std::size_t(n);
        dir.inFlight -= std::size_t(n);
        if (c.sent < c.bytes.size())
            return;
        dir.queue.pop_front();
    }
    if (dir.queue.empty() && dir.readClosed && !dir.writeShut) {
        ::shutdown(fd, SHUT_WR);
        dir.writeShut = true;
    }
}

bool dueNow(const Direction &dir, Clock::time_point now)
{
    return !dir.queue.empty() && dir.queue.front().due <= now;
}

} // namespace

int main(int argc, char **argv)
{
    unsigned listenPort = 0, targetPort = 0;
    double delayMs = -1;
    const char *portFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            usage();
        const char *v = argv[++i];
        if (a == "--listen") {
            if (!parsePort(v, &listenPort, true))
                usage();
        } else if (a == "--target") {
            if (!parsePort(v, &targetPort, false))
                usage();
        } else if (a == "--delay-ms") {
            char *end = nullptr;
            delayMs = std::strtod(v, &end);
            if (!end || *end || delayMs < 0 || delayMs > 10000)
                usage();
        } else if (a == "--port-file") {
            portFile = v;
        } else {
            usage();
        }
    }
    if (targetPort == 0 || delayMs < 0)
        usage();
    const auto delay = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(delayMs));

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr = loopback(listenPort);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(listener, 16) != 0) {
        std::fprintf(stderr, "korvana-link-proxy: cannot listen on 127.0.0.1:%u: %s\n",
                     listenPort, std::strerror(errno));
        return 1;
    }
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
    const unsigned port = ntohs(addr.sin_port);
    if (portFile) {
        const std::string tmp = std::string(portFile) + ".tmp";
        FILE *f = std::fopen(tmp.c_str(), "w");
        if (!f || std::fprintf(f, "%u\n", port) < 0 || std::fclose(f) != 0
            || std::rename(tmp.c_str(), portFile) != 0) {
            std::fprintf(stderr, "korvana-link-proxy: cannot write %s\n", portFile);
            return 1;
        }
    }
    std::printf("korvana-link-proxy: 127.0.0.1:%u -> 127.0.0.1:%u, %.1f ms each way\n", port,
                targetPort, delayMs);
    std::fflush(stdout);

    std::vector<std::unique_ptr<Link>> links;
    while (!stopping) {
        const Clock::time_point now = Clock::now();
        std::vector<pollfd> fds;
        std::vector<std::pair<Link *, bool>> owners; // link, is client side
        fds.push_back(pollfd {listener, short(links.size() < MaxConnections ? POLLIN : 0), 0});
        owners.emplace_back(nullptr, false);
        Clock::time_point wake = Clock::time_point::max();
        for (auto &l : links) {
            if (!l->connecting && l->server < 0) {
                wake = std::min(wake, l->connectAt);
                continue; // the server is not reached yet; the client waits
            }
            short c = 0, s = 0;
            if (!l->up.readClosed && l->up.inFlight < MaxInFlight)
                c |= POLLIN;
            if (!l->connecting && !l->down.readClosed && l->down.inFlight < MaxInFlight)
                s |= POLLIN;
            if (l->connecting || dueNow(l->up, now))
                s |= POLLOUT;
            if (dueNow(l->down, now))
                c |= POLLOUT;
            if (!l->up.queue.empty() && !dueNow(l->up, now))
                wake = std::min(wake, l->up.queue.front().due);
            if (!l->down.queue.empty() && !dueNow(l->down, now))
                wake = std::min(wake, l->down.queue.front().due);
            fds.push_back(pollfd {l->client, c, 0});
            owners.emplace_back(l.get(), true);
            fds.push_back(pollfd {l->server, s, 0});
            owners.emplace_back(l.get(), false);
        }
        int timeout = 1000;
        if (wake != Clock::time_point::max()) {
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(wake - now);
            timeout = int(std::max<long long>(0, (us.count() + 999) / 1000));
        }
        if (::poll(fds.data(), fds.size(), std::min(timeout, 1000)) < 0 && errno != EINTR)
            break;
        const Clock::time_point after = Clock::now();

        if (fds[0].revents & POLLIN) {
            const int c = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (c >= 0) {
                noDelay(c);
                auto l = std::make_unique<Link>();
                l->client = c;
                l->connectAt = after + delay;
                links.push_back(std::move(l));
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            Link *l = owners[i].first;
            const bool clientSide = owners[i].second;
            const short ev = fds[i].revents;
            if (l->dead)
                continue;
            if (clientSide) {
                if (ev & POLLIN)
                    readInto(l->client, l->up, delay, l->dead);
                else if (ev & (POLLHUP | POLLERR))
                    l->up.readClosed = true;
                if (ev & POLLOUT)
                    writeDue(l->client, l->down, after, l->dead);
            } else {
                if (l->connecting && (ev & (POLLOUT | POLLERR | POLLHUP))) {
                    int err = 0;
                    socklen_t el = sizeof err;
                    getsockopt(l->server, SOL_SOCKET, SO_ERROR, &err, &el);
                    if (err != 0) {
                        l->dead = true;
                        continue;
                    }
                    l->connecting = false;
                    continue;
                }
                if (ev & POLLIN)
                    readInto(l->server, l->down, delay, l->dead);
                else if (ev & (POLLHUP | POLLERR))
                    l->down.readClosed = true;
                if (ev & POLLOUT)
                    writeDue(l->server, l->up, after, l->dead);
            }
        }
        // Connections whose handshake time has come reach for the server.
        for (auto &l : links) {
            if (l->dead || l->connecting || l->server >= 0 || l->connectAt > after)
                continue;
            l->server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            const sockaddr_in target = loopback(targetPort);
            if (l->server < 0)
                l->dead = true;
            else if (::connect(l->server, reinterpret_cast<const sockaddr *>(&target),
                               sizeof target)
                         == 0)
                noDelay(l->server);
            else if (errno == EINPROGRESS) {
                noDelay(l->server);
                l->connecting = true;
            } else
                l->dead = true;
        }
        // Ends that were reached by time, not by a poll event, pass on their end of stream.
        for (auto &l : links) {
            if (l->dead || l->server < 0 || l->connecting)
                continue;
            writeDue(l->server, l->up, after, l->dead);
            writeDue(l->client, l->down, after, l->dead);
        }
        for (std::size_t i = 0; i < links.size();) {
            Link &l = *links[i];
            const bool finished = l.up.writeShut && l.down.writeShut;
            if (l.dead || finished)
                links.erase(links.begin() + std::ptrdiff_t(i));
            else
                ++i;
        }
    }
    ::close(listener);
    return 0;
}
