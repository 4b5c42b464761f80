/*
 * Holds the start that both programs share. run() checks for a display, turns off the file size
 * signal, keeps the command line apart from Qt and installs Qt's Russian translation. It then
 * shows the program's window and runs the event loop until it ends, with the program's started and
 * finished hooks called around it.
 */
#include "application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <csignal>
#include <cstdio>

bool Application::checkDisplay(const char *program)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return true;
    }
    std::fprintf(stderr, "%s needs a graphical display: DISPLAY is not set.\n", program);
    return false;
}

void Application::installQtTranslation(QTranslator &translator)
{
    if (translator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
}

QStringList Application::arguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    // Only a "--" after the program's name is dropped: indexOf gives -1 when there is none, and 0
    // would be the program itself.
    if (end > 0)
        arguments.removeAt(end);
    return arguments;
}

void Application::ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

int Application::run(int argc, char *argv[], const Program &program)
{
    if (!checkDisplay(program.name))
        return 1;
    ignoreFileSizeSignal();
    const QStringList commandLine = arguments(argc, argv);
    // Qt sees the program's name alone, so that no test name is taken for
    // one of its options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QTranslator qtTranslation;
    installQtTranslation(qtTranslation);

    std::unique_ptr<QWidget> window = program.window(commandLine);
    int code = 0;
    if (window) {
        window->show();
        if (program.started)
            QTimer::singleShot(0, program.started);
        code = QApplication::exec();
        // The window goes while the QApplication still exists, before app is destroyed at the end
        // of the function.
        window.reset();
    }
    if (program.finished)
        program.finished();
    return code;
}
