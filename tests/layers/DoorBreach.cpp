// What a front or an adapter holds of the engine, tried against the compiler: with BREACH
// undefined (or 0) only reading through the view, which must compile; with BREACH=n the n-th
// change made past the command layer, which must not.
#include "app/Program.h"
#include "engine/controls/Commands.h"
#include "engine/Engine.h"

#ifndef BREACH
#define BREACH 0
#endif

namespace blinkora {

int Reads(CommandLayer& commands)
{
    const Engine& engine = commands.View();
    int n = engine.Output.LedCount() + int(engine.Sequence.Rows().size()) + engine.Window.Page + int(engine.Sequence.Tmr->Interval());
#if BREACH == 1
    engine.Output.SendFormat("1");  // a state sent past the layer
#elif BREACH == 2
    engine.Sequence.loadRows({"1"});  // rows loaded past the layer
#elif BREACH == 3
    engine.Window.Play = 1;  // a setting written past the layer
#elif BREACH == 4
    engine.Modes.StopAll();  // a stop past the layer
#elif BREACH == 5
    engine.SetWeb(true, 1, true);  // the web server's settings past the layer
#elif BREACH == 6
    engine.Sequence.Tmr->setInterval(5);  // a mode's timer set through the view's pointer
#elif BREACH == 7
    engine.Music.AudioIn1->Start();  // the recording started through the view's pointer
#endif
    return n;
}

// What the owner hands out: the command layer, never the engine.
int ReadsFromTheOwner(Program& program)
{
    int n = Reads(program.commands());
#if BREACH == 8
    n += program.engine().Window.Page;  // the engine taken from its owner
#endif
    return n;
}

}  // namespace blinkora
