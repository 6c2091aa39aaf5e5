/*
 * Works out from the text of an INSERT, REPLACE or UPDATE, without asking the engine, which column
 * each bound parameter's value reaches, and whether it is stored as it is or goes into an
 * expression. The statement is cut into tokens, one forward-moving cursor walks them clause by
 * clause, and each column value is recorded in the result. A shared set keeps the places of
 * parameters met in column values, so that a last pass over the whole statement reports the
 * others, without a column. A separate function converts or refuses a number passed as text where
 * a parameter stands in an expression.
 */
#include "platform/dao/writetargets.h"

#include "platform/dao/dao.h"

#include <QSet>
#include <QStringList>

namespace dao {

namespace {

struct Token {
    enum Kind { Word, Name, Text, Param, Punct } kind;
    QString text;  // a word in upper case, a name without its quotes, a parameter as written
    int index = 0;  // a parameter's number
    int at = -1;    // the token's place in the statement
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QChar(0x2116); }

// Splits the statement into tokens; a parameter is numbered as the engine numbers it.
QVector<Token> tokenize(const QString& sql) {
    QVector<Token> out;
    int maxIndex = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) { ++i; continue; }
        // Comments go before the general punctuation branch, or a "?" or quote inside one would be
        // read as part of the statement.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            QString body;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] != close) { body += sql[j]; continue; }
                // A doubled closing quote stands for one: 'it''s' gives it's. Square brackets have
                // no such form, so the first "]" ends the name.
                if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) { body += close; ++j; continue; }
                break;
            }
            out.push_back({c == QLatin1Char('\'') ? Token::Text : Token::Name, body});
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < n && sql[j].isDigit()) ++j;
            // A bare "?" takes one more than the largest number so far: "?, ?5, ?" gives 1, 5 and
            // 6.
            const int index = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : maxIndex + 1;
            maxIndex = std::max(maxIndex, index);
            out.push_back({Token::Param, sql.mid(i, j - i), index});
            i = j;
            continue;
        }
        if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n && isWordChar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(sql[j])) ++j;
            out.push_back({Token::Param, sql.mid(i, j - i), 0});
            i = j;
            continue;
        }
        // A dot belongs to the word only when the word starts with a digit: 1.5 is one token,
        // while t.name is three, as tableName() expects.
        if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && (isWordChar(sql[j]) || (sql[j] == QLatin1Char('.') && c.isDigit()))) ++j;
            // Upper case lets keywords be compared exactly, but unquoted table and column names
            // come out in upper case too. Quoted ones keep their spelling, so names from here need
            // a comparison without case.
            out.push_back({Token::Word, sql.mid(i, j - i).toUpper()});
            i = j;
            continue;
        }
        // Operators are cut into single characters: "<=" becomes "<" and "=". isComparison()
        // relies on this.
        out.push_back({Token::Punct, QString(c)});
        ++i;
    }
    // The place is set before any token is copied into a group, so a copy can still be matched
    // with its original in the full list.
    for (int k = 0; k < out.size(); ++k) out[k].at = k;
    return out;
}

using Group = QVector<Token>;

// A cursor that never moves back. The is… tests leave it in place, and the take… methods advance
// it only on a match. It serves a whole statement as well as a single group, as in rowValue().
class Reader {
public:
    explicit Reader(QVector<Token> t) : t_(std::move(t)) {}

    const QVector<Token>& tokens() const { return t_; }

    bool atEnd() const { return i_ >= t_.size() || isPunct(QStringLiteral(";")); }
    bool isWord(const char* w) const { return i_ < t_.size() && t_[i_].kind == Token::Word && t_[i_].text == QLatin1String(w); }
    bool isPunct(const QString& p) const { return i_ < t_.size() && t_[i_].kind == Token::Punct && t_[i_].text == p; }
    bool takeWord(const char* w) { return isWord(w) ? (++i_, true) : false; }
    bool takePunct(const char* p) { return isPunct(QLatin1String(p)) ? (++i_, true) : false; }
    // May step past the last token: the tests compare the place with the size before they read.
    void skip() { ++i_; }

