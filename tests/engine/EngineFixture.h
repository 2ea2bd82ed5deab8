#pragma once
// The engine alone, with Qt Core and the recording plug-in, on a program folder of its
// own: started as the program starts it, driven through its command layer, and checked
// through what the plug-in received.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "TestCore.h"
#include "engine/Engine.h"
#include "platform/AppPaths.h"
#include "platform/KeyState.h"

using namespace blinkora;

class EngineFixture : public ProgramFolderTest {
protected:
    std::unique_ptr<Engine> engine;

    void TearDown() override
    {
        engine.reset();
        ProgramFolderTest::TearDown();
    }
    void start(std::initializer_list<const char*> plugins = {"a.xdll"})
    {
        addRecorders(plugins);
        engine = std::make_unique<Engine>();
        engine->StartUp({});
    }
    // The states the plug-ins got after the first n calls.
    QStringList sentSince(int n)
    {
        QStringList out;
        for (const QString& c : calls().mid(n))
            if (c.section(' ', 1, 1) == "SetLED") out << c.section(' ', 2);
        return out;
    }
    void press(std::initializer_list<int> codes)
    {
        for (int c : codes) KeyState::instance().Press(c);
    }
};
