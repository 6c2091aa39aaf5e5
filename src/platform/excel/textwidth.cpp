#include "platform/excel/textwidth.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>

namespace excel {
namespace {

// Calibri is measured by Carlito, made to its metrics, wherever Carlito is installed (it is what
// a reader here prints in its place), so that the pages laid out here are the pages a reader
// with Calibri prints, whatever else fontconfig would pick for the name.
//
// Texts are measured by the font's own design, as a reader lays them out on paper: unhinted, at
// kMagnified times their size (a font engine rounds a size to whole pixels), in pixels at 96 dots
// an inch once divided back.
constexpr double kMagnified = 64;
// The spreadsheet pads a column with a few pixels on each side of its text.
constexpr double kPaddingPixels = 7;
constexpr double kPointsPerPixel = 0.75;

QFont qtFont(const FontStyle& style) {
    QFont font(style.name);
    if (style.name.compare(u"Calibri", Qt::CaseInsensitive) == 0)
        font.setFamilies({QStringLiteral("Carlito"), QStringLiteral("Calibri")});
    const double points = style.size > 0 ? style.size : 11;
    font.setPixelSize(int(std::lround(points * 96 / 72 * kMagnified)));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

// The width of a text in the font, in pixels at 96 dots an inch.
double designWidth(const QFontMetricsF& metrics, const QString& text) { return metrics.horizontalAdvance(text) / kMagnified; }

// What a font's width depends on: its underline and colour do not change it.
struct FontKey {
    QString name;
    double size;
    bool bold, italic;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.name, k.size, k.bold, k.italic);
}

struct TextKey {
    FontKey font;
    QString text;
    bool operator==(const TextKey&) const = default;
};

size_t qHash(const TextKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.font, k.text);
}

// A printout measures the same texts in the same few fonts again and again (a column's figures,
// a name that is fitted to its row and then to its sheet), and shaping a text is the costly part:
// the metrics of each font are made once and each width is remembered.
class Measures {
public:
    // The application's thread keeps its measures until the application goes (its fonts go with
    // it); another thread measures afresh each time.
    static Measures* forThisThread() {
        static Measures* measures = nullptr;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return nullptr;
        if (!measures) {
            measures = new Measures(app);
            qAddPostRoutine([] {
                delete measures;
                measures = nullptr;
            });
        }
        return measures;
    }

    explicit Measures(const QCoreApplication* app) : app_(app) {}

    double width(const QString& text, const FontStyle& font) {
        return remembered(widths_, text, font, [&](const FontKey& key) { return measure(text, font, key); });
    }

    // A caption is fitted to its row and to its column, page after page: its words are parted
    // and measured once.
    double longestWord(const QString& text, const FontStyle& font) {
        return remembered(longestWords_, text, font, [&](const FontKey&) { return longestWordOf(text, font, *this); });
    }

    static double longestWordOf(const QString& text, const FontStyle& font, Measures& measures) {
        static const QRegularExpression space(QStringLiteral("\\s+"));
        double longest = 0;
        for (const QString& word : text.split(space, Qt::SkipEmptyParts))
            longest = std::max(longest, measures.width(word, font) + 1);
        return longest;
    }

private:
    static constexpr qsizetype kMaxWidths = 50000;

    template <typename Measure>
    static double remembered(QHash<TextKey, double>& known, const QString& text, const FontStyle& font, Measure measure) {
        TextKey key{{font.name, font.size, font.bold, font.italic}, text};
        if (const auto found = known.constFind(key); found != known.cend()) return *found;
        if (known.size() >= kMaxWidths) known.clear();
        const double w = measure(key.font);
        known.insert(std::move(key), w);
        return w;
    }

    const QFontMetricsF& metrics(const FontKey& key, const FontStyle& font) {
        auto found = metrics_.find(key);
        if (found == metrics_.end()) found = metrics_.insert(key, std::make_shared<QFontMetricsF>(qtFont(font)));
        return **found;
    }

    double measure(const QString& text, const FontStyle& font, const FontKey& key) {
        const QStringList lines = text.split(u'\n');
        if (!qobject_cast<const QGuiApplication*>(app_)) {
            qsizetype longest = 0;
            for (const QString& line : lines) longest = std::max(longest, line.size());
            return double(longest) * font.size / 11.0 + 1;
        }
        const QFontMetricsF& m = metrics(key, font);
        double widest = 0;
        for (const QString& line : lines) widest = std::max(widest, designWidth(m, line));
        return std::ceil((widest + kPaddingPixels) / digit() * 100) / 100;
    }

public:
    // The standard font's "0", measured once.
    double digit() {
        if (digit_ <= 0) digit_ = designWidth(QFontMetricsF(qtFont(FontStyle{})), QStringLiteral("0"));
        return digit_;
    }

private:

    const QCoreApplication* app_;
    double digit_ = 0;  // the standard font's "0"
    QHash<FontKey, std::shared_ptr<QFontMetricsF>> metrics_;
    QHash<TextKey, double> widths_;
    QHash<TextKey, double> longestWords_;  // with the room for the padding
};

}  // namespace

double textWidthInCharacters(const QString& text, const FontStyle& font) {
    if (Measures* measures = Measures::forThisThread()) return measures->width(text, font);
    return Measures(QCoreApplication::instance()).width(text, font);
}

double longestWordWidth(const QString& text, const FontStyle& font) {
    if (Measures* measures = Measures::forThisThread()) return measures->longestWord(text, font);
    Measures own(QCoreApplication::instance());
    return Measures::longestWordOf(text, font, own);
}

namespace {

// Points of a width in characters, less the padding it holds.
double printedPoints(double characters) {
    return characters <= 0 ? 0 : std::max(0.0, characters * standardDigitPixels() - kPaddingPixels) * kPointsPerPixel;
}

}  // namespace

double textPoints(const QString& text, const FontStyle& font) { return printedPoints(textWidthInCharacters(text, font)); }

double charactersPrintedIn(double points) { return (points / kPointsPerPixel + kPaddingPixels) / standardDigitPixels(); }

// The widest word's width holds a character of room more.
double longestWordPoints(const QString& text, const FontStyle& font) { return printedPoints(longestWordWidth(text, font) - 1); }

double standardDigitPixels() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 7;
    if (Measures* measures = Measures::forThisThread()) return measures->digit();
    return designWidth(QFontMetricsF(qtFont(FontStyle{})), QStringLiteral("0"));
}

}  // namespace excel
