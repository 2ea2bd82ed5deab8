#include "TestCore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "engine/output/PluginHost.h"
#include "platform/AppPaths.h"
#include "platform/KeyState.h"

QStringList readLog(const QString& path)
{
    // The plug-ins take their states on a thread of their own: what was sent is read once
    // they have.
    blinkora::PluginHost::WaitAllDelivered(5000);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

void copyRecorder(const QString& dir, const QString& relativePath)
{
    const QString target = dir + "/" + relativePath;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    if (!QFile::copy(TEST_PLUGIN_DIR "/Recorder.xdll", target))
        throw std::runtime_error("cannot copy the recording plug-in to " + target.toStdString());
}

void ProgramFolderTest::SetUp()
{
    qputenv("RECORDER_LOG", log.toUtf8());
    blinkora::SetProgramDirForTesting(dir.path());
    blinkora::KeyState::instance().ResetForTesting(true);  // keys come from Press
}

void ProgramFolderTest::TearDown() { blinkora::SetProgramDirForTesting({}); }

void ProgramFolderTest::addRecorders(std::initializer_list<const char*> plugins)
{
    for (const char* p : plugins) copyRecorder(dir.path() + "/Plugins", p);
}
