#include "platform/excel/textwidth.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace excel {
namespace {

QFont qtFont(const FontStyle& style) {
    QFont font(style.name);
    font.setPointSizeF(style.size > 0 ? style.size : 11);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

}  // namespace

double textWidthInCharacters(const QString& text, const FontStyle& font) {
    const QStringList lines = text.split(u'\n');
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        qsizetype longest = 0;
        for (const QString& line : lines) longest = std::max(longest, line.size());
        return double(longest) * font.size / 11.0 + 1;
    }
    const QFontMetricsF standard(qtFont(FontStyle{}));
    const QFontMetricsF metrics(qtFont(font));
    const double digit = standard.horizontalAdvance(u'0');
    double widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // The spreadsheet pads a column with a few pixels on each side of its text.
    return std::ceil((widest + 7) / digit * 100) / 100;
}

double standardDigitPixels() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 7;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96;
    return QFontMetricsF(qtFont(FontStyle{})).horizontalAdvance(u'0') * 96 / dpi;
}

}  // namespace excel
