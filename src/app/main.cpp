#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QString>

#include "app/mainwindow.h"
#include "replay/version.h"

int main(int argc, char *argv[])
{
    // The settings store and the undo journal are filed under these names
    // (not the display name).
    Velkaro::setApplicationNames();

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
