// The reference of the window's start: a bare Qt Widgets window of a given size, with
// nothing in it, shown as soon as the application is made. Runs until closed or SIGTERM.
//   bench_bare_window WIDTH HEIGHT
#include <QApplication>
#include <QWidget>

#include <csignal>
#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    QWidget window;
    window.setWindowTitle("bare window");
    window.resize(argc > 2 ? std::atoi(argv[1]) : 640, argc > 2 ? std::atoi(argv[2]) : 480);
    window.show();
    return app.exec();
}
