// The floor under the cost of a state: a Qt event loop whose timer wakes 100 times a
// second and writes the packets of one state with one call (as the network plug-in does),
// and nothing else. Runs until SIGTERM.
//   bench_floor PACKETS BYTES [PORT]     PACKETS datagrams of BYTES bytes to 127.0.0.1:PORT
#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdlib>

#include "FloorPackets.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int packets = argc > 1 ? std::atoi(argv[1]) : 1;
    const int bytes = argc > 2 ? std::atoi(argv[2]) : 134;
    const int port = argc > 3 ? std::atoi(argv[3]) : 5568;
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    FloorPackets packetsOfAState(packets, bytes, port);
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] { packetsOfAState.Send(); });
    tick.start(10);
    return app.exec();
}
