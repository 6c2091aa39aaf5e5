#include "platform/excel/formula.h"

#include "platform/excel/constants.h"
#include "platform/excel/numberformat.h"
#include "platform/files/untrusted.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace excel {
namespace {

// Local function names and their names in an A1 formula; unknown names stay as written.
const QHash<QString, QString>& functionNames() {
    static const QHash<QString, QString> names = {
        {QStringLiteral("СУММ"), QStringLiteral("SUM")},     {QStringLiteral("СРЗНАЧ"), QStringLiteral("AVERAGE")},
        {QStringLiteral("МАКС"), QStringLiteral("MAX")},     {QStringLiteral("МИН"), QStringLiteral("MIN")},
        {QStringLiteral("СЧЁТ"), QStringLiteral("COUNT")},   {QStringLiteral("СЧЕТ"), QStringLiteral("COUNT")},
        {QStringLiteral("ОКРУГЛ"), QStringLiteral("ROUND")}, {QStringLiteral("ЕСЛИ"), QStringLiteral("IF")},
        {QStringLiteral("И"), QStringLiteral("AND")},        {QStringLiteral("ИЛИ"), QStringLiteral("OR")},
    };
    return names;
}

bool isNameChar(QChar ch) { return ch.isLetterOrNumber() || ch == u'_' || ch == u'.' || ch == u'$'; }

// Copies a quoted text starting at i (the opening quote) and returns the index after it.
int skipQuoted(QStringView text, int i, QChar quote) {
    int j = i + 1;
    while (j < text.size()) {
        if (text[j] == quote) {
            if (j + 1 < text.size() && text[j + 1] == quote) { j += 2; continue; }
            return j + 1;
        }
        ++j;
    }
    return j;
}

// One part of an R1C1 reference: absolute ("9"), relative ("[-1]") or the formula's own (empty).
// nullopt when it falls outside 1..last, however many digits the text has.
std::optional<int> r1c1Part(QStringView captured, int base, int last) {
    if (captured.isEmpty()) return base;
    const bool relative = captured.startsWith(u'[');
    QStringView digits = relative ? captured.mid(1, captured.size() - 2) : captured;
    const bool negative = digits.startsWith(u'-');
    if (negative) digits = digits.mid(1);
    if (digits.isEmpty()) return std::nullopt;
    // Read by hand, as every reference of a printout's formulas is: a number past the sheet's
    // edge stops counting there.
    qint64 n = 0;
    for (const QChar ch : digits) {
        if (ch < u'0' || ch > u'9') return std::nullopt;
        n = std::min<qint64>(n * 10 + (ch.unicode() - u'0'), qint64(last) + 1);
    }
    if (negative) n = -n;
    if (n < -qint64(last) || n > qint64(last)) return std::nullopt;
    const qint64 at = relative ? base + n : n;
    if (at < 1 || at > last) return std::nullopt;
    return int(at);
}

// The row or column part of an R1C1 reference at i, "[-12]" or "12" (any decimal digits), as its
// text; empty, with i left alone, when there is none.
QStringView r1c1Digits(QStringView text, int& i) {
    int j = i;
    const bool bracket = j < text.size() && text[j] == u'[';
    if (bracket) {
        ++j;
        if (j < text.size() && text[j] == u'-') ++j;
    }
    const int digits = j;
    while (j < text.size() && text[j].isDigit()) ++j;
    if (j == digits || (bracket && (j >= text.size() || text[j++] != u']'))) return {};
    const QStringView part = text.mid(i, j - i);
    i = j;
    return part;
}

// An R1C1 reference at i: "R", its row part, "C", its column part (either part may be left out,
// letters in either case); the index after it, or nullopt.
std::optional<int> r1c1Reference(QStringView text, int i, QStringView* rowPart, QStringView* columnPart) {
    if (i >= text.size() || text[i].toUpper() != u'R') return std::nullopt;
    ++i;
    *rowPart = r1c1Digits(text, i);
    if (i >= text.size() || text[i].toUpper() != u'C') return std::nullopt;
    ++i;
    *columnPart = r1c1Digits(text, i);
    return i;
}

}  // namespace

