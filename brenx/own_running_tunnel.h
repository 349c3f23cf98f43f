#pragma once

// Where the client runs one tunnel per user (Linux), a start is refused while another tunnel of this
// user runs that the window does not show as on: a leftover whose file has gone, or one started by
// another window. The user is asked whether to stop it.

#include "brenx/platform/tunnel_client.h"

class QWidget;

namespace brenx {

// Installs the tunnel of `config_path`; when the client names this user's running tunnel as the reason
// it cannot, asks (a question box on `parent`) whether to stop that one, and on Yes stops it and tries
// once more. The outcome is the last operation's.
CommandResult install_offering_to_stop_own(QWidget* parent, TunnelClient& client, const QString& config_path);

} // namespace brenx
