#include "ModePages.h"

#include "ui/CpuRamPage.h"
#include "ui/CustomPage.h"
#include "ui/KeyboardPage.h"
#include "ui/MusicPage.h"

namespace blinkora {

ModePage* MakeModePage(Mode mode, QWidget* sheet, CommandLayer& commands)
{
    switch (mode) {
    case Mode::Custom:
        return new CustomPage(sheet, commands);
    case Mode::Keyboard:
        return new KeyboardPage(sheet, commands);
    case Mode::Music:
        return new MusicPage(sheet, commands);
    case Mode::CpuRam:
        return new CpuRamPage(sheet, commands);
    case Mode::None:
        break;
    }
    return nullptr;
}

}  // namespace blinkora
