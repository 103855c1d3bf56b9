// zerifex-cases: runs equation systems through the main window as a user would.
//
//   zerifex-cases [--digits N] FILE.tsv
//
// FILE.tsv has a header line naming its columns; `name`, `n`, `x0` (comma-separated estimates),
// `digits` and `script` (with the two characters \n for a line end) are read, any others are
// ignored. For each case a fresh main window opens offscreen; the runner types the number of
// equations, the script, the estimates (one a line) and the digits (or N) into both precision
// fields, then presses Compile, Calculate f() and Iterate. It prints one tab-separated line per
// case:
//
//   name, Compile messages, Calculate f() messages, f() after Calculate f(), Iterate messages,
//   x() after Iterate, f() after Iterate, the time field
//
// with the lines of a text joined by "," and several messages by " | ". Message boxes are
// answered through the modal seam, so nothing waits for a user. Exit status 0 when every case
// ran, 1 for a usage or file error.

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "framework/modalrecorder.h"
#include "app/window1.h"

namespace {

std::vector<std::string> splitFields(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

// The two characters backslash, n become the equations area's line end, a carriage return.
QString scriptText(const std::string& escaped)
{
    std::string out;
    for (size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && i + 1 < escaped.size() && escaped[i + 1] == 'n') {
            out += '\r';
            ++i;
        } else {
            out += escaped[i];
        }
    }
    return QString::fromStdString(out);
}

// The lines of a displayed text, joined by ",": CR, LF and CR LF end a line; a line end after
// the last line adds nothing.
QString joinedLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n').join(u',');
}

struct Case {
    std::string name;
    std::string n;
    std::string x0;
    std::string digits;
    std::string script;
};

bool readCases(const char* path, std::vector<Case>& cases)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "zerifex-cases: cannot open " << path << '\n';
        return false;
    }
    std::string line;
    if (!std::getline(in, line)) {
        std::cerr << "zerifex-cases: " << path << " has no header line\n";
        return false;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::map<std::string, size_t> column;
    const std::vector<std::string> header = splitFields(line, '\t');
    for (size_t i = 0; i < header.size(); ++i)
        column[header[i]] = i;
    for (const char* needed : {"name", "n", "x0", "digits", "script"}) {
        if (!column.count(needed)) {
            std::cerr << "zerifex-cases: " << path << " has no column " << needed << '\n';
            return false;
        }
    }
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::string> fields = splitFields(line, '\t');
        auto field = [&](const char* name) {
            const size_t at = column[name];
            return at < fields.size() ? fields[at] : std::string();
        };
        cases.push_back({field("name"), field("n"), field("x0"), field("digits"), field("script")});
    }
    return true;
}

// Presses 'button' and returns the messages it showed, joined by " | ".
QString pressAndCollect(PushButton* button, const ModalRecorder& modals)
{
    const qsizetype before = modals.messages().size();
    button->Push();
    return modals.messages().mid(before).join(QStringLiteral(" | "));
}

QString runCase(const Case& c, const std::string& digitsOverride)
{
    ModalRecorder modals;
    Window1* w = Window::Make<Window1>();
    w->TextFieldNumEqs()->SetText(QString::fromStdString(c.n));
    w->TextAreaScript()->SetText(scriptText(c.script));
    QString estimates = QString::fromStdString(c.x0);
    estimates.replace(u',', u'\r');
    w->TextAreax()->SetText(estimates);
    const QString digits = QString::fromStdString(digitsOverride.empty() ? c.digits : digitsOverride);
    w->TextFieldIntSF()->SetText(digits);
    w->TextFieldExtSF()->SetText(digits);

    QStringList out{QString::fromStdString(c.name)};
    out << pressAndCollect(w->PushButton2(), modals);
    out << pressAndCollect(w->PushButton1(), modals);
    out << joinedLines(w->TextAreaf()->Text());
    out << pressAndCollect(w->PushButton3(), modals);
    out << joinedLines(w->TextAreax()->Text());
    out << joinedLines(w->TextAreaf()->Text());
    out << w->TextFieldTime()->Text();

    w->isChanged = false;  // the runner saves nothing
    w->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out.join(u'\t');
}

int usage()
{
    std::cerr << "usage: zerifex-cases [--digits N] FILE.tsv\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string digitsOverride;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--digits" && i + 1 < argc)
            digitsOverride = argv[++i];
        else if (!path && !arg.empty() && arg[0] != '-')
            path = argv[i];
        else
            return usage();
    }
    if (!path)
        return usage();
    std::vector<Case> cases;
    if (!readCases(path, cases))
        return 1;

    QApplication app(argc, argv);
    for (const Case& c : cases) {
        const QByteArray line = runCase(c, digitsOverride).toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return 0;
}
