#pragma once

// The texts a user sees that the program adds to the fixed ones, in one place so that they read as one
// language with the text they extend: Czech after a Czech headline, English after an English one.

#include <QString>

namespace brenx::texts {

// Box titles: Czech messages go under "Chyba", English ones under "Error".
inline const QString CHYBA_TITLE = QStringLiteral("Chyba");
inline const QString ERROR_TITLE = QStringLiteral("Error");

// The headline of a failed client command, followed by the client's description (which says whether a
// start or a stop failed).
inline const QString CLIENT_FAILURE = QString::fromUtf8("Nelze spustit VPN: ");

} // namespace brenx::texts
