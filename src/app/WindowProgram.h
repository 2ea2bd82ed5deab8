#pragma once
// The program with its window: the parts built by Program, the main window on their command
// layer, the start sequence run with the window's steps, then the window's dialogs. The
// window's own start (blinkora-window) and the window's tests build it the same way.
#include <QStringList>
#include <memory>

#include "app/Program.h"

namespace blinkora {

class TMainForm;

class WindowProgram {
public:
    // arguments: the command line (the program, then an optional scheme file).
    explicit WindowProgram(const QStringList& arguments);
    ~WindowProgram();

    Program program;
    TMainForm* window() const { return window_.get(); }

private:
    std::unique_ptr<TMainForm> window_;
};

}  // namespace blinkora