    // A name, perhaps with its schema; a table of the temporary schema gives "".
    QString tableName() {
        if (i_ >= t_.size() || (t_[i_].kind != Token::Word && t_[i_].kind != Token::Name)) return {};
        QString name = t_[i_++].text;
        if (takePunct(".")) {
            if (i_ >= t_.size()) return {};
            const bool temp = name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0;
            name = t_[i_++].text;
            // The empty name makes writeTargets() return an empty result for a temporary table.
            if (temp) return {};
        }
        return name;
    }

    // The items of a parenthesised list, split at its own commas.
    QVector<Group> parenthesised() {
        // Without an opening bracket the list is empty and the cursor stays. "(a, f(b, c))" gives
        // two items, a and f(b, c), while "()" gives one empty item.
        QVector<Group> items;
        if (!takePunct("(")) return items;
        items.push_back({});
        int depth = 0;
        for (; i_ < t_.size(); ++i_) {
            const Token& tk = t_[i_];
            if (tk.kind == Token::Punct && tk.text == QLatin1String("(")) ++depth;
            // The same test lowers the depth for an inner bracket and ends the list at the outer
            // one.
            if (tk.kind == Token::Punct && tk.text == QLatin1String(")") && depth-- == 0) { ++i_; break; }
            if (depth == 0 && tk.kind == Token::Punct && tk.text == QLatin1String(",")) { items.push_back({}); continue; }
            items.back().push_back(tk);
        }
        return items;
    }

    // Items split at commas outside parentheses, up to one of the stop words at the top level.
    QVector<Group> itemsUntil(std::initializer_list<const char*> stops) {
        QVector<Group> items{{}};
        int depth = 0;
        for (; i_ < t_.size(); ++i_) {
            const Token& tk = t_[i_];
            // Stop words count only outside brackets, so the FROM of a subquery does not end the
            // list. The stop word itself is left for the caller.
            if (depth == 0 && (atEnd() || std::any_of(stops.begin(), stops.end(), [&](const char* w) { return isWord(w); })))
                break;
            if (tk.kind == Token::Punct && tk.text == QLatin1String("(")) ++depth;
            if (tk.kind == Token::Punct && tk.text == QLatin1String(")")) --depth;
            if (depth == 0 && tk.kind == Token::Punct && tk.text == QLatin1String(",")) { items.push_back({}); continue; }
            items.back().push_back(tk);
        }
        return items;
    }

    // Skips to one of the words at the top level (past a WITH's common table expressions).
    void skipTo(std::initializer_list<const char*> words) {
        // Stops on the word without taking it. If none is found the cursor ends past the last
        // token, and the caller's takeWord() calls then fail.
        int depth = 0;
        for (; i_ < t_.size(); ++i_) {
            if (depth == 0 && std::any_of(words.begin(), words.end(), [&](const char* w) { return isWord(w); })) return;
            if (isPunct(QStringLiteral("("))) ++depth;
            if (isPunct(QStringLiteral(")"))) --depth;
        }
    }

private:
    QVector<Token> t_;
    qsizetype i_ = 0;
};

// The parameter whose value an expression stores unchanged: a lone parameter, or the first
// argument of coalesce/ifnull/nz.
const Token* storedParameter(const Group& g) {
    // The result points into the group, which must outlive it; addTarget() compares that address
    // to tell the stored parameter from the others.
    if (g.size() == 1 && g[0].kind == Token::Param) return &g[0];
    static const QStringList passThrough = {QStringLiteral("COALESCE"), QStringLiteral("IFNULL"), QStringLiteral("NZ")};
    if (g.size() >= 5 && g[0].kind == Token::Word && passThrough.contains(g[0].text) && g[1].text == QLatin1String("(") &&
        g[2].kind == Token::Param && g[3].text == QLatin1String(","))
        return &g[2];
    return nullptr;
}

// The kind is checked too, so that a quoted name "IN" or a text '=' is not taken for the operator.
bool isWordToken(const Token& t, const char* w) { return t.kind == Token::Word && t.text == QLatin1String(w); }
bool isPunctToken(const Token& t, const char* p) { return t.kind == Token::Punct && t.text == QLatin1String(p); }

bool isComparison(const Token& t) {
    // Single characters are enough, because one of them always touches the parameter: "<" in "? <=
    // x", "=" in "x <= ?".
    static const QStringList punct = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("!")};
    static const QStringList words = {QStringLiteral("IS"),     QStringLiteral("NOT"),   QStringLiteral("LIKE"),
                                      QStringLiteral("GLOB"),   QStringLiteral("REGEXP"), QStringLiteral("MATCH"),
                                      QStringLiteral("BETWEEN"), QStringLiteral("IN"),   QStringLiteral("ESCAPE")};
    return (t.kind == Token::Punct && punct.contains(t.text)) || (t.kind == Token::Word && words.contains(t.text));
}

