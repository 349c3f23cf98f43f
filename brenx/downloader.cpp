#include "brenx/downloader.h"

#include "brenx/data_folder.h"
#include "brenx/message_box.h"
#include "brenx/platform/configuration_check.h"
#include "brenx/platform/tunnel_name.h"
#include "brenx/transliterate.h"
#include "vantrel/file_io.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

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

// The name becomes a file name and the tunnel's name: nothing but 1 to 12 ASCII letters and digits may
// reach the path, and the tunnel name rule must hold (no Windows device name, since files travel).
bool is_valid_name(const QString& name)
{
    static const QRegularExpression pattern("^[A-Za-z0-9]{1,12}$");
    return pattern.match(name).hasMatch() && is_valid_tunnel_name(name);
}

// Whether something stands under the name, a link that leads nowhere included.
bool is_taken(const QString& path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// Qt's descriptions quote the address, which holds the customer's token.
QString without_address(QString text, const QList<QUrl>& addresses)
{
    for (const QUrl& address : addresses) {
        for (const QString& form : {address.toString(), address.toDisplayString(), QString::fromUtf8(address.toEncoded())}) {
            if (!form.isEmpty()) {
                text.replace(form, "the address");
            }
        }
    }
    return text;
}

// While a request runs, user input reaches only its Cancel button: the program takes no other input
// until the request has ended, as with every client command.
class InputBlocker : public QObject {
public:
    explicit InputBlocker(QWidget* allowed) : allowed_(allowed) { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!is_user_input(event)) {
            return false;
        }
        // Input reaches a widget through its window first.
        if (watched->isWindowType()) {
            return watched != static_cast<QObject*>(allowed_->window()->windowHandle());
        }
        return watched->isWidgetType() && watched != allowed_;
    }

private:
    static bool is_user_input(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        case QEvent::Close:
            return event->spontaneous();
        default:
            return false;
        }
    }

    QWidget* allowed_;
};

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
    cancel_button = new QPushButton("Cancel", this);
    cancel_button->setEnabled(false);
    status_label = new QLabel(this);
    status_label->setWordWrap(true);
    status_label->setTextFormat(Qt::PlainText); // it shows what servers and the system say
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
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(download_button, 1);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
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
    const bool replace = is_taken(target);
    if (replace && !may_replace()) {
        return;
    }

    const Fetched fetched = fetch(address);
    if (fetched.outcome == Fetched::Outcome::cancelled) {
        status_label->setText(QString::fromUtf8("Stahování bylo zrušeno uživatelem."));
        return;
    }
    if (fetched.outcome == Fetched::Outcome::failed) {
        status_label->setText(QString::fromUtf8("Chyba stahování: ") + fetched.error);
        return;
    }
    // An error page answered with success, or an empty answer, must not replace a working configuration.
    if (const QString problem = configuration_problem(fetched.body); !problem.isEmpty()) {
        status_label->setText(QString::fromUtf8("Chyba stahování: the answer is not a configuration this program "
                                                "can use (")
                              + problem + ")");
        return;
    }
    store(target, fetched.body, replace);
}

bool Downloader::may_replace()
{
    if (MessageBox::question(this, QString::fromUtf8("Přepsat soubor"),
                             QString::fromUtf8("Soubor již existuje. Přejete si ho přepsat?"))) {
        return true;
    }
    status_label->setText(QString::fromUtf8("Stahování bylo zrušeno uživatelem."));
    return false;
}

void Downloader::store(const QString& target, const QByteArray& body, bool replace)
{
    bool stored = write_target(target, body, replace);
    // A new name taken since it was looked for is asked about now, as an existing one was before.
    if (!stored && !replace && is_taken(target) && may_replace()) {
        stored = write_target(target, body, true);
    }
    if (!stored) {
        return;
    }
    status_label->setText("Soubor byl uložen: " + target);
    Q_EMIT downloaded();
    close();
}

