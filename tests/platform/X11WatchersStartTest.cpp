// The X11 watchers open their X connection at start(), not when they are built: each is built for a display
// whose address takes connections and ends them at once, counting them.
#include "platform/x11/X11ActiveApplicationWatcher.h"
#include "platform/x11/X11CompositorWatcher.h"
#include "platform/x11/X11RawInput.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Listens where the X server of display 127.0.0.1:N would, for a free N, and closes each connection once its
// first byte came, so a client sees no server. A connection of its own, marked by its first byte, tells when
// everything connected before it was counted: connections are taken in order.
class CountingDisplay
{
public:
    CountingDisplay()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        for (int number = 40; number < 400 && m_display.isEmpty(); ++number) {
            const sockaddr_in address = loopback(uint16_t(6000 + number));
            if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(m_socket, 16) == 0) {
                m_display = "127.0.0.1:" + QByteArray::number(number);
                m_port = uint16_t(6000 + number);
            }
        }
        if (!m_display.isEmpty())
            m_taker = std::thread([this] { take(); });
    }

    ~CountingDisplay()
    {
        m_stopping = true;
        if (m_taker.joinable()) {
            mark();
            m_taker.join();
        }
        ::close(m_socket);
    }

    const QByteArray& display() const { return m_display; }

    // The clients that connected before this call.
    int clients()
    {
        const int marks = ++m_marksSent;
        mark();
        EXPECT_TRUE(waitUntil([&] { return m_marksTaken >= marks; }, 60000)) << "the display took no connection";
        return m_clients;
    }

private:
    void mark()
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = loopback(m_port);
        if (::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            [[maybe_unused]] const ssize_t sent = ::write(probe, "M", 1);
        }
        ::close(probe);
    }

    void take()
    {
        while (!m_stopping) {
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                continue;
            char first = 0;
            const bool marked = ::read(client, &first, 1) == 1 && first == 'M';
            ::close(client);
            if (marked)
                ++m_marksTaken;
            else
                ++m_clients;
        }
    }

    int m_socket = -1;
    uint16_t m_port = 0;
    QByteArray m_display;
    std::thread m_taker;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_clients{0};
    std::atomic<int> m_marksTaken{0};
    int m_marksSent = 0;
};

} // namespace

TEST(X11Watchers, BuildingOneConnectsNowhereAndStartingConnects)
{
    CountingDisplay x;
    ASSERT_FALSE(x.display().isEmpty()) << "no free display number to listen on";

    const struct
    {
        const char* name;
        std::function<std::unique_ptr<QObject>(const QByteArray&)> build;
        std::function<bool(QObject&)> start;
    } watchers[] = {
        {"raw input", [](const QByteArray& d) { return std::make_unique<X11RawInput>(d); },
         [](QObject& o) { return static_cast<X11RawInput&>(o).start(); }},
        {"compositor", [](const QByteArray& d) { return std::make_unique<X11CompositorWatcher>(d); },
         [](QObject& o) {
             auto& watcher = static_cast<X11CompositorWatcher&>(o);
             watcher.start();
             return watcher.isWatching();
         }},
        {"active application", [](const QByteArray& d) { return std::make_unique<X11ActiveApplicationWatcher>(d); },
         [](QObject& o) {
             auto& watcher = static_cast<X11ActiveApplicationWatcher&>(o);
             watcher.start();
             return watcher.isWatching();
         }},
    };
    for (const auto& watcher : watchers) {
        SCOPED_TRACE(watcher.name);
        const int before = x.clients();
        const std::unique_ptr<QObject> built = watcher.build(x.display());
        EXPECT_EQ(x.clients(), before) << "building it connected to the display";
        // No server answers there: nothing is watched.
        EXPECT_FALSE(watcher.start(*built));
        EXPECT_EQ(x.clients(), before + 1);
    }
}
