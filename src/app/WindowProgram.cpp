#include "WindowProgram.h"

#include "mqtt/MqttService.h"
#include "ui/FrmMain.h"

namespace blinkora {

WindowProgram::WindowProgram(const QStringList& arguments) : window_(std::make_unique<TMainForm>(program.commands()))
{
    TMainForm* w = window_.get();
    w->OnEnd = [this](const std::function<void()>& beforeSave) { return program.End(beforeSave); };
    const QString file = arguments.value(1);
    w->FormCreate([this, &file](const Engine::StartSteps& steps) { program.Start(file, steps); });
    w->CreateDialogs();
    w->settingsPage->SetWebServer(&program.web());
    w->settingsPage->SetMqttService(&program.mqtt());
}

// The window goes first: it holds the command layer of the parts that follow it.
WindowProgram::~WindowProgram() { window_.reset(); }

}  // namespace blinkora
