#pragma once
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "EngineForTests.h"
#include "TestSupport.h"
#include "app/WindowProgram.h"
#include "ui/FrmMain.h"
#include "ui/FrmAddItm.h"
#include "ui/FrmQED.h"
#include "ui/FrmSL.h"
#include "platform/AppPaths.h"
#include "platform/KeyState.h"

using namespace blinkora;

// The program with its window, built as blinkora-window builds it; form-> is the window,
// form.engine() the engine behind it, for the tests that look inside.

class OpenWindow {
public:
    OpenWindow() = default;
    explicit OpenWindow(const QStringList& arguments) : parts_(std::make_unique<WindowProgram>(arguments)) {}
    TMainForm* operator->() const { return parts_->window(); }
    TMainForm* get() const { return parts_ ? parts_->window() : nullptr; }
    explicit operator bool() const { return bool(parts_); }
    void reset() { parts_.reset(); }
    Engine& engine() const { return EngineForTests::of(parts_->program); }
    Program& program() const { return parts_->program; }

private:
    std::unique_ptr<WindowProgram> parts_;
};

// A program folder of the test's own with recording plug-ins, and the main window
// started on it, as the program starts: the main window, then the add-item dialog.
class MainFormTest : public ProgramFolderTest {
protected:
    OpenWindow form;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QFile::copy(SOURCE_DIR "/resources/Help.hlp.32", dir.path() + "/Help.hlp.32");
    }
    void TearDown() override
    {
        form.reset();
        Sl = nullptr;
        AddItm = nullptr;
        ProgramFolderTest::TearDown();
    }
    void start(std::initializer_list<const char*> plugins = {"a.xdll", "b.xdll"})
    {
        addRecorders(plugins);
        form = OpenWindow(QStringList{"blinkora"});
        form->show();
        QApplication::processEvents();
    }
    QColor pixel(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }
    // The centre of LED k on the main strip.
    QColor led(int k) { return pixel(form->PaintBox1, 20 * k - 3, 17); }
};

