#pragma once

// The program's colours, one name each, for its style sheets and its painting.

#include <QString>

namespace brenx::palette {

inline const QString WINDOW = QStringLiteral("#232526");      // the window's and the download window's ground
inline const QString LIST = QStringLiteral("#333333");        // behind the list, and the separator's ground
inline const QString ROW = QStringLiteral("#323232");         // a row, a text field
inline const QString ALERT = QStringLiteral("#E93C42");       // a switch that is off, Exit, the separator, a silent server
inline const QString ACTIVE = QStringLiteral("#0C88DA");      // a switch that is on
inline const QString STARTING = QStringLiteral("#D8A31A");    // a switch whose tunnel is coming up
inline const QString KNOB = QStringLiteral("#DDD");           // a switch's knob
inline const QString CONFIRM = QStringLiteral("#008853");     // New VPN and the download button
inline const QString MUTED_TEXT = QStringLiteral("#9A9A9A");  // the running row's status line
inline const QString SCROLL_TRACK = QStringLiteral("#2b2b2b");
inline const QString SCROLL_HANDLE = QStringLiteral("#555");
inline const QString TITLE_BUTTON = QStringLiteral("#444");
inline const QString TITLE_BUTTON_HOVER = QStringLiteral("#757575");
// The keyboard focus ring, 2 px: at least 3:1 against the window's and the rows' grounds and the switch's
// red and blue.
inline const QString FOCUS_RING = QStringLiteral("#FFFFFF");
inline constexpr int FOCUS_RING_WIDTH = 2;

} // namespace brenx::palette
