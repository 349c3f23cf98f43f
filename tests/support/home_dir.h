#pragma once

// Points HOME at a fresh temporary folder with an empty data folder, so tests never touch the real one.

#include "brenx/data_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace test_support {

class HomeDir {
public:
    HomeDir() : saved_(qgetenv("HOME"))
    {
        qputenv("HOME", dir_.path().toUtf8());
        QDir().mkpath(brenx::TMP_DIR());
    }
    ~HomeDir() { qputenv("HOME", saved_); }
    HomeDir(const HomeDir&) = delete;
    HomeDir& operator=(const HomeDir&) = delete;

    QString config(const QString& name) const { return brenx::TMP_DIR() + name; }

    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(config(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

inline const QByteArray VALID_CONFIG = "[Interface]\nPrivateKey = k\nAddress = 10.0.0.2/32\n\n[Peer]\nPublicKey = p\n"
                                       "AllowedIPs = 0.0.0.0/0\n";

} // namespace test_support
