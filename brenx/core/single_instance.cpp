#include "brenx/core/single_instance.h"

#include "brenx/core/data_folder.h"
#include "brenx/core/diagnostics.h"
#include "brenx/product.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QThread>

namespace brenx {

namespace {

// The lock lives in the data folder, which only its owner can enter: a lock file elsewhere (in a shared
// temporary folder) could be made by another user to keep the program from ever starting.
QString lock_path()
{
    return TMP_DIR() + ".brenx.lock";
}

// Named after the user and the data folder, so copies of other users and copies on other data folders
// (the tests' own) never meet.
QString server_name()
{
    const QByteArray user = qgetenv("USER") + '/' + qgetenv("USERNAME");
    const QByteArray digest = QCryptographicHash::hash(user + '\0' + TMP_DIR().toUtf8(), QCryptographicHash::Sha256);
    return "brenx-" + QString::fromLatin1(digest.toHex().left(32));
}

} // namespace

SingleInstance::SingleInstance() : lock_(lock_path())
{
    lock_.setStaleLockTime(0); // a lock is stale only when the copy that made it has gone, however long it ran
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        // Whatever the caller sends is not read: a connection is the whole request.
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            socket->disconnectFromServer();
            socket->deleteLater();
        }
        Q_EMIT another_start();
    });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    if (lock_.tryLock(0)) {
        listen();
        return true;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        // Without a lock file (a data folder that cannot be written) one copy cannot be made sure of;
        // running anyway is better than not at all.
        diagnostic("Cannot make the lock file " + lock_path() + ": another copy of " + QString::fromUtf8(product::NAME) + " would not be noticed");
        return true;
    }
    ask_running_copy();
    return false;
}

void SingleInstance::listen()
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(server_name())) {
        return;
    }
    // This copy holds the lock, so a server of that name was left by a copy that has gone.
    QLocalServer::removeServer(server_name());
    if (!server_.listen(server_name())) {
        diagnostic("Later starts of " + QString::fromUtf8(product::NAME) + " cannot reach this one: " + server_.errorString());
    }
}

void SingleInstance::ask_running_copy()
{
    // The running copy takes its lock a moment before it answers: asked again for a few seconds.
    constexpr int ATTEMPTS = 20;
    QLocalSocket socket;
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        socket.connectToServer(server_name());
        if (socket.waitForConnected(250)) {
            socket.write("\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return;
        }
        QThread::msleep(100);
    }
    diagnostic(QString::fromUtf8(product::NAME) + " already runs, but its window could not be asked to show itself");
}

} // namespace brenx
