// portaldouble SCHEME: the settings portal of a desktop that prefers dark
// (1), light (2) or nothing (0), served on $DBUS_SESSION_BUS_ADDRESS until
// ended; for making screenshots of either look (scripts/screenshots.sh).
#include "support/portaldouble.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    bool number = false;
    const uint scheme = argc == 2 ? QByteArray(argv[1]).toUInt(&number) : 0;
    if (!number) {
        std::fprintf(stderr, "usage: portaldouble 0|1|2\n");
        return 2;
    }
    orvo::test::PortalDouble portal;
    portal.scheme = scheme;
    if (!portal.serve(QDBusConnection::sessionBus())) {
        std::fprintf(stderr, "portaldouble: the portal's name is taken or there is no bus\n");
        return 1;
    }
    return app.exec();
}
