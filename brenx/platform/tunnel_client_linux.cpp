// The WireGuard tools of a Linux system: wg-quick starts and stops tunnels, wg lists them, and a
// tunnel's network interface carries its name.

#include "brenx/data_folder.h"
#include "brenx/platform/hook_scripts.h"
#include "brenx/platform/process.h"
#include "brenx/platform/tunnel_client.h"
#include "brenx/platform/tunnel_name.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace brenx {

namespace {

CommandResult invalid_name(const QString& name)
{
    return CommandResult::failure("\"" + name + "\" cannot name a network interface");
}

bool interface_exists(const QString& name)
{
    return QFileInfo::exists("/sys/class/net/" + name);
}

// A configuration as wg-quick is to read it: the bytes that were checked, copied into a folder only root
// can enter, under the file's own name (wg-quick names the interface after it). The data folder belongs
// to the user, so wg-quick, running as root, must not read a file there that could change after the check.
class CheckedCopy {
public:
    explicit CheckedCopy(const QString& config_path)
    {
        QFile source(config_path);
        if (!source.open(QIODevice::ReadOnly)) {
            error_ = config_path + ": " + source.errorString();
            return;
        }
        const QByteArray content = source.readAll();
        if (const QString hook = find_hook_script(QString::fromUtf8(content)); !hook.isEmpty()) {
            error_ = "the configuration runs commands (" + hook + "), which this program does not allow";
            return;
        }
        if (!folder_.isValid()) {
            error_ = "no private folder for the configuration: " + folder_.errorString();
            return;
        }
        path_ = folder_.filePath(QFileInfo(config_path).fileName());
        QFile copy(path_);
        if (!copy.open(QIODevice::WriteOnly) || !copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            || copy.write(content) != content.size() || !copy.flush()) {
            error_ = path_ + ": " + copy.errorString();
        }
    }

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    const QString& path() const { return path_; }

private:
    QTemporaryDir folder_; // created owner-only
    QString path_;
    QString error_;
};

// How a tunnel is stopped: wg-quick down with a checked copy of the tunnel's file undoes what wg-quick up
// set (routes, DNS). Without the file, or when the file now asks for commands to run, deleting the
// interface stops the tunnel.
struct StopCommand {
    QString program;
    QStringList arguments;
    std::unique_ptr<CheckedCopy> copy; // kept until the command has ended
};

StopCommand stop_command(const QString& tunnel_name)
{
    const QString config_path = TMP_DIR() + tunnel_name + ".conf";
    if (QFileInfo::exists(config_path)) {
        auto copy = std::make_unique<CheckedCopy>(config_path);
        if (copy->ok()) {
            const QString path = copy->path();
            return {"wg-quick", {"down", path}, std::move(copy)};
        }
    }
    return {"ip", {"link", "delete", "dev", tunnel_name}, nullptr};
}

class LinuxTunnelClient final : public TunnelClient {
public:
    CommandResult install(const QString& config_path) override
    {
        const QString tunnel_name = base_name(QFileInfo(config_path).fileName());
        if (!is_valid_tunnel_name(tunnel_name)) {
            return invalid_name(tunnel_name);
        }
        const CheckedCopy copy(config_path);
        if (!copy.ok()) {
            return CommandResult::failure(copy.error());
        }
        return run_program("wg-quick", {"up", copy.path()});
    }

    CommandResult uninstall(const QString& tunnel_name) override
    {
        if (!is_valid_tunnel_name(tunnel_name)) {
            return invalid_name(tunnel_name);
        }
        // A tunnel that is not there is stopped already.
        if (!interface_exists(tunnel_name)) {
            return CommandResult::success();
        }
        const StopCommand stop = stop_command(tunnel_name);
        return run_program(stop.program, stop.arguments);
    }

    CommandResult list_running() override { return run_program("wg", {"show", "interfaces"}); }

    bool service_exists(const QString& tunnel_name) override
    {
        return is_valid_tunnel_name(tunnel_name) && interface_exists(tunnel_name);
    }

    // The program already runs as root: the elevated uninstall is the plain one, waited for like it.
    CommandResult elevated_uninstall(const QString& tunnel_name) override { return uninstall(tunnel_name); }
};

} // namespace

std::unique_ptr<TunnelClient> make_tunnel_client()
{
    return std::make_unique<LinuxTunnelClient>();
}

} // namespace brenx
