/*
 * Tests QtDownloader against small servers on the local host: a reply is written to the target
 * file, a silent server ends in failure after the time-out and leaves the old file alone, a closed
 * port fails without creating the file, and a cancelled download never calls back. Each test
 * starts a download with a callback, then runs the event loop until the callback has set `result`.
 */
#include "platform/qt/QtDownloader.h"

#include "tests/support/TempWorkDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <optional>

namespace veltrona {
namespace {

// The downloader needs an event loop; these tests run without the window test main.
QCoreApplication& app() {
    // Static, because QCoreApplication keeps references to `argc` and `argv` for as long as it
    // exists.
    static int argc = 1;
    static char name[] = "QtDownloader_test";
    static char* argv[] = {name, nullptr};
    // A function-local static, so one application object is created on first use and shared by
    // every test.
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Runs the event loop until `done` or a generous limit.
template <class F> bool waitFor(F done) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Processes events for up to 20 ms at a time until `done` holds or 20 s have passed, then
    // reports `done` once more.
    while (!done() && elapsed.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A local HTTP server that answers every request with `reply` (nothing: it stays silent).
class LocalServer {
public:
    explicit LocalServer(std::optional<QByteArray> reply) {
        // No port is given, so the server listens on a free port that `address()` reads back.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this, reply] {
            QTcpSocket* socket = server.nextPendingConnection();
            // The accepted socket is kept open without a reply, which is how the time-out tests
            // are driven.
            if (!reply)
                return; // keeps the connection open and says nothing
            QObject::connect(socket, &QTcpSocket::readyRead, [socket, reply] {
                // The request is read and discarded without parsing; the reply goes out on the
                // first `readyRead`.
                socket->readAll();
                // Content-Length is taken from the reply's size, and the server then closes the
                // connection as the header says.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                              QByteArray::number(reply->size()) + "\r\nConnection: close\r\n\r\n" +
                              *reply);
                socket->disconnectFromHost();
            });
        });
    }
    std::string address() const {
        return "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/update.txt";
    }
    QTcpServer server;
};

class QtDownloaderTest : public ::testing::Test {
protected:
    // Creates the application before any downloader exists.
    QtDownloaderTest() { app(); }
    test::TempWorkDir dir;
    std::optional<bool> result;
};

TEST_F(QtDownloaderTest, AReplyIsWrittenToTheTarget) {
    LocalServer server(QByteArray("14/11/2023\r\n1.03b\r\n"));
    QtDownloader downloader(5000);
    downloader.start(server.address(), dir / "temp", [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_EQ(dir.readBytes("temp"), "14/11/2023\r\n1.03b\r\n");
}

TEST_F(QtDownloaderTest, ASilentServerEndsInAFailureAfterTheTimeOut) {
    dir.writeBytes("temp", "previous");
    LocalServer server(std::nullopt);
    // A 200 time-out here against 5000 in the other tests, so the silent server makes the download
    // fail quickly.
    QtDownloader downloader(200);
    downloader.start(server.address(), dir / "temp", [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    // The failed download leaves the earlier contents of the target as they were.
    EXPECT_EQ(dir.readBytes("temp"), "previous");
}

TEST_F(QtDownloaderTest, NoServerIsAFailure) {
    QTcpServer closed;
    // Listening and then closing gives a port number that nothing listens on, so the connection is
    // refused.
    closed.listen(QHostAddress::LocalHost);
    const auto port = closed.serverPort();
    closed.close();
    QtDownloader downloader(5000);
    downloader.start("http://127.0.0.1:" + std::to_string(port) + "/x", dir / "temp",
                     [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_FALSE(std::filesystem::exists(dir / "temp"));
}

TEST_F(QtDownloaderTest, ACancelledDownloadNeverReports) {
    LocalServer server(std::nullopt);
    bool called = false;
    {
        QtDownloader downloader(200);
        downloader.start(server.address(), dir / "temp", [&](bool) { called = true; });
        // Cancels at once, then runs events for 400 ms, twice the 200 time-out, so a report would
        // have had time to arrive.
        downloader.cancel();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Checked after the block, when the downloader has been destroyed as well as cancelled.
    EXPECT_FALSE(called);
}

} // namespace
} // namespace veltrona
