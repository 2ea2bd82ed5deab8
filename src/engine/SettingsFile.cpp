#include "SettingsFile.h"

#include <QIODevice>
#include <QStringDecoder>

#include "engine/TextLines.h"

namespace blinkora {

QStringList ReadListBlock(const QStringList& lines, qsizetype start, const QString& terminator)
{
    QStringList out;
    for (qsizetype i = start; i < lines.size() && lines[i] != terminator; ++i) out << lines[i];
    return out;
}

QList<std::optional<QStringList>> LoadListBlocks(const QStringList& lines)
{
    QList<std::optional<QStringList>> blocks;
    qsizetype p = 0;
    for (const QString& header : kBlockHeaders) {
        const qsizetype h = lines.indexOf(header, p);
        if (h < 0) {
            blocks << std::nullopt;
            continue;
        }
        blocks << ReadListBlock(lines, h + 1, kBlockTerminator);
        p = h;
    }
    return blocks;
}

QStringList WithListBlocks(const QStringList& keyLines, const QList<QStringList>& lists)
{
    QStringList out = keyLines;
    for (qsizetype i = 0; i < kBlockHeaders.size() && i < lists.size(); ++i) {
        out << kBlockHeaders[i];
        out += lists[i];
        out << kBlockTerminator;
    }
    return out;
}

QStringList FileLines(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // Text that is no UTF-8 comes from the Windows program, whose Czech texts are in its
    // code page.
    if (utf8.hasError()) text = QStringDecoder("windows-1250", QStringDecoder::Flag::Stateless).decode(bytes);
    return SplitLines(text);
}

namespace {
SettingsWriter& writerForTesting()
{
    static SettingsWriter writer;
    return writer;
}
}  // namespace

qint64 WriteSettingsBytes(QIODevice& file, const QByteArray& bytes)
{
    return writerForTesting() ? writerForTesting()(file, bytes) : file.write(bytes);
}

void SetSettingsWriterForTesting(SettingsWriter writer) { writerForTesting() = std::move(writer); }

QByteArray FileText(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) out += line.toUtf8() + "\r\n";
    return out;
}

}  // namespace blinkora
