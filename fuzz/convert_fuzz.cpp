// The number conversions every stored value and condition goes through.
#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <cmath>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "platform/Convert.h"

using namespace blinkora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const char32_t separators[] = {U'.', U',', U'\u066B'};
    const char32_t sep = separators[in.ConsumeIntegralInRange<int>(0, 2)];
    const auto number = in.ConsumeIntegral<std::int32_t>();
    const double real = in.ConsumeFloatingPoint<double>();
    const std::string text = in.ConsumeRemainingBytesAsString();

    // The three integer forms agree with each other.
    std::int32_t value = 12345;
    const bool ok = TryStrToInt(text, value);
    if (!ok) FUZZ_CHECK(value == 12345);
    FUZZ_CHECK(StrToIntDef(text, 777) == (ok ? value : 777));
    try {
        FUZZ_CHECK(StrToInt(text) == value && ok);
    } catch (const ConvertError&) {
        FUZZ_CHECK(!ok);
    }
    try {
        const unsigned interval = StrToInterval(text);
        FUZZ_CHECK(ok && value >= 0 && interval == unsigned(value));
    } catch (const AppError&) {
        FUZZ_CHECK(!ok || value < 0);
    }

    // Every integer reads back from its decimal and its hexadecimal text.
    FUZZ_CHECK(StrToInt(std::to_string(number)) == number);
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", unsigned(number));
    FUZZ_CHECK(StrToInt(hex) == number);

    double d = 0.5;
    const bool okFloat = TryStrToFloat(text, d, sep);
    if (!okFloat) FUZZ_CHECK(d == 0.5);
    try {
        const double e = StrToFloat(text, sep);
        FUZZ_CHECK(okFloat && (e == d || (std::isnan(e) && std::isnan(d))));
    } catch (const ConvertError&) {
        FUZZ_CHECK(!okFloat);
    }

    // A finite number reads back exactly from its shortest exact text, in the separator's form.
    if (std::isfinite(real)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", real);
        const std::string sepText = QString::fromUcs4(&sep, 1).toStdString();
        std::string local;
        for (const char* p = buf; *p; ++p)
            if (*p == '.')
                local += sepText;
            else
                local += *p;
        double back = 0;
        FUZZ_CHECK(TryStrToFloat(local, back, sep) && back == real);
    }
    return 0;
}
