// velkaro-bench: measurements that print numbers, one subcommand each.
#include <QCoreApplication>
#include <QTextStream>

#include <cstring>

#include "benchcommands.h"

namespace {

struct Command
{
    const char *name;
    const char *usage;
    const char *summary;
    int (*run)(const QStringList &args);
};

const Command commands[] = {
    { "parse", "DIR [ROUNDS]",
      "parses every .rec of DIR, against a bare loop that opens each file, reads 4 KiB\n"
      "      and closes it; both with buffered and with unbuffered files",
      parseBench },
};

int usage()
{
    QTextStream err(stderr);
    err << "usage: velkaro-bench COMMAND ARGS...\n";
    for (const Command &c : commands)
        err << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const Command &c : commands) {
        if (name == QLatin1String(c.name))
            return c.run(args);
    }
    return usage();
}
