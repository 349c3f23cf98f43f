/*
 * Goes through a configuration line by line, remembering whether the current section is the
 * interface one, and stops at the first hook key found there.
 */
#include "brenx/platform/hook_scripts.h"

#include <QRegularExpression>
#include <QStringList>

namespace brenx {

QString find_hook_script(const QString& config_text)
{
    static const QStringList hooks{"PreUp", "PostUp", "PreDown", "PostDown"};
    bool in_interface = false;
    for (const QString& line : config_text.split(QRegularExpression("\r\n|\r|\n"))) {
        // The comment is cut off before the key is taken: "PostUp = a # b" gives "PostUp", while
        // "# PostUp = a" gives an empty key that matches nothing.
        const QString stripped = line.section('#', 0, 0);
        const QString key = stripped.section('=', 0, 0).trimmed();
        if (key.startsWith('[')) {
            in_interface = key.compare("[Interface]", Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!in_interface) {
            continue;
        }
        for (const QString& hook : hooks) {
            if (key.compare(hook, Qt::CaseInsensitive) == 0) {
                // Returns the list's spelling, so "postup" in the text comes back as "PostUp".
                return hook;
            }
        }
    }
    return {};
}

} // namespace brenx