QString localFormulaToA1(const QString& local, int row, int column) {
    QString text = local.trimmed();
    if (text.startsWith(u'=')) text.remove(0, 1);
    QString out = QStringLiteral("=");
    out.reserve(text.size() + text.size() / 2 + 1);  // "R12C34" is seldom shorter than its address
    int i = 0;
    while (i < text.size()) {
        const QChar ch = text[i];
        if (ch == u'"') {
            const int end = skipQuoted(text, i, u'"');
            out += text.mid(i, end - i);
            i = end;
        } else if (ch == u';') {
            out += u',';
            ++i;
        } else if (ch == u',' && i > 0 && text[i - 1].isDigit() && i + 1 < text.size() && text[i + 1].isDigit()) {
            out += u'.';
            ++i;
        } else if (ch.isLetter() && (i == 0 || !isNameChar(text[i - 1]))) {
            QStringView rowPart, columnPart;
            const auto end = r1c1Reference(text, i, &rowPart, &columnPart);
            if (end && (*end >= text.size() || (!isNameChar(text[*end]) && text[*end] != u'('))) {
                const auto r = r1c1Part(rowPart, row, kMaxRows);
                const auto c = r1c1Part(columnPart, column, kMaxColumns);
                if (r && c) appendCellAddress(out, *r, *c);
                else out += kErrorRef;
                i = *end;
                continue;
            }
            int j = i;
            while (j < text.size() && isNameChar(text[j])) ++j;
            const QString name = text.mid(i, j - i);
            const QString upper = name.toUpper();
            out += j < text.size() && text[j] == u'(' ? functionNames().value(upper, upper) : name;
            i = j;
        } else {
            out += ch;
            ++i;
        }
    }
    return out.trimmed();
}

