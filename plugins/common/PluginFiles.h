#pragma once
// What Blinkora's own plug-ins share: where their settings file is, its numbers, and their
// names in the program's language.
#include <blinkora/plugin.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QString>

// The host's module handle, as Init was given it (one per plug-in library).
__attribute__((visibility("hidden"))) inline void*& HostModule()
{
    static void* module = nullptr;
    return module;
}

// The plug-in's name, name (marked with QT_TRANSLATE_NOOP in context), in the language of
// the program it runs in, whose translation is in force in its process; made once.
__attribute__((visibility("hidden"))) inline const char* TranslatedName(const char* context, const char* name)
{
    static const QByteArray text = QCoreApplication::translate(context, name).toUtf8();
    return text.constData();
}

// Where the plug-in whose library holds anchor keeps its file called fileName: where the
// host says (BlinkoraPluginFile in plugin.h), or beside the library with a host that does
// not say.
__attribute__((visibility("hidden"))) inline QString PluginFile(const void* anchor, const char* fileName)
{
    const auto ask = HostModule() ? reinterpret_cast<BlinkoraPluginFileFn>(dlsym(HostModule(), "BlinkoraPluginFile"))
                                  : nullptr;
    char path[4096];
    if (ask) {
        const std::size_t n = ask(anchor, fileName, path, sizeof path);
        if (n > 0 && n < sizeof path) return QString::fromLocal8Bit(path);
    }
    Dl_info info{};
    dladdr(anchor, &info);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname ? info.dli_fname : "")).absolutePath() + '/' + fileName;
}

// The whole number that key of ini holds, kept within min and max; a value that is no
// number gives fallback, the documented default, and the plug-in who says on standard
// error which value it could not read.
inline int IniInteger(const QSettings& ini, const char* key, int fallback, int min, int max, const char* who)
{
    if (!ini.contains(key)) return fallback;
    const QString text = ini.value(key).toString();
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok) return std::clamp(value, min, max);
    std::fprintf(stderr, "%s: %s\n", who,
                 QCoreApplication::translate("PluginFiles", "%1: %2=%3 není celé číslo, platí %4")
                     .arg(QFileInfo(ini.fileName()).fileName(), QString::fromLatin1(key), text)
                     .arg(fallback)
                     .toLocal8Bit()
                     .constData());
    return fallback;
}
