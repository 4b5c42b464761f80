#include "application.h"
#include "mainform.h"

#include "spool.h"

int main(int argc, char *argv[])
{
    std::unique_ptr<Spool> spool;
    Application::Program quivara;
    quivara.name = "Quivara";
    quivara.window = [&spool](const QStringList &arguments) -> std::unique_ptr<QWidget> {
        spool = std::make_unique<Spool>(&JournalAddress::inForce, Spool::defaultFolder(),
                                        TMForm::JournalWait);
        return std::make_unique<TMForm>(*spool, arguments.value(1));
    };
    // Attempts that could not reach the journal before go now, once the
    // window is up and without holding it.
    quivara.started = [&spool] { spool->deliverInBackground(); };
    quivara.finished = [&spool] { spool.reset(); };
    return Application::run(argc, argv, quivara);
}
