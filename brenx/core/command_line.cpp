#include "brenx/core/command_line.h"

#include "brenx/platform/login_start.h"
#include "brenx/product.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace brenx {

void answer_version_or_help(int argc, char** argv)
{
    if (argc < 2) {
        return; // nothing to answer: no application object is made and dropped at every start
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("brenx");
    QCoreApplication::setApplicationVersion(QString::fromUtf8(product::VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription("Turns the WireGuard tunnels of the VPN service on and off.");
    // Qt's own options are single-dash words (-platform offscreen): read as one unknown option each
    // rather than as a run of letters that could spell -v or -h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not Qt's help option: that one also lists --help-all, which needs Qt's full processing.
    const QCommandLineOption help({"h", "help"}, "Displays this help.");
    parser.addOption(help);
    // Taken by main before this parsing; listed here for the help text alone.
    parser.addOption(QCommandLineOption(QString(MINIMIZED_ARGUMENT).mid(2),
                                        "Starts in the system tray, once one appears, instead of showing the window (as at login)."));
    const QCommandLineOption version = parser.addVersionOption();
    parser.parse(QCoreApplication::arguments()); // unknown options are Qt's, not errors
    if (parser.isSet(version)) {
        parser.showVersion();
    }
    if (parser.isSet(help)) {
        parser.showHelp();
    }
}

bool take_argument(int& argc, char** argv, const char* argument)
{
    char** const end = argv + argc;
    char** const kept_end = std::remove_if(argv + 1, end, [argument](const char* arg) { return std::strcmp(arg, argument) == 0; });
    const bool found = kept_end != end;
    argc = static_cast<int>(kept_end - argv);
    argv[argc] = nullptr;
    return found;
}

} // namespace brenx
