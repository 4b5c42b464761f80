// An editor's single-instance guard alone, in a process of its own, for
// tst_singleinstance to crash: it takes the guard in the folder given,
// prints "running" and then "shown" for each later start that asks it to
// come to the front.
#include "singleinstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    SingleInstance instance(app.arguments().at(1));
    if (!instance.tryToRun())
        return 1;
    QObject::connect(&instance, &SingleInstance::showRequested, [] {
        std::puts("shown");
        std::fflush(stdout);
    });
    std::puts("running");
    std::fflush(stdout);
    return app.exec();
}
