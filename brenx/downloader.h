#pragma once

// The window that fetches a new configuration: the user enters a short name and the URL token handed out
// by the service; the configuration is fetched from the token followed by "brenx" and stored as the
// name plus ".conf" in the data folder.

#include <QNetworkAccessManager>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brenx {

class Downloader : public QWidget {
    Q_OBJECT

public:
    explicit Downloader(QWidget* parent = nullptr);

    QLineEdit* url_input = nullptr;
    QLineEdit* name_input = nullptr;
    QPushButton* download_button = nullptr;
    QLabel* status_label = nullptr;

    // A request that makes no progress for this long ends as a failure.
    int stall_timeout_ms = 30000;
    static constexpr qint64 MAX_BODY_BYTES = 1024 * 1024;
    static constexpr int MAX_REDIRECTS = 10;

Q_SIGNALS:
    void downloaded();

public Q_SLOTS:
    void filter_name_input();
    void download_file();

private:
    struct Fetched {
        bool ok = false;
        QByteArray body;
        QString error;
    };

    void initUI();
    Fetched fetch(const QUrl& address);

    QNetworkAccessManager network_;
};

} // namespace brenx
