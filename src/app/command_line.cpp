/*
 * Turns the argument list into a CommandLine: files to open, or an exit with text and status.
 * ParseCommandLine scans left to right and stops at the first help, version or unknown option.
 * AsksOnlyForText scans more lightly, before any window system is needed.
 */
#include "app/command_line.h"

namespace {

const QString kUsage = QStringLiteral(
    "Usage: zerifex [OPTION]... [FILE]...\n"
    "Solves n equations in n unknowns by Newton's method in arbitrary precision.\n"
    "Each FILE opens as an equations document in a main window of its own.\n"
    "\n"
    "  --help       print this text and exit\n"
    "  --version    print the version and exit\n");

const QString kVersion = QStringLiteral("Zerifex 1.0\n"); // the about box's text

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    // Cleared by "--", after which "--help" or "-x" is just a file name.
    bool options = true;
    for (const QString& argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && argument == QLatin1String("--help")) {
            line.exit = true;
            line.output = kUsage;
            return line;
        } else if (options && argument == QLatin1String("--version")) {
            line.exit = true;
            line.output = kVersion;
            return line;
        } else if (options && argument.startsWith(u'-') && argument.size() > 1) {
            line.exit = true;
            line.status = 2;
            line.error = QStringLiteral("zerifex: unknown option '%1'\nTry 'zerifex --help' for more information.\n").arg(argument);
            return line;
        } else if (!argument.isEmpty()) {
            line.documents.append(argument);
        }
    }
    return line;
}

// It ignores unknown options, so "-x --help" gives true here while ParseCommandLine reports "-x"
// as unknown with status 2.
bool AsksOnlyForText(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("--help") || argument == QLatin1String("--version"))
            return true;
    }
    return false;
}
