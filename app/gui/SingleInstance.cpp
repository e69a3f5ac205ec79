#include "app/gui/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace veltrona::gui {

namespace {
constexpr int ConnectTimeoutMs = 2000;
}

QString SingleInstance::defaultKey() {
    // The home directory tells users apart; hashed so the socket name stays short and plain.
    const QByteArray home = QDir::homePath().toUtf8();
    return QStringLiteral("veltrona-") +
           QString::fromLatin1(
               QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(12));
}

SingleInstance::SingleInstance(QString key, QObject* parent)
    : QObject(parent), key_(std::move(key)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            emit activationRequested();
        }
    });
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (lock_)
        lock_->unlock();
}

QString SingleInstance::lockFilePath() const {
    return QDir::temp().filePath(key_ + QStringLiteral(".lock"));
}

bool SingleInstance::claim() {
    lock_ = std::make_unique<QLockFile>(lockFilePath());
    // Never stale by age: a running program may hold it for weeks. A lock whose process is gone
    // is still recognised as stale by QLockFile and taken over.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            notifyRunning();
            lock_.reset();
            return false;
        }
        // The lock cannot be made at all (no temp directory): run without the guard.
        lock_.reset();
    }
    // A socket left by a crashed program would block listening.
    QLocalServer::removeServer(key_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(key_);
    return true;
}

bool SingleInstance::notifyRunning() {
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write("show\n");
    socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

} // namespace veltrona::gui