// False with the reason in the status label, or without one when a new name is found taken.
bool Downloader::write_target(const QString& target, const QByteArray& body, bool replace)
{
    QString error;
    // The folder may have been removed while the program ran.
    if (!ensure_data_folder(&error)) {
        status_label->setText(QString::fromUtf8("Chyba při ukládání souboru: ") + error);
        return false;
    }
    try {
        // The configuration holds the customer's private key: owner-only, and replaced whole so a
        // failed write never leaves a truncated file. A link placed in the folder is replaced, never
        // followed to a file elsewhere (on Windows the program writes with administrator rights). A new
        // name is taken only while it is free, so two downloads never silently replace each other.
        vantrel::replace_file(target.toStdString(), std::string_view(body.constData(), body.size()),
                              vantrel::FileMode{0600, false, false, replace});
        return true;
    } catch (const std::system_error& error) {
        if (!replace && is_taken(target)) {
            return false;
        }
        status_label->setText(QString::fromUtf8("Chyba při ukládání souboru: ") + QString::fromLocal8Bit(error.what()));
        return false;
    }
}

// The configuration holds the customer's private key and decides where their traffic goes: it travels
// only over https, also after redirects, with nothing kept from one request to the next.
Downloader::Fetched Downloader::fetch(const QUrl& address)
{
    if (!address.isValid() || address.scheme() != "https") {
        return {Fetched::Outcome::failed, {}, "only https addresses are accepted"};
    }
    QNetworkRequest request(address);
    // Qt follows redirects itself, at most MAX_REDIRECTS, and refuses one from https to plain http or to any
    // other scheme: approved one by one from the reply's signal, a redirect loop could end in its last
    // redirect's empty answer, taken for the configuration.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply* reply = network_.get(request);
    QByteArray body;
    QString failure;
    bool cancelled = false;
    QEventLoop loop;
    auto end_with = [&](const QString& reason) {
        failure = reason;
        reply->abort();
    };

    QTimer stall_timer;
    stall_timer.setSingleShot(true);
    stall_timer.setInterval(stall_timeout_ms);
    connect(&stall_timer, &QTimer::timeout, &loop,
            [&] { end_with(QString("no progress for %1 seconds").arg(stall_timeout_ms / 1000.0)); });
    QTimer total_timer;
    total_timer.setSingleShot(true);
    total_timer.setInterval(total_timeout_ms);
    connect(&total_timer, &QTimer::timeout, &loop,
            [&] { end_with(QString("no complete answer within %1 seconds").arg(total_timeout_ms / 1000.0)); });
    connect(cancel_button, &QPushButton::clicked, &loop, [&] {
        cancelled = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, &loop, [&] { stall_timer.start(); });
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > MAX_BODY_BYTES) {
            end_with(QString("the answer is larger than %1 bytes").arg(MAX_BODY_BYTES));
        }
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stall_timer.start();
    total_timer.start();
    cancel_button->setEnabled(true);
    {
        const InputBlocker blocker(cancel_button);
        loop.exec();
    }
    cancel_button->setEnabled(false);

    // The loop also ends when the application quits inside it: an unfinished answer is never stored.
    const bool finished = reply->isFinished();
    if (!finished) {
        reply->abort();
    } else if (reply->isOpen()) {
        body += reply->readAll();
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString described = without_address(reply->errorString(), {address, reply->url()});
    reply->deleteLater();
    if (cancelled) {
        return {Fetched::Outcome::cancelled, {}, {}};
    }
    if (failure.isEmpty() && !finished) {
        failure = "the request did not finish";
    }
    if (failure.isEmpty() && body.size() > MAX_BODY_BYTES) {
        failure = QString("the answer is larger than %1 bytes").arg(MAX_BODY_BYTES);
    }
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError) {
        failure = described;
    }
    if (failure.isEmpty() && status >= 400 && status <= 599) {
        failure = QString("HTTP status %1").arg(status);
    }
    if (!failure.isEmpty()) {
        return {Fetched::Outcome::failed, {}, failure};
    }
    return {Fetched::Outcome::ok, body, {}};
}

} // namespace brenx