namespace {

enum class TokenKind { Space, Number, String, Ref, Function, Name, Error, Operator, Open, Close, Comma };

// A token's text is a view into the formula it was read from, which outlives the tokens: a
// shift of rows reads every formula of the book again, and a text per token was most of it.
struct Token {
    TokenKind kind;
    QStringView text;
    FormulaRef ref{};
};

bool isAsciiLetter(QChar ch) { return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'); }
bool isAsciiDigit(QChar ch) { return ch >= u'0' && ch <= u'9'; }

// A cell address: an optional "$", one to three Latin letters, an optional "$" and the row's
// digits, nothing else. Read by hand: every formula of a sheet is read again at each shift of
// its rows.
std::optional<std::pair<int, int>> parseCell(QStringView text, bool* absColumn, bool* absRow) {
    qsizetype i = 0;
    const bool dollarColumn = i < text.size() && text[i] == u'$';
    if (dollarColumn) ++i;
    int column = 0, letters = 0;
    for (; i < text.size() && isAsciiLetter(text[i]) && letters <= 3; ++i, ++letters)
        column = column * 26 + ((text[i].unicode() & ~0x20) - u'A' + 1);  // an ASCII letter in capitals
    if (letters < 1 || letters > 3 || column > kMaxColumns) return std::nullopt;
    const bool dollarRow = i < text.size() && text[i] == u'$';
    if (dollarRow) ++i;
    const qsizetype digits = i;
    qint64 row = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) row = std::min<qint64>(row * 10 + (text[i].unicode() - u'0'), kMaxRows + 1);
    if (i == digits || i != text.size() || row < 1 || row > kMaxRows) return std::nullopt;
    *absColumn = dollarColumn;
    *absRow = dollarRow;
    return std::make_pair(int(row), column);
}

int nameEnd(QStringView text, int i) {
    while (i < text.size() && isNameChar(text[i])) ++i;
    return i;
}

// Tries a reference (cell or block) at i, after an optional sheet prefix already read from start.
std::optional<Token> lexReference(QStringView text, int& i, const QString& sheet, int start) {
    const int firstEnd = nameEnd(text, i);
    bool absLeft = false, absTop = false;
    const auto first = parseCell(text.mid(i, firstEnd - i), &absLeft, &absTop);
    if (!first || (firstEnd < text.size() && text[firstEnd] == u'(')) return std::nullopt;
    Token t{TokenKind::Ref, {}, {}};
    t.ref.sheet = sheet;
    t.ref.rect = {first->first, first->second, first->first, first->second};
    t.ref.absolute = {absTop, absLeft, absTop, absLeft};
    int end = firstEnd;
    if (end < text.size() && text[end] == u':') {
        const int secondEnd = nameEnd(text, end + 1);
        bool absRight = false, absBottom = false;
        if (const auto second = parseCell(text.mid(end + 1, secondEnd - end - 1), &absRight, &absBottom)) {
            t.ref.rect.bottom = std::max(first->first, second->first);
            t.ref.rect.top = std::min(first->first, second->first);
            t.ref.rect.right = std::max(first->second, second->second);
            t.ref.rect.left = std::min(first->second, second->second);
            t.ref.absolute[2] = absBottom;
            t.ref.absolute[3] = absRight;
            end = secondEnd;
        }
    }
    t.text = text.mid(start, end - start);
    i = end;
    return t;
}

std::vector<Token> lex(const QString& formula) {
    std::vector<Token> tokens;
    const QStringView text = QStringView(formula).mid(formula.startsWith(u'=') ? 1 : 0);
    tokens.reserve(std::size_t(text.size()) / 3 + 4);  // a reference and its operator take three characters at least
    int i = 0;
    while (i < text.size()) {
        const QChar ch = text[i];
        const int start = i;
        if (ch.isSpace()) {
            while (i < text.size() && text[i].isSpace()) ++i;
            tokens.push_back({TokenKind::Space, text.mid(start, i - start)});
        } else if (ch == u'"') {
            i = skipQuoted(text, i, u'"');
            tokens.push_back({TokenKind::String, text.mid(start, i - start)});
        } else if (ch == u'#') {
            while (i < text.size() && text[i] != u'!' && !text[i].isSpace() && text[i] != u',' && text[i] != u')') ++i;
            if (i < text.size() && text[i] == u'!') ++i;
            tokens.push_back({TokenKind::Error, text.mid(start, i - start)});
        } else if (ch == u'\'') {
            const int end = skipQuoted(text, i, u'\'');
            const QString sheet = text.mid(i + 1, end - i - 2).toString().replace(QStringLiteral("''"), QStringLiteral("'"));
            i = end;
            if (i < text.size() && text[i] == u'!') {
                ++i;
                if (auto t = lexReference(text, i, sheet, start)) {
                    tokens.push_back(*t);
                    continue;
                }
            }
            tokens.push_back({TokenKind::Name, text.mid(start, i - start)});
        } else if (ch.isDigit() || (ch == u'.' && i + 1 < text.size() && text[i + 1].isDigit())) {
            while (i < text.size() && (text[i].isDigit() || text[i] == u'.')) ++i;
            if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
                int j = i + 1;
                if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) ++j;
                if (j < text.size() && text[j].isDigit()) {
                    i = j;
                    while (i < text.size() && text[i].isDigit()) ++i;
                }
            }
            tokens.push_back({TokenKind::Number, text.mid(start, i - start)});
        } else if (isNameChar(ch)) {
            const int end = nameEnd(text, i);
            if (end < text.size() && text[end] == u'!') {
                const QString sheet = text.mid(i, end - i).toString();
                i = end + 1;
                if (auto t = lexReference(text, i, sheet, start)) {
                    tokens.push_back(*t);
                    continue;
                }
                tokens.push_back({TokenKind::Name, text.mid(start, i - start)});
            } else if (auto t = lexReference(text, i, QString(), i)) {
                tokens.push_back(*t);
            } else {
                i = end;
                const bool call = i < text.size() && text[i] == u'(';
                tokens.push_back({call ? TokenKind::Function : TokenKind::Name, text.mid(start, i - start)});
            }
        } else {
            ++i;
            TokenKind kind = TokenKind::Operator;
            if (ch == u'(') kind = TokenKind::Open;
            else if (ch == u')') kind = TokenKind::Close;
            else if (ch == u',') kind = TokenKind::Comma;
            else if ((ch == u'<' || ch == u'>') && i < text.size() && (text[i] == u'=' || text[i] == u'>')) ++i;
            tokens.push_back({kind, text.mid(start, i - start)});
        }
    }
    return tokens;
}

