#include "shell/updates.h"

#include "platform/files/folders.h"
#include "platform/ui/messages.h"
#include "shell/placement.h"
#include "shell/startupchecks.h"
#include "shell/supportletter_checks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace shell {

namespace {

// Whether the version found at index stands alone, not as part of a longer number such as
// 10.4.45 or 110.4.4.
bool isWholeVersion(const QString& text, qsizetype index, qsizetype length) {
    const auto digitAt = [&](qsizetype i) { return i >= 0 && i < text.size() && text.at(i).isDigit(); };
    const auto at = [&](qsizetype i, char c) { return i >= 0 && i < text.size() && text.at(i) == QLatin1Char(c); };
    const qsizetype before = index - 1, after = index + length;
    if (digitAt(before) || at(before, '.')) return false;
    return !digitAt(after) && !(at(after, '.') && digitAt(after + 1));
}

qsizetype findVersion(const QString& text, const QString& version) {
    for (qsizetype i = text.indexOf(version); i >= 0; i = text.indexOf(version, i + 1))
        if (isWholeVersion(text, i, version.size())) return i;
    return -1;
}

// Drops the entry of the installed version and every older one: the text is cut before the
// last "<br" that ends before the three-character tag in front of the version.
QString newerEntriesOnly(const QString& text, const QString& version) {
    const qsizetype index = findVersion(text, version);
    if (index < 0) return text;
    const qsizetype keep = index + 1 - 3;  // the characters before the tag, counted as the news counts them
    if (keep <= 0) return text;
    const qsizetype br = text.left(keep).lastIndexOf(QLatin1String("<br"));
    return br < 0 ? text : text.left(br);
}

bool startsAnchor(const QString& text, qsizetype i) {
    if (i + 2 >= text.size()) return false;
    const QChar next = text.at(i + 2);
    return next.isSpace() || next == QLatin1Char('>');
}

// Every link becomes its caption. An "<a" without its "</a>" leaves the rest as it is.
QString linksAsCaptions(QString text) {
    qsizetype from = 0;
    while (true) {
        const qsizetype p = text.indexOf(QLatin1String("<a"), from, Qt::CaseInsensitive);
        if (p < 0) break;
        if (!startsAnchor(text, p)) {
            from = p + 2;
            continue;
        }
        const qsizetype end = text.indexOf(QLatin1String("</a>"), p, Qt::CaseInsensitive);
        if (end < 0) break;
        const qsizetype gt = text.indexOf(QLatin1Char('>'), p);
        const QString caption = gt < end ? text.mid(gt + 1, end - gt - 1) : QString();
        text = text.left(p) + caption + text.mid(end + 4);
        from = p;
    }
    return text;
}

int twipsToPixels(int twips) { return int(std::lround(twips / screenTwipsPerPixel().x)); }

bool sameContent(const QString& a, const QString& b) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size()) return false;
    QCryptographicHash ha(QCryptographicHash::Sha256), hb(QCryptographicHash::Sha256);
    return ha.addData(&fa) && hb.addData(&fb) && ha.result() == hb.result();
}

// Puts from in place of to in one step, so that there is always an updater under its name.
bool renameOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

QString TransformUpdateNews(const QString& news, const QString& installedVersion) {
    QString text = news;
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text = newerEntriesOnly(text, installedVersion);
    text = QStringLiteral("<HTML><body>") + text + QStringLiteral("</body></HTML>");
    text = linksAsCaptions(text);
    text.remove(QStringLiteral("Смотреть все изменения >>"));
    return text;
}

QVariant NewsView::loadResource(int, const QUrl&) { return {}; }

FrmObnova::FrmObnova(const QString& news, QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Информация об обновлениях"));
    WebBrowser1 = new NewsView(this);
    WebBrowser1->setOpenLinks(false);
    Ok = new QPushButton(QStringLiteral("Обновить"), this);
    Cancel = new QPushButton(QStringLiteral("Закрыть"), this);
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, [this] {
        updateChosen = true;
        accept();
    });
    connect(Cancel, &QPushButton::clicked, this, [this] {
        updateChosen = false;
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser1);
    layout->addLayout(buttons);
    // Only the height may change.
    setFixedWidth(twipsToPixels(7755));
    resize(twipsToPixels(7755), twipsToPixels(6030));

    WebBrowser1->setHtml(TransformUpdateNews(news, ProgramVersion()));
}

void FrmObnova::keyPressEvent(QKeyEvent* event) {
    // Esc answers as "Закрыть" does; so does the close box, which only closes.
    if (event->key() == Qt::Key_Escape) {
        Cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString UpdateNews() { return {}; }

bool ShowUpdateNews(const QString& news, QWidget* owner) {
    FrmObnova window(news, owner);
    ui::execDialog(window);
    return window.updateChosen;
}

bool ReplaceUpdaterIn(const QString& programFolder) {
    const QDir folder(programFolder);
    QDir winSys(folder.filePath(QStringLiteral("WinSys")));
    if (!winSys.exists()) return true;
    const QString fresh = winSys.filePath(QStringLiteral("Update.exe"));
    if (QFileInfo(fresh).isFile()) {
        const QString target = folder.filePath(QStringLiteral("Update.exe"));
        const QString temp = target + QStringLiteral(".new");
        QFile::remove(temp);
        const bool placed = QFile::copy(fresh, temp) && sameContent(fresh, temp) && renameOver(temp, target);
        if (!placed) {
            QFile::remove(temp);
            return false;  // the new updater waits in WinSys for the next start
        }
    }
    winSys.removeRecursively();
    return true;
}

void ReplaceUpdater() { ReplaceUpdaterIn(files::programFolder()); }

void RegisterUpdaterSwap() { SetStartupHook(StartupHook::ReplaceUpdater, ReplaceUpdater); }

}  // namespace shell
