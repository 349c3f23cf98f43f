#pragma once

// The window that fetches a new configuration: the user enters a short name and the URL token handed out
// by the service; the configuration is fetched over https from the token followed by "brenx", checked,
// and stored as the name plus ".conf" in the data folder.

#include "brenx/core/download_request.h"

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

    // Tests shorten the limits.
    void set_limits(DownloadLimits limits) { limits_ = limits; }

Q_SIGNALS:
    void downloaded();

public Q_SLOTS:
    void filter_name_input();
    void download_file();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void initUI();
    DownloadAnswer fetch(const QUrl& address);
    // `replace`: the user agreed to replace an existing file. Otherwise a file that has come into being
    // since it was looked for (another copy's download, say) is asked about now.
    void store(const QString& target, const QByteArray& body, bool replace);
    // Asks before an existing file is replaced; a No ends the download with its status.
    bool may_replace();
    bool write_target(const QString& target, const QByteArray& body, bool replace);

    // Named after themselves, so that tests find them.
    QLineEdit* url_input = nullptr;
    QLineEdit* name_input = nullptr;
    QPushButton* download_button = nullptr;
    QPushButton* cancel_button = nullptr; // enabled while a request runs
    QLabel* status_label = nullptr;

    QNetworkAccessManager network_;
    DownloadLimits limits_;
};

} // namespace brenx
