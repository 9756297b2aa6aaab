#include <QApplication>
#include <QCoreApplication>
#include <QString>

#include "app/mainwindow.h"

int main(int argc, char *argv[])
{
    // The settings store is filed under these names (not the display name).
    QCoreApplication::setOrganizationName(QStringLiteral("Ostmarch"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(VELKARO_ORG_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("Dramwell"));

    QApplication app(argc, argv);

    // Resource registration: the built-in pictures, icons and translation
    // must be reachable under ":/" before the window is built.

    // Declared after the application object, so destroyed before it.
    MainWindow window;
    window.show();
    window.init();
    return app.exec();
}