// Whether the token at k is compared with something rather than computed with: the engine then
// stores only the comparison's yes or no.
bool isCompared(const Group& g, qsizetype k) {
    // Looks at the direct neighbours: "x = ?" is a comparison, but in "? + 1 > 5" the neighbour is
    // "+", so the parameter counts as computed with.
    if ((k > 0 && isComparison(g[k - 1])) || (k + 1 < g.size() && isComparison(g[k + 1]))) return true;
    // The upper bound of BETWEEN follows an AND, with the lower bound, one token long, between the
    // two words.
    if (k >= 3 && isWordToken(g[k - 1], "AND") && isWordToken(g[k - 3], "BETWEEN")) return true;
    int depth = 0;  // an item of IN (…)
    // Walks back over closed brackets to the innermost open one, and the word before it decides:
    // "x IN (1, ?)" is a comparison, "abs(?)" is not.
    for (qsizetype j = k - 1; j >= 0; --j) {
        if (isPunctToken(g[j], ")")) ++depth;
        if (isPunctToken(g[j], "(") && depth-- == 0) return j > 0 && isWordToken(g[j - 1], "IN");
    }
    return false;
}

ParameterColumn parameterOf(const Token& p, const QString& column, int position) {
    // The name is passed on only when there is no number. A position of -1 means that the column
    // is given by name or is not known.
    return {p.index, p.index ? QString() : p.text, column, position};
}

// The value of one column: its parameters are stored or computed with for that column.
void addTarget(WriteTargets& out, QSet<int>& read, const Group& value, const QString& column, int position) {
    const Token* stored = storedParameter(value);
    // In "coalesce(?1, ?2)" the first parameter is stored, and the second goes to inExpressions
    // for the same column.
    if (stored) out.parameters.push_back(parameterOf(*stored, column, position));
    for (qsizetype k = 0; k < value.size(); ++k) {
        if (value[k].kind != Token::Param) continue;
        // Compared parameters are noted as well, so the last pass of writeTargets() does not look
        // at them again.
        read.insert(value[k].at);
        if (&value[k] != stored && !isCompared(value, k)) out.inExpressions.push_back(parameterOf(value[k], column, position));
    }
}

// A parenthesised list that is the whole group, split at its own commas; none for a subquery.
QVector<Group> rowValue(const Group& g) {
    Reader r(g);
    QVector<Group> items = r.parenthesised();
    // Anything after the closing bracket, as in "(a) + (b)", means that the group is an expression
    // and not a row.
    if (!r.atEnd() || items.isEmpty() || (!items[0].isEmpty() && isWordToken(items[0][0], "SELECT"))) return {};
    return items;
}

// The SET items of an UPDATE or of an upsert: "column = value" or "(a, b) = (value, value)".
void readSetItems(Reader& r, WriteTargets& out, QSet<int>& read) {
    for (const Group& g : r.itemsUntil({"WHERE", "FROM", "RETURNING", "ORDER", "LIMIT"})) {
        if (g.size() >= 3 && isPunctToken(g[1], "=")) {
            // The value starts after the "=" of the assignment, which would otherwise make
            // isCompared() take the parameter for a compared one.
            addTarget(out, read, g.mid(2), g[0].text, -1);
            continue;
        }
        const qsizetype eq = std::find_if(g.begin(), g.end(), [](const Token& t) { return isPunctToken(t, "="); }) - g.begin();
        if (eq >= g.size()) continue;
        const QVector<Group> columns = rowValue(g.mid(0, eq)), values = rowValue(g.mid(eq + 1));
        // For "(a, b) = (SELECT …)" the right side gives no values, so the item is passed over and
        // its parameters fall to the last pass of writeTargets().
        if (columns.size() != values.size()) continue;
        for (qsizetype k = 0; k < columns.size(); ++k)
            addTarget(out, read, values[k], columns[k].size() == 1 ? columns[k][0].text : QString(), -1);
    }
}

