#include "Program.h"

#include "bus/BusService.h"
#include "platform/AppPaths.h"
#include "web/WebServer.h"

namespace blinkora {

Program::Program()
    : engine_(std::make_unique<Engine>()), bus_(std::make_unique<BusService>(engine_->Commands)),
      web_(std::make_unique<WebServer>(engine_->Commands))
{
    bus_->PageAddressOf = [this] { return web_->Listening() ? web_->PageAddress() : QString(); };
}

Program::~Program() = default;

void Program::Start(const QString& file, const Engine::StartSteps& steps) { engine_->StartUp(file, steps); }

void Program::Open()
{
    bus_->Register();
    web_->Apply();
}

Engine::Ending Program::End(const std::function<void()>& beforeSave) { return engine_->Shutdown(SettingsFile(), beforeSave); }

}  // namespace blinkora
