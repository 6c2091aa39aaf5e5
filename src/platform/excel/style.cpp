#include "platform/excel/style.h"

#include <QHash>

#include <mutex>
#include <unordered_set>

namespace excel {
namespace {

constexpr std::array<std::uint32_t, 56> kPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// A printout changes the format of cell after cell, each change looked up here: the two texts
// are hashed by Qt, the many small numbers folded in by one multiply each.
struct StyleHash {
    size_t operator()(const Style& s) const {
        std::uint64_t h = qHash(s.numberFormat) ^ (std::uint64_t(qHash(s.font.name)) << 1);
        const auto fold = [&h](std::int64_t v) { h = (h ^ std::uint64_t(v)) * 0x100000001B3ULL; };
        fold(std::int64_t(s.font.size * 64));  // sizes go by halves and quarters of a point
        fold(s.font.bold | s.font.italic << 1 | s.wrapText << 2);
        fold(s.font.underline);
        fold(s.font.colorIndex);
        fold(s.horizontalAlignment);
        fold(s.verticalAlignment);
        fold(s.orientation);
        fold(s.fillColorIndex);
        for (const Border& b : s.borders) fold(std::int64_t(b.lineStyle) << 32 ^ b.weight << 16 ^ b.colorIndex);
        return size_t(h ^ h >> 29);
    }
};

// Every format a cell has held in this process, each stored once; a set's elements keep their
// places, so cells point at them. The formats of a program are few, and they are kept.
class StylePool {
public:
    const Style* intern(const Style& s) {
        const std::lock_guard lock(mutex_);
        return &*styles_.insert(s).first;
    }
    static StylePool& instance() {
        static StylePool* pool = new StylePool;  // never destroyed: cells of static workbooks may outlive it
        return *pool;
    }

private:
    std::mutex mutex_;
    std::unordered_set<Style, StyleHash> styles_;
};

const Style* defaultStyle() {
    static const Style* const style = StylePool::instance().intern(Style{});
    return style;
}

}  // namespace

SharedStyle::SharedStyle() : style_(defaultStyle()) {}

SharedStyle::SharedStyle(const Style& style) : style_(StylePool::instance().intern(style)) {}

SharedStyle& SharedStyle::operator=(const Style& style) {
    if (&style != style_ && !(*style_ == style)) style_ = StylePool::instance().intern(style);
    return *this;
}

std::uint32_t paletteColor(int colorIndex) {
    if (colorIndex < 1 || colorIndex > int(kPalette.size())) return 0x000000;
    return kPalette[colorIndex - 1];
}

int paletteIndex(std::uint32_t rgb) {
    for (std::size_t i = 0; i < kPalette.size(); ++i)
        if (kPalette[i] == (rgb & 0xFFFFFF)) return int(i) + 1;
    return xlAutomatic;
}

bool isDateFormat(const QString& numberFormat) {
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < numberFormat.size(); ++i) {
        const QChar ch = numberFormat[i];
        if (ch == u'\\') { ++i; continue; }
        if (ch == u'"') { quoted = !quoted; continue; }
        if (quoted) continue;
        if (ch == u'[') { bracket = true; continue; }
        if (ch == u']') { bracket = false; continue; }
        if (bracket) continue;
        if (QStringLiteral("dmyhs").contains(ch, Qt::CaseInsensitive)) return true;
    }
    return false;
}

}  // namespace excel

namespace excel {
namespace {

struct BorderKind {
    const char* name;
    int lineStyle;
    int weight;
};

// Indexed by the file's code.
constexpr std::array<BorderKind, 9> kBorderKinds = {{
    {"none", xlNone, xlThin},
    {"thin", xlContinuous, xlThin},
    {"medium", xlContinuous, xlMedium},
    {"dashed", xlDash, xlThin},
    {"dotted", xlDot, xlThin},
    {"thick", xlContinuous, xlThick},
    {"double", xlDouble, xlThick},
    {"hair", xlContinuous, xlHairline},
    {"mediumDashed", xlDash, xlMedium},
}};

}  // namespace

int borderCode(const Border& border) {
    if (!border.drawn()) return 0;
    int sameStyle = 0;
    for (std::size_t code = 1; code < kBorderKinds.size(); ++code) {
        if (kBorderKinds[code].lineStyle != border.lineStyle) continue;
        if (kBorderKinds[code].weight == border.weight) return int(code);
        if (!sameStyle) sameStyle = int(code);
    }
    return sameStyle ? sameStyle : 1;
}

QString borderCodeName(int code) {
    return QString::fromLatin1(kBorderKinds[std::size_t(code >= 0 && code < int(kBorderKinds.size()) ? code : 1)].name);
}

Border borderFromName(const QString& name) {
    for (const BorderKind& kind : kBorderKinds)
        if (name == QLatin1String(kind.name)) return Border{kind.lineStyle, kind.weight, xlAutomatic};
    return name.isEmpty() ? Border{} : Border{xlContinuous, xlThin, xlAutomatic};
}

}  // namespace excel