void readInsert(Reader& r, WriteTargets& out, QSet<int>& read) {
    if (r.takeWord("OR")) r.skip();
    // Leaves the table name empty, which writeTargets() answers with an empty result.
    if (!r.takeWord("INTO")) return;
    out.table = r.tableName();
    if (r.takeWord("AS")) r.skip();
    QStringList columns;
    if (r.isPunct(QStringLiteral("(")))
        for (const Group& g : r.parenthesised()) columns << (g.size() == 1 ? g[0].text : QString());
    // Pairs values with columns by order. For "(a, b) VALUES (?, ? + 1)" the first parameter is
    // stored in A and the second is in an expression for B; without a column list they get
    // positions 0 and 1.
    auto addRow = [&](const QVector<Group>& values) {
        for (int k = 0; k < values.size(); ++k) {
            if (columns.isEmpty()) addTarget(out, read, values[k], {}, k);
            else if (k < columns.size() && !columns[k].isEmpty()) addTarget(out, read, values[k], columns[k], -1);
        }
    };
    if (r.takeWord("VALUES")) {
        // Each row of a VALUES list starts again at the first column.
        do addRow(r.parenthesised());
        while (r.takePunct(","));
    } else if (r.takeWord("SELECT")) {
        // DISTINCT or ALL must be taken first, or "DISTINCT ?" would be two tokens and no longer a
        // lone parameter.
        if (!r.takeWord("DISTINCT")) r.takeWord("ALL");
        addRow(r.itemsUntil({"FROM", "WHERE", "GROUP", "ORDER", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW"}));
    }
    while (!r.atEnd()) {  // an upsert's ON CONFLICT … DO UPDATE SET
        // A failed chain may already have taken DO; for DO NOTHING the skip then passes over
        // NOTHING.
        if (r.takeWord("DO") && r.takeWord("UPDATE") && r.takeWord("SET")) readSetItems(r, out, read);
        else r.skip();
    }
}

void readUpdate(Reader& r, WriteTargets& out, QSet<int>& read) {
    if (r.takeWord("OR")) r.skip();
    out.table = r.tableName();
    while (!r.atEnd() && !r.isWord("SET")) r.skip();  // an alias, INDEXED BY …
    if (r.takeWord("SET")) readSetItems(r, out, read);
}

}  // namespace

WriteTargets writeTargets(const QString& sql) {
    Reader r(tokenize(sql));
    WriteTargets out;
    QSet<int> read;  // the parameters met in the columns' values
    // DELETE is a stop word so that the skip ends there; neither reader takes it, and the result
    // stays empty.
    if (r.takeWord("WITH")) r.skipTo({"INSERT", "REPLACE", "UPDATE", "DELETE"});
    if (r.takeWord("INSERT") || r.takeWord("REPLACE")) readInsert(r, out, read);
    else if (r.takeWord("UPDATE")) readUpdate(r, out, read);
    if (out.table.isEmpty()) return {};
    const QVector<Token>& all = r.tokens();
    // Covers the WITH part, WHERE, LIMIT and the like. In "UPDATE t SET a = ?1 WHERE b = ?2"
    // nothing is added: ?1 was read as a value and ?2 is compared.
    for (qsizetype k = 0; k < all.size(); ++k)
        if (all[k].kind == Token::Param && !read.contains(all[k].at) && !isCompared(all, k))
            out.inExpressions.push_back(parameterOf(all[k], {}, -1));
    return out;
}

QVariant valueInExpression(const FieldDef& column, const QVariant& v) {
    if (v.typeId() != QMetaType::QString) return v;
    bool number = false;
    parseNumber(v.toString(), &number);
    if (!number) return v;
    switch (column.type) {
    // The conversion keeps the column's rules: "1,5" becomes 1.5 for dbDouble and 2 for dbLong,
    // and "300" for dbByte throws.
    case dbByte: case dbInteger: case dbLong: case dbSingle: case dbDouble: return convertForField(column, v);
    case dbText: case dbMemo: return v;
    // Types such as dbDate and dbBoolean end here, but only for text that reads as a number; other
    // text was returned unchanged above.
    default:
        throw DaoError(errConversion, QStringLiteral("Ошибка преобразования типа данных: число в виде текста «%1» "
                                                     "передано в выражение, а не в поле; передайте его числом")
                                          .arg(v.toString()));
    }
}

}  // namespace dao
