#pragma once

// The start-up sweep: the program's switches all start off, so every running tunnel named after a
// configuration file of the data folder is stopped; tunnels of other origin are left alone. What it finds
// and does goes to the diagnostics.

#include "brenx/core/data_folder.h"

#include <QString>

namespace brenx {

class TunnelClient;

// The tunnel names of the data folder's configuration files; an empty list when there is no folder.
ConfigListing own_tunnel_names();

// Of the running tunnels, those of the configurations in `own` that the sweep stops. Never throws: a
// failure to find out is written to the diagnostics and leaves nothing to stop.
QStringList own_tunnels_to_stop(TunnelClient& client, const ConfigListing& own);

} // namespace brenx