// The cells of a reference as a rewrite writes them ("$B$3", "B3:D7"), without its sheet: made in
// place, so that a reference left as it stood costs no text.
class ReferenceText {
public:
    ReferenceText(const FormulaRef& ref, const Rect& r) {
        cell(r.top, r.left, ref.absolute[0], ref.absolute[1]);
        if (!(ref.rect.singleCell() && r.singleCell())) {
            text_[size_++] = u':';
            cell(r.bottom, r.right, ref.absolute[2], ref.absolute[3]);
        }
    }
    QStringView view() const { return QStringView(text_, size_); }

private:
    void cell(int row, int column, bool absRow, bool absColumn) {
        if (absColumn) text_[size_++] = u'$';
        char16_t letters[3];
        int n = 0;
        for (int c = column; c > 0 && n < 3; c = (c - 1) / 26) letters[n++] = char16_t(u'A' + (c - 1) % 26);
        while (n > 0) text_[size_++] = letters[--n];
        if (absRow) text_[size_++] = u'$';
        char16_t digits[10];
        int d = 0;
        for (int r = row; r > 0 && d < 10; r /= 10) digits[d++] = char16_t(u'0' + r % 10);
        while (d > 0) text_[size_++] = digits[--d];
    }
    // Two cells of at most "$XFD$1048576" and the colon between them.
    char16_t text_[32];
    qsizetype size_ = 0;
};

}  // namespace

QString mapFormulaReferences(const QString& formula, const RefMapper& mapper) {
    // The formula is copied only from its first reference that reads differently; one whose
    // references all stand as they are written is handed back as it is.
    QString out;
    qsizetype copied = 0;  // the formula's text up to here is in out already
    bool changed = false;
    const auto replace = [&](QStringView part, QStringView with) {
        const qsizetype at = part.data() - formula.constData();
        if (!changed) out.reserve(formula.size() + 8);
        changed = true;
        out.append(QStringView(formula).mid(copied, at - copied));
        out.append(with);
        copied = at + part.size();
    };
    for (const Token& t : lex(formula)) {
        if (t.kind != TokenKind::Ref) continue;
        const auto moved = mapper(t.ref);
        // A reference moved off the sheet is gone, as the spreadsheet makes it.
        if (!moved || moved->top < 1 || moved->left < 1 || moved->bottom > kMaxRows || moved->right > kMaxColumns ||
            moved->top > moved->bottom || moved->left > moved->right) {
            replace(t.text, u"#REF!");
            continue;
        }
        const QStringView cells = t.text.mid(t.text.lastIndexOf(u'!') + 1);  // the sheet stays as written
        const ReferenceText text(t.ref, *moved);
        if (text.view() != cells) replace(cells, text.view());
    }
    if (!changed) return formula;
    out.append(QStringView(formula).mid(copied));
    return out;
}

bool shiftKeepsText(const QString& formula, int first, int last) {
    qint64 number = 0;
    bool inNumber = false, leadingZero = false;
    const auto named = [&] { return inNumber && number >= first && number <= last; };
    for (const QChar ch : formula) {
        const char16_t u = ch.unicode();
        if (u >= u'0' && u <= u'9') {
            if (inNumber && leadingZero) return false;  // "A01" reads as A1
            if (!inNumber) number = 0;
            leadingZero = !inNumber && u == u'0';
            inNumber = true;
            number = std::min<qint64>(number * 10 + (u - u'0'), qint64(last) + 1);
        } else {
            if (named()) return false;
            inNumber = false;
            if (u == u':' || (u >= u'a' && u <= u'z')) return false;
        }
    }
    return !named();
}


namespace {

// Recursive descent over the tokens of one formula, bounded by files::kMaxFormulaDepth levels
// of parentheses and calls; signs in a row are read in a loop. A null variant stands for a
// formula the model cannot compute; an error value met on the way becomes the result.
class Evaluator {
public:
    // The tokens without spaces.
    Evaluator(const std::vector<Token>& tokens, CellSource& cells) : tokens_(tokens), cells_(cells) {}

    QVariant run() {
        QVariant v = comparison();
        if (!error_.isEmpty()) return errorValue(error_);
        if (pos_ != tokens_.size() || failed_) return QVariant();
        v = scalar(v);
        // A formula that reads an empty cell alone shows 0, as the spreadsheet does.
        if (v.isNull() || !v.isValid()) return 0.0;
        if (v.typeId() == QMetaType::Double && !std::isfinite(v.toDouble())) return errorValue(kErrorNumber);
        return v;
    }

private:
    const Token* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
    bool isOperator(const QString& op) const {
        const Token* t = peek();
        return t && t->kind == TokenKind::Operator && t->text == op;
    }

