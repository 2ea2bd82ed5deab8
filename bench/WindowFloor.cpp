// The floor under the cost of a state with a window: the bare loop of bench_floor (a timer
// at 100 Hz writing the packets of one state with one call) in a bare Qt Widgets window of
// the main window's size, whose strip of the main window's size and place is repainted once
// a frame with LEDS LEDs of the newest state, and nothing else. Runs until SIGTERM.
//   bench_window_floor LEDS PACKETS BYTES [PORT]
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "FloorPackets.h"

namespace {
class Strip : public QWidget {
public:
    Strip(QWidget* parent, int leds) : QWidget(parent), state(std::size_t(leds), '0') {}
    std::string state;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const int n = int(state.size());
        const double pitch = std::min(20.0, double(width() - 15) / std::max(1, n));
        const double size = std::max(1.0, pitch * 0.75);
        for (int k = 0; k < n; ++k)
            p.fillRect(QRectF(8 + k * pitch, (height() - size) / 2, size, size), state[std::size_t(k)] == '1' ? Qt::red : Qt::darkRed);
    }
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int leds = argc > 1 ? std::atoi(argv[1]) : 8;
    const int packets = argc > 2 ? std::atoi(argv[2]) : 1;
    const int bytes = argc > 3 ? std::atoi(argv[3]) : 134;
    const int port = argc > 4 ? std::atoi(argv[4]) : 5568;
    std::signal(SIGTERM, [](int) { QApplication::quit(); });
    FloorPackets packetsOfAState(packets, bytes, port);
    QWidget window;
    window.setWindowTitle("window floor");
    window.resize(654, 425);
    Strip strip(&window, leds);
    strip.setGeometry(160, 380, 415, 32);
    window.show();
    bool odd = false;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        odd = !odd;
        for (std::size_t k = 0; k < strip.state.size(); ++k) strip.state[k] = (k % 2 == 0) == odd ? '1' : '0';
        packetsOfAState.Send();
    });
    tick.start(10);
    QTimer frame;
    QObject::connect(&frame, &QTimer::timeout, [&] { strip.update(); });
    frame.start(16);
    return app.exec();
}
