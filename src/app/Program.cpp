#include "Program.h"

#include "bus/BusService.h"
#include "mqtt/MqttService.h"
#include "platform/AppPaths.h"
#include "web/WebServer.h"

namespace blinkora {

Program::Program()
    : engine_(std::make_unique<Engine>()), bus_(std::make_unique<BusService>(engine_->Commands)),
      web_(std::make_unique<WebServer>(engine_->Commands)), mqtt_(std::make_unique<MqttService>(engine_->Commands))
{
    bus_->PageAddressOf = [this] { return web_->Listening() ? web_->PageAddress() : QString(); };
    bus_->MqttStatusOf = [this] { return mqtt_->Status(); };
    // Home Assistant's link to the page carries no key: whoever opens it types the key.
    mqtt_->PageAddressOf = [this] { return web_->Listening() ? web_->PageAddress(false) : QString(); };
}

Program::~Program() = default;

void Program::Start(const QString& file, const Engine::StartSteps& steps) { engine_->StartUp(file, steps); }

void Program::Open()
{
    bus_->Register();
    web_->Apply();
    mqtt_->Apply();
}

Engine::Ending Program::End(const std::function<void()>& beforeSave)
{
    Engine::Ending end = engine_->Shutdown(SettingsFile(), beforeSave);
    // Home Assistant sees the light as the end left it, then the program gone (a broker
    // that does not take it in time hears it from the last will).
    mqtt_->Close(Engine::kEndMqttMs);
    return end;
}

}  // namespace blinkora
