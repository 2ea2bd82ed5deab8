// blinkora-headless: the program without its window, with Qt Core alone (what
// blinkora --headless runs), and the calls to a running instance.
#include <QCoreApplication>

#include "app/Headless.h"
#include "app/Options.h"
#include "platform/SignalQuit.h"

using namespace blinkora;

int main(int argc, char** argv)
{
    PrepareStandardStreams();
    Options options;
    if (const int rc = options.Parse(argc, argv); rc >= 0) return rc;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("blinkora");
    if (options.CallsInstance()) return options.CallInstance();
    if (HandedOver(options.file)) return 0;
    return RunHeadless(options.file);
}
