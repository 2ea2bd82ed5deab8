#include "ModePages.h"

#include <map>

namespace blinkora {
namespace {

// Filled while the program's constants are made, before main; read only after.
std::map<Mode, ModePageMaker>& makers()
{
    static std::map<Mode, ModePageMaker> all;
    return all;
}

}  // namespace

bool RegisterModePage(Mode mode, ModePageMaker make)
{
    makers()[mode] = make;
    return true;
}

ModePage* MakeModePage(Mode mode, QWidget* sheet, CommandLayer& commands)
{
    const auto it = makers().find(mode);
    return it == makers().end() ? nullptr : it->second(sheet, commands);
}

}  // namespace blinkora
