// The database layer's value parsers: Val, typed numbers, dates, rounding and the conversion on
// assignment for every field type, on the input as text and as a double.
#include "platform/dao/dao.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)dao::val(text);
    bool ok = false;
    (void)dao::parseNumber(text, &ok);
    (void)dao::toIsoText(text);
    double number = 0;
    int digits = 0;
    if (size >= sizeof number + sizeof digits) {
        std::memcpy(&number, data, sizeof number);
        std::memcpy(&digits, data + sizeof number, sizeof digits);
        (void)dao::roundHalfEven(number, digits);
        (void)dao::toIsoText(number);
        (void)dao::valueText(number);
    }
    for (int type : {dao::dbBoolean, dao::dbByte, dao::dbInteger, dao::dbLong, dao::dbSingle, dao::dbDouble, dao::dbDate,
                     dao::dbText, dao::dbMemo}) {
        const dao::FieldDef field = dao::makeField(QStringLiteral("f"), type, 50);
        for (const QVariant& v : {QVariant(text), QVariant(number)}) {
            try {
                (void)dao::convertForField(field, v);
            } catch (const dao::DaoError& e) {
                if (e.number() != dao::errConversion && e.number() != dao::errFieldTooLong) __builtin_trap();
            }
        }
    }
    return 0;
}
