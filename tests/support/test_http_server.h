#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the download tests, optionally speaking TLS with a
// certificate made at test time. Each path answers as the test sets it up; every request is counted.

#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

namespace test_support {

struct Route {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool silent = false; // never answers
    int trickle_ms = 0;  // when set, the body goes out one byte at a time, this far apart
    bool held_open = false; // the body goes out without a length, the connection stays open: the answer never ends
};

class TestHttpServer : public QTcpServer {
public:
    QHash<QByteArray, Route> routes;
    int requests = 0;
    QList<QByteArray> request_heads; // each request's line and headers, as received

    bool start() { return listen(QHostAddress::LocalHost, 0); }

    void use_tls(const QSslCertificate& certificate, const QSslKey& key)
    {
        certificate_ = certificate;
        key_ = key;
    }

    QString base(const QString& scheme = "https") const
    {
        return QString("%1://127.0.0.1:%2").arg(scheme).arg(serverPort());
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] { serve(socket); });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        if (!certificate_.isNull()) {
            socket->setLocalCertificate(certificate_);
            socket->setPrivateKey(key_);
            socket->startServerEncryption();
        }
    }

private:
    void serve(QSslSocket* socket)
    {
        QByteArray& pending = buffers_[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n")) {
            return;
        }
        ++requests;
        request_heads.append(pending.left(pending.indexOf("\r\n\r\n")));
        const QByteArray path = pending.left(pending.indexOf("\r\n")).split(' ').value(1);
        buffers_.remove(socket);
        const Route route = routes.value(path, Route{404, "not found", {}, false});
        if (route.silent) {
            return;
        }
        QByteArray response = "HTTP/1.1 " + QByteArray::number(route.status) + " " + reason_phrase(route.status) + "\r\n";
        if (!route.held_open) {
            response += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        }
        response += "Connection: close\r\n";
        for (const auto& header : route.headers) {
            response += header.first + ": " + header.second + "\r\n";
        }
        if (route.trickle_ms > 0) {
            socket->write(response + "\r\n");
            trickle(socket, route.body, route.trickle_ms);
            return;
        }
        socket->write(response + "\r\n" + route.body);
        if (!route.held_open) {
            socket->disconnectFromHost();
        }
    }

    // The phrase a server sends with the status, which Qt's error descriptions quote.
    static QByteArray reason_phrase(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
        }
    }

    static void trickle(QSslSocket* socket, QByteArray rest, int interval_ms)
    {
        if (rest.isEmpty()) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(rest.left(1));
        QTimer::singleShot(interval_ms, socket, [socket, rest, interval_ms] { trickle(socket, rest.mid(1), interval_ms); });
    }

    QSslCertificate certificate_;
    QSslKey key_;
    QHash<QSslSocket*, QByteArray> buffers_;
};

} // namespace test_support
