#pragma once
// The owner of the program's parts, for the window and the run without it alike: it
// builds the engine, then the ways in on its command layer (the session bus, the web
// server, the MQTT broker), in that order, runs the start sequence, opens the ways in, and ends the run.
// Whoever sits on top (the window, the headless loop) reaches the engine only through the
// command layer it hands out.
#include <QString>
#include <functional>
#include <memory>

#include "engine/Engine.h"

namespace blinkora {

class BusService;
class MqttService;
class WebServer;

class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The one door into the engine, for every front and adapter.
    CommandLayer& commands() { return engine_->Commands; }
    BusService& bus() { return *bus_; }
    WebServer& web() { return *web_; }
    MqttService& mqtt() { return *mqtt_; }

    // The start sequence with a front's steps (see Engine::StartUp): throws at the step
    // that failed, the steps before it done.
    void Start(const QString& file, const Engine::StartSteps& steps = {});
    // On the bus and on the network: the name taken, the web server listening as its
    // settings say. A call that comes before waits for the name.
    void Open();
    // The end of the run (see Engine::Shutdown), with the program's settings file.
    Engine::Ending End(const std::function<void()>& beforeSave = {});

private:
    // The engine itself, for this owner's own steps. No front or adapter can name it: tests
    // that look inside reach it through EngineForTests, which only the tests define.
    Engine& engine() { return *engine_; }
    friend struct EngineForTests;
    // Declared in the order they are built; they go in the reverse one.
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<BusService> bus_;
    std::unique_ptr<WebServer> web_;
    std::unique_ptr<MqttService> mqtt_;
};

}  // namespace blinkora
