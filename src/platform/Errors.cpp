#include "Errors.h"

#include <cstdio>
#include <stdexcept>

namespace blinkora {
namespace {
ErrorReporter& reporter()
{
    static ErrorReporter r;
    return r;
}
}  // namespace

bool ReportError(const QString& msg)
{
    if (reporter()) return reporter()(msg);
    std::fprintf(stderr, "%s\n", msg.toLocal8Bit().constData());
    return true;
}

void SetErrorReporter(ErrorReporter r) { reporter() = std::move(r); }

QString CurrentExceptionText()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace blinkora
