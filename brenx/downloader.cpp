#include "brenx/downloader.h"

#include "brenx/data_folder.h"
#include "brenx/message_box.h"
#include "brenx/transliterate.h"
#include "vantrel/file_io.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <system_error>

namespace brenx {

namespace {

const char* const WINDOW_STYLE = R"(
QWidget { background-color: #232526; color: white; font-family: Arial; font-size: 12px; }
QPushButton { background-color: #008853; color: white; font-weight: bold; padding: 5px; border-radius: 5px; }
QLineEdit { background-color: #323232; color: white; padding: 5px; border-radius: 5px; }
QLabel { color: white; padding-bottom: 5px; }
)";

constexpr int MAX_NAME_LENGTH = 12;
const char* const DOWNLOAD_SUFFIX = "brenx";

// The name becomes a file name: nothing but 1 to 12 ASCII letters and digits may reach the path.
bool is_valid_name(const QString& name)
{
    static const QRegularExpression pattern("^[A-Za-z0-9]{1,12}$");
    return pattern.match(name).hasMatch();
}

} // namespace

Downloader::Downloader(QWidget* parent) : QWidget(parent)
{
    initUI();
}

void Downloader::initUI()
{
    setStyleSheet(WINDOW_STYLE);
    url_input = new QLineEdit(this);
    name_input = new QLineEdit(this);
    name_input->setMaxLength(MAX_NAME_LENGTH);
    connect(name_input, &QLineEdit::textChanged, this, &Downloader::filter_name_input);
    url_input->setAccessibleName("URL token");
    name_input->setAccessibleName("Name VPN");

    download_button = new QPushButton("Download config", this);
    status_label = new QLabel(this);
    status_label->setWordWrap(true);
    connect(download_button, &QPushButton::clicked, this, &Downloader::download_file);

    auto* layout = new QVBoxLayout(this);
    auto* name_label = new QLabel("Name VPN:", this);
    name_label->setBuddy(name_input);
    auto* url_label = new QLabel("URL token:", this);
    url_label->setBuddy(url_input);
    layout->addWidget(name_label);
    layout->addWidget(name_input);
    layout->addWidget(url_label);
    layout->addWidget(url_input);
    layout->addWidget(download_button);
    layout->addWidget(status_label);

    setWindowTitle("Download Config");
    setFixedSize(400, 200);
}

void Downloader::filter_name_input()
{
    const QString text = name_input->text();
    const QString filtered = ascii_letters_and_digits(text);
    if (filtered != text) {
        name_input->setText(filtered);
    }
}

void Downloader::download_file()
{
    const QString url_text = url_input->text();
    const QString name = name_input->text();
    if (!is_valid_name(name)) {
        status_label->setText(QString::fromUtf8(
            "Name VPN musí obsahovat maximálně 12 znaků bez mezer a speciálních znaků."));
        return;
    }
    if (url_text.isEmpty()) {
        status_label->setText(QString::fromUtf8("URL token je prázdný!"));
        return;
    }
    const QUrl address(url_text + DOWNLOAD_SUFFIX, QUrl::StrictMode);
    const QString target = TMP_DIR() + name + ".conf";
    if (QFileInfo::exists(target)
        && !MessageBox::question(this, QString::fromUtf8("Přepsat soubor"),
                                 QString::fromUtf8("Soubor již existuje. Přejete si ho přepsat?"))) {
        status_label->setText(QString::fromUtf8("Stahování bylo zrušeno uživatelem."));
        return;
    }

    const Fetched fetched = fetch(address);
    if (!fetched.ok) {
        status_label->setText(QString::fromUtf8("Chyba stahování: ") + fetched.error);
        return;
    }
    try {
        // The configuration holds the customer's private key: owner-only, and replaced whole so a
        // failed write never leaves a truncated file. The program runs with administrator rights in the
        // user's folder, so a link placed there is replaced, never followed to a file elsewhere.
        vantrel::replace_file(target.toStdString(), std::string_view(fetched.body.constData(), fetched.body.size()),
                              vantrel::FileMode{0600, false, false});
    } catch (const std::system_error& error) {
        status_label->setText(QString::fromUtf8("Chyba při ukládání souboru: ") + QString::fromLocal8Bit(error.what()));
        return;
    }
    status_label->setText("Soubor byl uložen: " + target);
    Q_EMIT downloaded();
    close();
}

Downloader::Fetched Downloader::fetch(const QUrl& address)
{
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) {
        return {false, {}, "only http and https addresses can be fetched"};
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);

    QNetworkReply* reply = network_.get(request);
    QByteArray body;
    QString failure;
    QTimer stall_timer;
    stall_timer.setSingleShot(true);
    stall_timer.setInterval(stall_timeout_ms);
    QEventLoop loop;

    connect(&stall_timer, &QTimer::timeout, &loop, [&] {
        failure = QString("no progress for %1 seconds").arg(stall_timeout_ms / 1000.0);
        reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, &loop, [&] { stall_timer.start(); });
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > MAX_BODY_BYTES) {
            failure = QString("the answer is larger than %1 bytes").arg(MAX_BODY_BYTES);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stall_timer.start();
    // Synchronous for the user: the window repaints but takes no input until the request has ended.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    stall_timer.stop();

    if (reply->isOpen()) {
        body += reply->readAll();
    }
    if (failure.isEmpty() && body.size() > MAX_BODY_BYTES) {
        failure = QString("the answer is larger than %1 bytes").arg(MAX_BODY_BYTES);
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) {
        failure = reply->errorString();
    }
    if (failure.isEmpty() && status >= 400 && status <= 599) {
        failure = QString("HTTP status %1").arg(status);
    }
    reply->deleteLater();
    if (!failure.isEmpty()) {
        return {false, {}, failure};
    }
    return {true, body, {}};
}

} // namespace brenx
