#pragma once

namespace brenx {

// What a notice outside the window tells of a tunnel.
enum class NoticeKind {
    server_silent,           // the server has stopped answering
    server_answers,          // it answers again
    tunnel_stopped,          // the tunnel stopped without the program stopping it
    no_authentication_agent, // no polkit agent runs yet to ask for the password, so it could not start
};

} // namespace brenx