    // The number of an operand; an error value is kept as the formula's error and counts as 0.
    std::optional<double> operand(const QVariant& v) {
        if (isErrorValue(v)) {
            noteError(errorCode(v));
            return 0.0;
        }
        return number(v);
    }

    void noteError(const QString& code) {
        if (error_.isEmpty()) error_ = code;
    }

    static std::optional<double> number(const QVariant& v) {
        if (v.isNull() || !v.isValid()) return 0.0;
        if (isErrorValue(v)) return std::nullopt;
        if (v.typeId() == QMetaType::QString) {
            if (v.toString().isEmpty()) return std::nullopt;
            bool ok = false;
            const double d = v.toString().toDouble(&ok);
            return ok ? std::optional<double>(d) : std::nullopt;
        }
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) return toSerial(v);
        if (v.typeId() == QMetaType::QVariantList) return std::nullopt;
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }

    // A block used where one value is wanted: its first cell.
    static QVariant scalar(const QVariant& v) {
        if (v.typeId() != QMetaType::QVariantList) return v;
        const auto list = v.toList();
        return list.isEmpty() ? QVariant() : list.first();
    }

    // = <> < > <= >=, after every other operator; the result is TRUE or FALSE.
    QVariant comparison() {
        QVariant left = concatenation();
        const auto comparing = [this] {
            const Token* t = peek();
            if (!t || t->kind != TokenKind::Operator) return false;
            const QStringView op = t->text;
            return op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=";
        };
        while (comparing()) {
            const QString op = peek()->text.toString();
            ++pos_;
            const QVariant a = scalar(left), b = scalar(concatenation());
            for (const QVariant& v : {a, b})
                if (isErrorValue(v)) noteError(errorCode(v));
            const int order = compare(a, b);
            left = op == u"=" ? order == 0 : op == u"<>" ? order != 0 : op == u"<" ? order < 0
                 : op == u">" ? order > 0 : op == u"<=" ? order <= 0 : order >= 0;
        }
        return left;
    }

    // The spreadsheet's order of two values: numbers before texts before TRUE and FALSE, texts
    // without regard to case; an empty cell is 0, "" or FALSE as the other side is.
    static int compare(QVariant a, QVariant b) {
        const auto rank = [](const QVariant& v) {
            if (v.typeId() == QMetaType::Bool) return 2;
            return v.typeId() == QMetaType::QString ? 1 : 0;
        };
        const auto empty = [](const QVariant& v) { return v.isNull() || !v.isValid(); };
        if (empty(a) && !empty(b)) a = rank(b) == 1 ? QVariant(QString()) : rank(b) == 2 ? QVariant(false) : QVariant(0.0);
        if (empty(b) && !empty(a)) b = rank(a) == 1 ? QVariant(QString()) : rank(a) == 2 ? QVariant(false) : QVariant(0.0);
        if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
        if (rank(a) == 1) return a.toString().compare(b.toString(), Qt::CaseInsensitive);
        const double x = number(a).value_or(0), y = number(b).value_or(0);
        return x < y ? -1 : x > y ? 1 : 0;
    }

    QVariant concatenation() {
        QVariant left = additive();
        while (isOperator(QStringLiteral("&"))) {
            ++pos_;
            const QVariant right = additive();
            for (const QVariant& v : {scalar(left), scalar(right)})
                if (isErrorValue(v)) noteError(errorCode(v));
            left = displayText(scalar(left), QStringLiteral("General")) + displayText(scalar(right), QStringLiteral("General"));
        }
        return left;
    }

    QVariant arithmetic(QVariant (Evaluator::*next)(), const QString& ops) {
        QVariant left = (this->*next)();
        // The operators of one level are single characters.
        while (peek() && peek()->kind == TokenKind::Operator && peek()->text.size() == 1 && ops.contains(peek()->text[0])) {
            const QChar op = peek()->text[0];
            ++pos_;
            const QVariant right = (this->*next)();
            const auto a = operand(scalar(left));
            const auto b = operand(scalar(right));
            if (!a || !b) return fail();
            if (op == u'/' && *b == 0) {
                noteError(kErrorDivision);
                left = 0.0;
                continue;
            }
            left = op == u'+' ? *a + *b : op == u'-' ? *a - *b : op == u'*' ? *a * *b : *a / *b;
        }
        return left;
    }

