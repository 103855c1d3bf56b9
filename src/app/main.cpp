// The program zerifex: sets up Qt and runs the application. Files named on the command line (as
// a desktop file's %f passes them) are the operating system's requests to open documents.

#include "app/app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qtApplication(argc, argv); // takes Qt's own options off the command line
    QApplication::setApplicationName(QStringLiteral("Zerifex"));
    QStringList documents = QApplication::arguments().mid(1);
    documents.removeAll(QString());
    return RunApplication(documents);
}
