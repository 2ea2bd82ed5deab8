#pragma once
// What every test binary may use, with Qt Core and the engine alone.
#include <QString>
#include <QStringList>

// The lines the recording plug-ins wrote to the log, once they have taken every state sent.
QStringList readLog(const QString& path);

// Copies the recording plug-in to dir/relativePath (folders created as needed).
void copyRecorder(const QString& dir, const QString& relativePath);

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A program folder of the test's own, with the recording plug-ins' log in it and the keys
// simulated; what the program under test makes (the window, the engine) comes on top.
class ProgramFolderTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString log = dir.path() + "/calls.log";

    void SetUp() override;
    void TearDown() override;
    // Copies the recording plug-in into Plugins/ under each name.
    void addRecorders(std::initializer_list<const char*> plugins);
    QStringList calls() { return readLog(log); }
};