    QVariant additive() { return arithmetic(&Evaluator::multiplicative, QStringLiteral("+-")); }
    QVariant multiplicative() { return arithmetic(&Evaluator::unary, QStringLiteral("*/")); }

    QVariant unary() {
        bool signed_ = false, negate = false;
        while (isOperator(QStringLiteral("-")) || isOperator(QStringLiteral("+"))) {
            if (peek()->text == u'-') negate = !negate;
            signed_ = true;
            ++pos_;
        }
        const QVariant v = primary();
        if (!signed_) return v;
        const auto n = operand(scalar(v));
        if (!n) return fail();
        return negate ? -*n : *n;
    }

    QVariant reference(const FormulaRef& ref) {
        if (ref.rect.singleCell()) return cells_.value(ref.sheet, ref.rect.top, ref.rect.left);
        return cells_.block(ref.sheet, ref.rect);
    }

    // One more level of parentheses or of a call; past the bound the formula is an error.
    bool deeper() {
        if (++depth_ <= files::kMaxFormulaDepth) return true;
        noteError(kErrorValue);
        fail();
        return false;
    }

    QVariant primary() {
        const Token* t = peek();
        if (!t) return fail();
        ++pos_;
        switch (t->kind) {
            case TokenKind::Number: {
                bool ok = false;
                const double d = t->text.toDouble(&ok);
                return ok && std::isfinite(d) ? QVariant(d) : fail();
            }
            case TokenKind::String: return t->text.mid(1, t->text.size() - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
            case TokenKind::Ref: return reference(t->ref);
            case TokenKind::Error: return errorValue(t->text.toString());
            case TokenKind::Open: {
                if (!deeper()) return {};
                QVariant v = comparison();
                --depth_;
                if (!peek() || peek()->kind != TokenKind::Close) return fail();
                ++pos_;
                return v;
            }
            case TokenKind::Function: {
                if (!deeper()) return {};
                QVariant v = call(t->text.toString().toUpper());
                --depth_;
                return v;
            }
            default: return fail();
        }
    }

    QVariant call(const QString& name) {
        ++pos_;  // the opening parenthesis
        QVariantList args;
        while (peek() && peek()->kind != TokenKind::Close) {
            args.push_back(argument());
            if (peek() && peek()->kind == TokenKind::Comma) ++pos_;
            else break;
        }
        if (!peek() || peek()->kind != TokenKind::Close) return fail();
        ++pos_;
        if (name == u"IF") return choice(args);
        for (const QVariant& a : args)
            for (const QVariant& v : a.typeId() == QMetaType::QVariantList ? a.toList() : QVariantList{a})
                if (isErrorValue(v)) noteError(errorCode(v));
        if (!error_.isEmpty()) return 0.0;
        const QVariant result = name == u"AND" || name == u"OR" ? logical(name, args) : apply(name, args);
        return result.isValid() ? result : fail();
    }

    // One argument of a call, its error kept in its value: IF passes over the errors of the
    // branch it does not take.
    QVariant argument() {
        const QString outer = std::exchange(error_, QString());
        QVariant v = comparison();
        if (!error_.isEmpty()) v = errorValue(error_);
        error_ = outer;
        return v;
    }

    // The truth of a value as IF, AND and OR read it: a number or TRUE/FALSE; a text has none.
    static std::optional<bool> truth(const QVariant& v) {
        if (v.typeId() == QMetaType::QString) return std::nullopt;
        const auto n = number(v);
        return n ? std::optional<bool>(*n != 0) : std::nullopt;
    }

    // IF(condition, then[, else]): the branch taken; FALSE when there is no else.
    QVariant choice(const QVariantList& args) {
        if (args.size() < 2 || args.size() > 3) return fail();
        const QVariant condition = scalar(args[0]);
        if (isErrorValue(condition)) {
            noteError(errorCode(condition));
            return 0.0;
        }
        const auto yes = truth(condition);
        if (!yes) {
            noteError(kErrorValue);
            return 0.0;
        }
        const QVariant taken = *yes ? args[1] : args.size() == 3 ? args[2] : QVariant(false);
        if (isErrorValue(scalar(taken))) noteError(errorCode(scalar(taken)));
        return taken;
    }

    // AND and OR over the truths of their arguments; the texts and empty cells of a block do not
    // count, and no truth at all is #VALUE!.
    QVariant logical(const QString& name, const QVariantList& args) {
        std::vector<bool> truths;
        for (const QVariant& a : args) {
            if (a.typeId() == QMetaType::QVariantList) {
                for (const QVariant& v : a.toList())
                    if (!v.isNull() && v.typeId() != QMetaType::QString)
                        if (const auto t = truth(v)) truths.push_back(*t);
                continue;
            }
            const auto t = truth(a);
            if (!t) {
                noteError(kErrorValue);
                return false;
            }
            truths.push_back(*t);
        }
        if (truths.empty()) {
            noteError(kErrorValue);
            return false;
        }
        return name == u"AND" ? std::all_of(truths.begin(), truths.end(), [](bool t) { return t; })
                              : std::any_of(truths.begin(), truths.end(), [](bool t) { return t; });
    }

    // Numbers of the arguments as SUM counts them: texts and empty cells of a block are skipped.
    static std::vector<double> numbers(const QVariantList& args) {
        std::vector<double> out;
        for (const QVariant& a : args) {
            if (a.typeId() == QMetaType::QVariantList) {
                for (const QVariant& v : a.toList())
                    if (!v.isNull() && v.typeId() != QMetaType::QString)
                        if (const auto d = number(v)) out.push_back(*d);
            } else if (const auto d = number(a)) {
                out.push_back(*d);
            }
        }
        return out;
    }

    static QVariant apply(const QString& name, const QVariantList& args) {
        const std::vector<double> values = numbers(args);
        if (name == u"SUM") {
            double sum = 0;
            for (double v : values) sum += v;
            return sum;
        }
        if (name == u"COUNT") return double(values.size());
        if (name == u"MIN" || name == u"MAX") {
            if (values.empty()) return 0.0;
            return name == u"MIN" ? *std::min_element(values.begin(), values.end())
                                  : *std::max_element(values.begin(), values.end());
        }
        if (name == u"AVERAGE") {
            if (values.empty()) return QVariant();
            double sum = 0;
            for (double v : values) sum += v;
            return sum / double(values.size());
        }
        if (name == u"ABS" && values.size() == 1) return std::fabs(values[0]);
        if (name == u"ROUND" && values.size() == 2) {
            const double digits = std::clamp(std::trunc(values[1]), -308.0, 308.0);
            const double scale = std::pow(10.0, digits);
            const double scaled = values[0] * scale;
            if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return values[0];  // already whole
            return std::round(scaled) / scale;  // halves away from zero, as the sheet does
        }
        return QVariant();
    }

    QVariant fail() {
        failed_ = true;
        return QVariant();
    }

    const std::vector<Token>& tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    bool failed_ = false;
    QString error_;
    CellSource& cells_;
};

}  // namespace

// The tokens are views into the text, both kept together where a move does not take them.
struct LexedFormula::Parts {
    QString text;
    std::vector<Token> tokens;
};

LexedFormula::LexedFormula(const QString& formula) : parts_(std::make_unique<Parts>()) {
    parts_->text = formula;
    if (formula.size() > files::kMaxFormulaLength) return;
    // Spaces between tokens are read once, here, not at each computing.
    parts_->tokens = lex(parts_->text);
    std::erase_if(parts_->tokens, [](const Token& t) { return t.kind == TokenKind::Space; });
}

LexedFormula::~LexedFormula() = default;
LexedFormula::LexedFormula(LexedFormula&&) noexcept = default;
LexedFormula& LexedFormula::operator=(LexedFormula&&) noexcept = default;

QVariant LexedFormula::evaluate(CellSource& cells) const {
    // Longer than the spreadsheet keeps a formula: an error at once, whatever it holds.
    if (parts_->text.size() > files::kMaxFormulaLength) return errorValue(kErrorValue);
    return Evaluator(parts_->tokens, cells).run();
}

}  // namespace excel
