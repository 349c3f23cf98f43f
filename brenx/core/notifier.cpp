/*
 * Filters a notice by the user's setting and the limit, words it by its kind, then tries the
 * desktop and the tray in that order. The first sink that returns true ends the search; when
 * neither does, the text goes to the diagnostics.
 */
#include "brenx/core/notifier.h"

#include "brenx/core/diagnostics.h"
#include "brenx/core/settings.h"
#include "brenx/core/texts.h"
#include "brenx/platform/desktop_notice.h"

namespace brenx {

namespace {

QString body_of(const QString& tunnel, NoticeKind kind, const QString& why)
{
    switch (kind) {
    case NoticeKind::server_silent:
        return texts::server_silent_notice(tunnel);
    case NoticeKind::server_answers:
        return texts::server_answers_notice(tunnel);
    case NoticeKind::tunnel_stopped:
        return texts::tunnel_stopped_notice(tunnel, why);
    case NoticeKind::no_authentication_agent:
        return texts::no_authentication_agent_notice(tunnel);
    }
    return {};
}

// A diagnostic line, so untranslated but for the notice's own words.
QString notice_not_shown(const QString& body, const QString& reason)
{
    return "Notice not shown (" + reason + "): " + body;
}

bool to_desktop(const QString& title, const QString& body)
{
    // The callback holds its own copy of the body, so it stays usable after this function has
    // returned.
    return send_desktop_notice(title, body, [body](const QString& reason) {
        diagnostic(notice_not_shown(body, reason));
    });
}

} // namespace

Notifier::Notifier(std::function<qint64()> clock) : desktop(to_desktop), limit_(std::move(clock)) {}

void Notifier::notify(const QString& tunnel, NoticeKind kind, const QString& why)
{
    // The setting is tested first because admit() counts what it lets through: a notice suppressed
    // by the setting must not use up the tunnel's minute.
    if (!load_settings().notifications || !limit_.admit(tunnel, kind)) {
        return;
    }
    deliver(body_of(tunnel, kind, why));
}

void Notifier::deliver(const QString& body)
{
    if (desktop && desktop(texts::notice_title(), body)) {
        return;
    }
    if (tray && tray(texts::notice_title(), body)) {
        return;
    }
    diagnostic(notice_not_shown(body, "no notification service and no tray"));
}

} // namespace brenx
