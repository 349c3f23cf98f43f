#pragma once

// Points the program's home folder at a fresh temporary folder with an empty data folder, so tests never
// touch the real one.

#include "brenx/core/data_folder.h"
#include "support/home_folder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace test_support {

class HomeDir {
public:
    HomeDir()
    {
        test_support::set_home_folder(dir_.path());
        QDir().mkpath(brenx::TMP_DIR());
    }
    ~HomeDir() { test_support::set_home_folder({}); }
    HomeDir(const HomeDir&) = delete;
    HomeDir& operator=(const HomeDir&) = delete;

    // The home folder itself, for a program started with it as its HOME.
    QString path() const { return dir_.path(); }
    QString config(const QString& name) const { return brenx::TMP_DIR() + name; }

    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(config(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }

private:
    QTemporaryDir dir_;
};

// Passes every check the program makes before it starts a tunnel, the tunnel rules' key shapes included.
inline const QByteArray VALID_CONFIG = "[Interface]\nPrivateKey = kAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\n"
                                       "Address = 10.0.0.2/32\n\n[Peer]\nPublicKey = pAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\n"
                                       "AllowedIPs = 0.0.0.0/0\n";

} // namespace test_support
