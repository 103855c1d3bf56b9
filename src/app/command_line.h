#pragma once
// The program's command line: files to open, and the options a desktop user expects. Qt's own
// options are taken off before the files are read (QApplication does it).

#include <QString>
#include <QStringList>

struct CommandLine {
    QStringList documents;  // files to open, in order
    bool exit = false;      // the program ends at once, with 'status', after printing 'output'
    int status = 0;
    QString output;         // for standard output
    QString error;          // for standard error
};

// Reads 'arguments' (without the program's name). "--help" and "--version" print and end the
// program with status 0; any other argument starting with "-" is an unknown option (status 2),
// unless it comes after "--", which ends the options.
CommandLine ParseCommandLine(const QStringList& arguments);

// Whether 'arguments' ask only for text (help or version), so no window system is needed.
bool AsksOnlyForText(const QStringList& arguments);
