#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QString>

#include "app/mainwindow.h"

int main(int argc, char *argv[])
{
    // The settings store is filed under these names (not the display name).
    QCoreApplication::setOrganizationName(QStringLiteral("Ostmarch"));
    QCoreApplication::setOrganizationDomain(QStringLiteral(VELKARO_ORG_DOMAIN));
    QCoreApplication::setApplicationName(QStringLiteral("Dramwell"));

    QApplication app(argc, argv);

    // The built-in pictures, icons and translation register themselves
    // before main(); registering again makes sure they are there before the
    // window is built, and changes nothing otherwise.
    Q_INIT_RESOURCE(velkaro);

#ifndef Q_OS_WIN
    // Windows takes the window icon from the executable's IDI_ICON1.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/appicon/velkaro.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("velkaro"));
#endif

    // Declared after the application object, so destroyed before it.
    MainWindow window;
    window.show();
    window.init();
    return app.exec();
}
