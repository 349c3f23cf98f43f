/*
 * Runs the root helper as a child process, either once per request, blocking until it exits, or as
 * a long-lived status reader driven by the event loop. A one-off call first looks for missing
 * pieces, then feeds the input, waits, and turns the exit status and standard error into a
 * CommandResult. The status watch is built from the same command prefix but skips that look, so a
 * helper that cannot start shows there only as ended().
 */
#include "brenx/platform/tunnel_helper_linux.h"

#include "brenx/product.h"
#include "tunnel/helper_protocol.h"
#include "tunnel/name.h"
#include "tunnel/values.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <iterator>

#include <unistd.h>

namespace brenx {

namespace {

namespace status = tunnel::helper_exit;

// An absolute path, so PATH has no say in what is run; it is also compared with a command's first
// word to tell whether polkit is involved at all.
const QString PKEXEC = "/usr/bin/pkexec";
// pkexec's own words, which it does not translate, when the session has no agent to ask for a password,
// and when polkit itself cannot be reached (no polkit daemon, or no system bus to reach it on).
const QByteArray NO_AGENT_ERROR = "No authentication agent found";
const QByteArray NO_POLKIT_ERRORS[] = {"Error getting authority", "Error checking for authorization"};

// What is missing for the helper to be reached at all, with what to do about it; empty when nothing is.
QString missing_piece(const QStringList& command)
{
    // The pieces are looked at in turn and only the first one missing is told, so a user may meet
    // the next one after installing it.
    const QString helper = QString::fromUtf8(product::HELPER_PATH);
    if (command.first() == PKEXEC && !QFileInfo(PKEXEC).isExecutable()) {
        return QCoreApplication::translate("platform", "pkexec is not installed: install the package pkexec (polkit)");
    }
    // Searched for in the whole command, since the helper follows pkexec for a user and stands
    // first for root; a command that does not name the installed path skips this check.
    if (command.contains(helper) && !QFileInfo(helper).isExecutable()) {
        return QCoreApplication::translate("platform", "the tunnel helper %1 is not installed: install %2 (scripts/run.sh does)")
            .arg(helper, QString::fromUtf8(product::NAME));
    }
    const QString policy = QString::fromUtf8(product::POLKIT_POLICY_PATH);
    if (command.first() == PKEXEC && !QFileInfo::exists(policy)) {
        return QCoreApplication::translate("platform", "the polkit policy %1 is not installed: install %2 (scripts/run.sh does)")
            .arg(policy, QString::fromUtf8(product::NAME));
    }
    return {};
}

// One line: the helper and pkexec write a reason a line, but nothing is sure of a program's output.
QString one_line(const QByteArray& output)
{
    // simplified() turns line breaks and runs of white space into single spaces, so "a\n  b"
    // becomes "a b".
    return QString::fromStdString(tunnel::without_keys(QString::fromUtf8(output).simplified().toStdString()));
}

// The words count only together with pkexec's own exit status; an error that merely contains them
// under another status is described like any other.
bool is_agent_missing(int code, const QByteArray& errors)
{
    return code == status::pkexec_not_authorised && errors.contains(NO_AGENT_ERROR);
}

bool is_polkit_missing(int code, const QByteArray& errors)
{
    return code == status::pkexec_not_authorised
           && std::any_of(std::begin(NO_POLKIT_ERRORS), std::end(NO_POLKIT_ERRORS),
                          [&errors](const QByteArray& error) { return errors.contains(error); });
}

// The two cases told apart by their text come first because they share their exit status with the
// broader "not authorised" case of the switch, which would otherwise hide them.
QString describe_exit(int code, const QByteArray& errors)
{
    if (is_agent_missing(code, errors)) {
        return QCoreApplication::translate("platform", "no polkit authentication agent runs in this session to ask for the password");
    }
    if (is_polkit_missing(code, errors)) {
        return QCoreApplication::translate("platform", "polkit does not answer: its service (the package polkitd) is not installed or "
                                                       "not running");
    }
    switch (code) {
    case status::pkexec_dismissed:
        return QCoreApplication::translate("platform", "the authorisation dialog was closed without a password");
    case status::pkexec_not_authorised:
        return QCoreApplication::translate("platform", "not authorised to start or stop tunnels (wrong password, or no polkit "
                                                       "authentication agent runs in this session)");
    default:
        break;
    }
    const QString reason = one_line(errors);
    return reason.isEmpty() ? QCoreApplication::translate("platform", "the tunnel helper ended with exit status %1").arg(code) : reason;
}

// The name the helper gives when this user's one tunnel runs; empty when it is no tunnel's name.
QString running_tunnel_name(const QByteArray& output)
{
    // Trimmed before the check because the name may come with a line end: "wg0\n" is taken as
    // "wg0".
    const QString name = QString::fromUtf8(output).trimmed();
    return tunnel::is_valid_name(name.toStdString()) ? name : QString();
}

// The helper's `watch`: one line of numbers every two seconds until its standard input closes.
class HelperStatusWatch final : public StatusWatch {
public:
    explicit HelperStatusWatch(const QStringList& command)
    {
        connect(&process_, &QProcess::readyReadStandardOutput, this, &HelperStatusWatch::read_samples);
        connect(&process_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, &StatusWatch::ended);
        // Only a failed start is handled here, as finished() does not follow it. A crash raises
        // both signals, and answering each would emit ended() twice.
        connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                Q_EMIT ended();
            }
        });
        process_.start(command.first(), command.mid(1));
    }

    // Closing its standard input ends the helper within a moment; one that does not is ended.
    ~HelperStatusWatch() override
    {
        // Cut off first: the waits below can still deliver output or the process's end, which
        // would reach a watch already being destroyed. They may hold the calling thread for up to
        // three seconds each.
        process_.disconnect(this);
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    HelperStatusWatch(const HelperStatusWatch&) = delete;
    HelperStatusWatch& operator=(const HelperStatusWatch&) = delete;

private:
    void read_samples()
    {
        // A line that has arrived only in part stays buffered until its rest comes. One that does
        // not parse is passed over without a signal, and the watch goes on.
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            if (const auto status = tunnel::parse_status_line(line.toStdString())) {
                Q_EMIT sampled(*status);
            }
        }
    }

    QProcess process_;
};

} // namespace

