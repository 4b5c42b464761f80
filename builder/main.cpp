#include "application.h"
#include "mform.h"
#include "startup.h"

#include "spool.h"

int main(int argc, char *argv[])
{
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<Spool> spool;
    Application::Program builder;
    builder.name = "Quivara Builder";
    builder.window = [&](const QStringList &arguments) -> std::unique_ptr<QWidget> {
        instance = std::make_unique<SingleInstance>();
        spool = std::make_unique<Spool>(&JournalAddress::inForce, Spool::defaultFolder());
        return startEditor(*instance, arguments, *spool);
    };
    // Attempts that could not reach the journal before go now, once the
    // window is up and without holding it.
    builder.started = [&spool] { spool->deliverInBackground(); };
    builder.finished = [&] {
        spool.reset();
        instance.reset();
    };
    return Application::run(argc, argv, builder);
}
