#pragma once
#include <QString>

namespace blinkora {

// Why the window cannot open here, in words for people; empty when it can: a Wayland or
// X display named in the environment (an X one that answers), or a platform Qt is told
// to use (QT_QPA_PLATFORM).
QString DisplayProblem();

}  // namespace blinkora
