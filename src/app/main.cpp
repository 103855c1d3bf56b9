// The program zerifex: sets up Qt and runs the application. Files named on the command line (as
// a desktop file's %f passes them) are the operating system's requests to open documents; each
// opens in a main window of its own.

#include "app/app.h"
#include "app/command_line.h"

#include <QApplication>

#include <cstdio>

namespace {

int finish(const CommandLine& line)
{
    std::fputs(line.output.toLocal8Bit().constData(), stdout);
    std::fputs(line.error.toLocal8Bit().constData(), stderr);
    return line.status;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    if (AsksOnlyForText(raw)) // answered without a window system
        return finish(ParseCommandLine(raw));

    QApplication qtApplication(argc, argv); // takes Qt's own options off the command line
    QApplication::setApplicationName(QStringLiteral("Zerifex"));
    const CommandLine line = ParseCommandLine(QApplication::arguments().mid(1));
    if (line.exit)
        return finish(line);
    return RunApplication(line.documents);
}
