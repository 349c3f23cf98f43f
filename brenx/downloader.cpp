/*
 * Builds the download window and carries one download from its two input fields to a stored file.
 * download_file checks the input, settles whether an existing file may be replaced, and then waits
 * in fetch, which runs a nested event loop so that the window stays alive. Only a body that passes
 * the configuration check goes on to store, which closes the window on success. The user's consent
 * travels along as `replace`, down to the write itself.
 */
#include "brenx/downloader.h"

#include "brenx/accessible_widgets.h"
#include "brenx/core/configuration_store.h"
#include "brenx/core/data_folder.h"
#include "brenx/core/texts.h"
#include "brenx/core/typed_name.h"
#include "brenx/input_blocker.h"
#include "brenx/message_box.h"
#include "brenx/palette.h"
#include "brenx/core/start_checks.h"
#include "brenx/core/transliterate.h"

#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>


namespace brenx {

namespace {

QString window_style()
{
    return QString(R"(
QWidget { background-color: %1; color: white; font-family: Arial; font-size: 12px; }
QPushButton { background-color: %2; color: white; font-weight: bold; padding: 5px; border-radius: 5px; }
QLineEdit { background-color: %3; color: white; padding: 5px; border-radius: 5px; }
QLabel { color: white; padding-bottom: 5px; }
)")
        .arg(palette::WINDOW, palette::CONFIRM, palette::ROW);
}

const char* const DOWNLOAD_SUFFIX = "brenx";

} // namespace

Downloader::Downloader(QWidget* parent) : QWidget(parent)
{
    install_accessible_widgets();
    initUI();
    // The filter needs the button that initUI has just made.
    cancel_button->installEventFilter(this);
}

// While a request runs, Escape cancels it, and Tab keeps the focus on Cancel, the one control that
// takes input then.
bool Downloader::eventFilter(QObject* watched, QEvent* event)
{
    // Outside a request Cancel is disabled, and its keys take their normal course.
    if (watched != cancel_button || event->type() != QEvent::KeyPress || !cancel_button->isEnabled()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
        // click() takes the same path as the mouse: it emits clicked, which fetch has connected to
        // the request's cancel.
        cancel_button->click();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void Downloader::initUI()
{
    setStyleSheet(window_style());
    // Made in their order on screen, which is the order of Tab and of the first focus.
    name_input = new QLineEdit(this);
    url_input = new QLineEdit(this);
    // The limit also cuts pasted text and whatever filter_name_input puts back, so the field
    // cannot hold more than 12 characters.
    name_input->setMaxLength(MAX_TYPED_NAME_LENGTH);
    connect(name_input, &QLineEdit::textChanged, this, &Downloader::filter_name_input);
    url_input->setAccessibleName(texts::url_field());
    name_input->setAccessibleName(texts::name_field());

    download_button = new QPushButton(texts::download_button(), this);
    cancel_button = new QPushButton(texts::cancel_button(), this);
    cancel_button->setEnabled(false);
    status_label = new QLabel(this);
    status_label->setWordWrap(true);
    status_label->setTextFormat(Qt::PlainText); // it shows what servers and the system say
    connect(download_button, &QPushButton::clicked, this, &Downloader::download_file);

    auto* layout = new QVBoxLayout(this);
    auto* name_label = new QLabel(texts::name_label(), this);
    name_label->setBuddy(name_input);
    auto* url_label = new QLabel(texts::url_label(), this);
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

    url_input->setObjectName("url_input");
    name_input->setObjectName("name_input");
    download_button->setObjectName("download_button");
    cancel_button->setObjectName("cancel_button");
    status_label->setObjectName("status_label");
    setWindowTitle(texts::download_title());
    setFixedSize(400, 200);
}

void Downloader::filter_name_input()
{
    const QString text = name_input->text();
    const QString filtered = ascii_letters_and_digits(text);
    if (filtered != text) {
        // setText emits textChanged and so enters this slot again; the comparison above ends the
        // recursion once the filter changes nothing.
        name_input->setText(filtered);
    }
}

void Downloader::download_file()
{
    const QString url_text = url_input->text();
    const QString name = name_input->text();
    // The field's filter is not enough: it lets an empty name through, and the tunnel name rule is
    // tested only here. This must come before the name becomes part of a path.
    if (!is_valid_typed_name(name)) {
        status_label->setText(texts::bad_name());
        return;
    }
    if (url_text.isEmpty()) {
        status_label->setText(texts::empty_url());
        return;
    }
    // StrictMode makes a malformed address an invalid QUrl instead of letting Qt correct it into
    // something the user did not type.
    const QUrl address(url_text + DOWNLOAD_SUFFIX, QUrl::StrictMode);
    const QString target = TMP_DIR() + config_name_of(name);
    // Looked up before the request, so that a No costs no download. The answer can be out of date
    // by the time the body arrives, which store handles.
    const bool replace = is_taken(target);
    if (replace && !may_replace()) {
        return;
    }

    const DownloadAnswer fetched = fetch(address);
    if (fetched.outcome == DownloadAnswer::Outcome::cancelled) {
        status_label->setText(texts::download_cancelled());
        return;
    }
    if (fetched.outcome == DownloadAnswer::Outcome::failed) {
        status_label->setText(texts::download_failed(fetched.error));
        return;
    }
    // An error page answered with success, or an empty answer, must not replace a working configuration.
    if (const QString problem = configuration_problem(fetched.body); !problem.isEmpty()) {
        status_label->setText(texts::download_failed(texts::not_a_configuration(problem)));
        return;
    }
    store(target, fetched.body, replace);
}

bool Downloader::may_replace()
{
    if (MessageBox::question(this, texts::overwrite_title(), texts::overwrite_question())) {
        return true;
    }
    status_label->setText(texts::download_cancelled());
    return false;
}

// Suppose Home.conf was free at the lookup and another copy wrote it during the download. The
// first write fails without a reason, is_taken now holds, and a Yes in may_replace leads to a
// second write with replacement allowed. When the user agreed earlier, `replace` is already true
// and no second question comes.
void Downloader::store(const QString& target, const QByteArray& body, bool replace)
{
    bool stored = write_target(target, body, replace);
    // A new name taken since it was looked for is asked about now, as an existing one was before.
    if (!stored && !replace && is_taken(target) && may_replace()) {
        stored = write_target(target, body, true);
    }
    // The window stays open with both fields filled, so the user can try again.
    if (!stored) {
        return;
    }
    status_label->setText(texts::saved(target));
    // Emitted only after the write succeeded, so a listener that reads the folder then finds the
    // new file.
    Q_EMIT downloaded();
    close();
}

// False with the reason in the status label, or without one when a new name is found taken.
bool Downloader::write_target(const QString& target, const QByteArray& body, bool replace)
{
    const CommandResult stored = store_configuration(target, body, replace);
    if (stored.ok) {
        return true;
    }
    // With consent to replace, an existing target is expected and the failure has another cause,
    // which is shown below. Without it, the silent false leaves room for the question in store.
    if (!replace && is_taken(target)) {
        return false;
    }
    status_label->setText(texts::saving_failed(stored.description));
    return false;
}

// User input reaches only Cancel while the request runs.
DownloadAnswer Downloader::fetch(const QUrl& address)
{
    // The request lives on the stack, so its connection to Cancel ends with this call and a later
    // click cannot reach an old request.
    DownloadRequest request(network_, address, limits_);
    // A request can be over as soon as it is made; a loop entered then would wait for a signal
    // that has already passed.
    if (!request.has_ended()) {
        QEventLoop loop;
        connect(&request, &DownloadRequest::finished, &loop, &QEventLoop::quit);
        connect(cancel_button, &QPushButton::clicked, &request, &DownloadRequest::cancel);
        // Enabled before it gets the focus, since Qt gives none to a disabled widget.
        cancel_button->setEnabled(true);
        // Events run freely inside the loop, so the widget may be deleted meanwhile; QPointer then
        // turns null and the focus is not restored.
        const QPointer<QWidget> focused = focusWidget();
        cancel_button->setFocus(Qt::OtherFocusReason);
        {
            // The inner block ends the blocking as soon as the loop returns, before the focus goes
            // back and the caller shows any message.
            const InputBlocker blocker(cancel_button);
            loop.exec();
        }
        if (focused != nullptr) {
            focused->setFocus(Qt::OtherFocusReason);
        }
        // Disabled only after the focus has gone back, because Qt moves the focus on from a widget
        // that is disabled while holding it.
        cancel_button->setEnabled(false);
    }
    // The loop also ends when the application quits inside it: an unfinished answer is never stored.
    if (!request.has_ended()) {
        return {DownloadAnswer::Outcome::failed, {}, QCoreApplication::translate("texts", "the request did not finish")};
    }
    return request.answer();
}

} // namespace brenx
