/*
 * Runs the openssl command in a temporary folder to make a self-signed authority and a server
 * certificate signed by it, then loads the results into Qt objects. make() has to succeed before
 * the public members are used: the server takes its certificate and key, and a client's
 * configuration passes through trusting() to accept them.
 */
#pragma once

// A test certificate authority and a server certificate for 127.0.0.1, made fresh with openssl, so
// downloads run over real, verified TLS against the local test server.

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

namespace test_support {

class TestCertificates {
public:
    QSslCertificate ca;
    QSslCertificate server_certificate;
    QSslKey server_key;

    // False when openssl could not make them.
    bool make()
    {
        const QString dir = folder_.path();
        // Unencrypted keys let openssl run without asking for a passphrase, and QSslKey read the
        // file without one.
        const QStringList ec_key{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        // The order matters, since the last step signs server.csr with the authority's files and
        // reads ext.cnf; the chain stops at the first failure.
        const bool made =
            run_openssl(QStringList{"req", "-x509"} + ec_key
                            + QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj", "/CN=BRENX Test CA"})
            && run_openssl(QStringList{"req"} + ec_key
                           + QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"})
            && write(dir + "/ext.cnf", "subjectAltName=IP:127.0.0.1\n")
            && run_openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                            "-out", "server.crt", "-days", "2", "-extfile", "ext.cnf"});
        if (!made) {
            return false;
        }
        ca = QSslCertificate(read(dir + "/ca.crt"));
        server_certificate = QSslCertificate(read(dir + "/server.crt"));
        server_key = QSslKey(read(dir + "/server.key"), QSsl::Ec);
        // A file that could not be read or parsed leaves a null object, so read() need not report
        // errors itself.
        return !ca.isNull() && !server_certificate.isNull() && !server_key.isNull();
    }

    // The default TLS configuration with the test CA trusted too.
    QSslConfiguration trusting(const QSslConfiguration& base) const
    {
        // Works on a copy, so the caller's configuration keeps its own list of authorities.
        QSslConfiguration configuration = base;
        configuration.addCaCertificate(ca);
        return configuration;
    }

private:
    bool run_openssl(const QStringList& arguments) const
    {
        QProcess openssl;
        openssl.setWorkingDirectory(folder_.path());
        openssl.start("openssl", arguments);
        // The wait also fails when openssl cannot be started or runs longer than a minute.
        return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
    }

    static bool write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir folder_;
};

} // namespace test_support