TunnelHelper TunnelHelper::installed()
{
    const QString helper = QString::fromUtf8(product::HELPER_PATH);
    return TunnelHelper(::geteuid() == 0 ? QStringList{helper} : QStringList{PKEXEC, helper});
}

// Blocks the calling thread without a limit, as a wait of -1 has none, so the time the user spends
// at a password dialog is included.
CommandResult TunnelHelper::call(const QStringList& arguments, const QByteArray& input) const
{
    if (const QString missing = missing_piece(command_); !missing.isEmpty()) {
        return CommandResult::failure(missing);
    }
    QProcess process;
    // With a prefix of pkexec and the helper, pkexec is the program and the helper's path goes
    // before the caller's arguments; for root the helper is the program and mid(1) is empty.
    process.start(command_.first(), command_.mid(1) + arguments);
    if (!process.waitForStarted(-1)) {
        return CommandResult::failure(command_.first() + ": " + process.errorString());
    }
    process.write(input);
    // Closes once the bytes written above are out, and gives the helper an end of input even when
    // `input` is empty.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // Checked before the exit code, which means something only after a normal exit.
    if (process.exitStatus() != QProcess::NormalExit) {
        return CommandResult::failure(command_.first() + ": " + process.errorString());
    }
    if (process.exitCode() != status::ok) {
        const QByteArray errors = process.readAllStandardError();
        CommandResult failed = CommandResult::failure(describe_exit(process.exitCode(), errors));
        if (is_agent_missing(process.exitCode(), errors)) {
            failed.kind = CommandResult::Failure::no_authentication_agent;
        } else if (process.exitCode() == status::already_running) {
            // The other tunnel's name travels in the output of a failed result. The kind is set
            // only when that name passed the check, so another_tunnel_runs comes from here with a
            // usable name or not at all.
            failed.output = running_tunnel_name(process.readAllStandardOutput());
            if (!failed.output.isEmpty()) {
                failed.kind = CommandResult::Failure::another_tunnel_runs;
            }
        }
        return failed;
    }
    return CommandResult::success(QString::fromUtf8(process.readAllStandardOutput()));
}

// The watch owns its process and keeps no reference to this TunnelHelper, so it may outlive it.
std::unique_ptr<StatusWatch> TunnelHelper::watch(const QString& tunnel_name) const
{
    return std::make_unique<HelperStatusWatch>(command_ + QStringList{tunnel::helper_command::watch, tunnel_name});
}

} // namespace brenx
