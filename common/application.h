#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class QApplication;
class QTranslator;
class QWidget;

// What both programs do before their first window, and their whole run.
namespace Application {

// What one program brings to run().
struct Program
{
    const char *name = ""; // as the message without a display names it
    // Makes the main window, unshown, from the command line (the program,
    // then the arguments); nothing ends the program at once with 0.
    std::function<std::unique_ptr<QWidget>(const QStringList &arguments)> window;
    // Called once the window is up, from the event loop, so that it never
    // holds the window; may be empty.
    std::function<void()> started;
    // Called after the window has gone (or when none was made), before the
    // application goes; may be empty.
    std::function<void()> finished;
};

// Runs a program: checks the display, ignores SIGXFSZ, reads the command
// line, makes the application with Qt's Russian translation, makes and
// shows the window and runs the event loop. Returns the program's exit
// code: 1 without a display, 0 when no window was made.
int run(int argc, char *argv[], const Program &program);

// False, after one line on standard error naming program, when no display
// is set and no platform was chosen: Qt would otherwise abort.
bool checkDisplay(const char *program);

// The command line as the programs read it: the program, then every
// argument as a path. The first "--" ends the programs' own options (there
// are none yet) and is dropped. Qt is never shown the arguments, so a test
// named "-reverse" or "-style" opens like any other; Qt's environment
// variables still work.
QStringList arguments(int argc, char *argv[]);

// A save past a file size limit then fails with an error instead of ending
// the program with SIGXFSZ.
void ignoreFileSizeSignal();

// Loads Qt's own Russian translation into translator and installs it, so
// that file dialogs and standard buttons speak the interface's language.
void installQtTranslation(QTranslator &translator);

} // namespace Application
