// Scheme files from any source: read from disk, written back as the program saves them,
// and read again; the name checks on the file's text as a name.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FuzzCheck.h"
#include "engine/modes/ModeTable.h"
#include "engine/settings/SchemeFile.h"
#include "platform/Convert.h"

using namespace blinkora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString in = dir.filePath("in.cl"), out = dir.filePath("out.cl");
    {
        QFile f(in);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    const QStringList rows = ReadSchemeFile(in);
    WriteSchemeFile(out, rows);
    FUZZ_CHECK(ReadSchemeFile(out) == rows);

    // The text as a typed scheme name: a name that is accepted names a file in the folder.
    const QString name = rows.value(0);
    try {
        CheckSchemeName(name);
        FUZZ_CHECK(!name.contains('/') && name != "." && name != "..");
        if (!name.isEmpty()) FUZZ_CHECK(QDir::cleanPath(dir.path() + "/" + name + ".cl").startsWith(dir.path() + "/"));
    } catch (const AppError&) {
    }
    (void)ModeRowOfScheme(name);
    return 0;
}
