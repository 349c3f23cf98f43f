#pragma once

// Starting a client program directly with an argument list (never through a shell), without a console
// window, and waiting for its end: the Windows client's programs (on Linux every call goes through the
// tunnel helper), built for Windows only.

#include "brenx/platform/tunnel_client.h"

#include <QStringList>

#include <string>

namespace brenx {

// Succeeds when the program started and ended with exit status 0; the result's output is its standard
// output. A failure's description names the program, its arguments and the exit status with the
// program's error output, or why it could not start.
CommandResult run_program(const QString& program, const QStringList& arguments);

// The program and its arguments as one line for a description.
QString command_text(const QString& program, const QStringList& arguments);

// The failure of a program that ended with a non-zero exit status.
CommandResult exit_failure(const QString& program, const QStringList& arguments, long exit_code,
                           const QString& error_output);

// A client program's output as text: UTF-8, as the WireGuard client writes it, with the date and time its
// logger puts before a line ("2024/01/31 12:00:00 ") removed from each line.
QString client_output_text(const std::string& bytes);

} // namespace brenx
