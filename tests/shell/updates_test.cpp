/*
 * Checks three parts of the update feature: the rewriting of the news text, the modal window that
 * shows it, and the swap of the updater program in a folder. The text cases compare whole strings.
 * The window is driven by a callback that is set before ShowUpdateNews is called, since that call
 * returns only once the dialog has been answered. The swap cases work on real files in a temporary
 * folder held by the UpdaterSwap fixture and compare contents afterwards to tell which updater
 * ended up where.
 */
#include "shell/updates.h"

#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The news comes back inside this frame in each case below, so the table holds only the inner
// text. The comparison is exact, so even the upper and lower case of the frame's tags counts.
QString wrapped(const QString& body) { return QStringLiteral("<HTML><body>") + body + QStringLiteral("</body></HTML>"); }

TEST(UpdateNews, TransformCases) {
    struct Case {
        const char* what;
        const char16_t* news;
        const char16_t* shown;
    };
    const Case cases[] = {
        {"newer entries stay", u"<br><b>10.4.6</b> новое<br><b>10.4.5</b> ещё<br><b>10.4.4</b> старое<br><b>10.4.3</b> давнее",
         u"<br><b>10.4.6</b> новое<br><b>10.4.5</b> ещё"},
        {"installed version not mentioned", u"<br><b>10.4.6</b> новое", u"<br><b>10.4.6</b> новое"},
        {"first entry without a <br before it", u"<b>10.4.4</b> старое", u"<b>10.4.4</b> старое"},
        {"a longer version is another version", u"<br><b>10.4.45</b> a<br><b>110.4.4</b> b<br><b>10.4.4.1</b> c",
         u"<br><b>10.4.45</b> a<br><b>110.4.4</b> b<br><b>10.4.4.1</b> c"},
        {"version at the end of a sentence", u"<br><b>11.0.0</b> a<br><i>v</i> 10.4.4. b", u"<br><b>11.0.0</b> a"},
        {"encoded tags become tags", u"&lt;b&gt;жирный&lt;/b&gt; &amp;amp;", u"<b>жирный</b> &amp;"},
        {"links become captions", u"до <a href=\"https://example.com/x\">Подробнее</a> после <A HREF='y'>ещё</A>!",
         u"до Подробнее после ещё!"},
        {"an unclosed link stays", u"<a href=\"x\">хвост", u"<a href=\"x\">хвост"},
        {"other tags starting with a", u"<abbr>АБ</abbr>", u"<abbr>АБ</abbr>"},
        {"the all-changes text goes", u"новое <a href=\"z\">Смотреть все изменения >></a>", u"новое "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::TransformUpdateNews(QString::fromUtf16(c.news), QStringLiteral("10.4.4")),
                  wrapped(QString::fromUtf16(c.shown)))
            << c.what;
}

TEST(UpdateNews, TheWindowShowsTheNewsAndAnswersByItsButtons) {
    // Each opening shows its own news, nothing of the one before.
    struct Case {
        const char16_t* news;
        const char16_t* shown;
        bool update;
    };
    // The image leaves one object replacement character, U+FFFC, in the plain text, which is why
    // the first case expects it after the word. The first news has encoded tags and the second
    // real ones; both must end up as formatting and not as visible text.
    for (const Case c : {Case{u"&lt;b&gt;Новое&lt;/b&gt; <img src=\"http://example.com/p.png\">", u"Новое \uFFFC", true},
                         Case{u"<i>Другое</i>", u"Другое", false}}) {
        // The callback clicks a real button and returns the result that the click left on the
        // dialog, so the check on ShowUpdateNews tests how the buttons are wired and not a value
        // chosen here.
        test::onNextDialog([&](QDialog& d) {
            auto& w = static_cast<shell::FrmObnova&>(d);
            EXPECT_EQ(w.WebBrowser1->document()->toPlainText().trimmed(), QString::fromUtf16(c.shown));
            (c.update ? w.Ok : w.Cancel)->click();
            return d.result();
        });
        EXPECT_EQ(shell::ShowUpdateNews(QString::fromUtf16(c.news)), c.update);
    }
}

TEST(UpdateNews, TheViewLoadsNoResources) {
    shell::NewsView view;
    // An invalid QVariant means that nothing was loaded. The view is asked directly, once for a
    // web address and once for a local file, as news text could name either.
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://example.com/p.png"))).isValid());
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))).isValid());
}

class UpdaterSwap : public ::testing::Test {
protected:
    // Each case of a table gets a folder of its own.
    void freshFolder() { dir = std::make_unique<test::TempDir>(); }
    QString path(const QString& name) const { return dir->file(name); }
    // Makes the parent folders first, so writing WinSys/Update.exe also creates WinSys. The file
    // is closed when f goes out of scope, so its content is complete before the code under test
    // reads it.
    void write(const QString& name, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    // A file that cannot be opened reads as empty, just like an empty file, so the tests compare
    // with content that is not empty.
    QByteArray read(const QString& name) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::unique_ptr<test::TempDir> dir = std::make_unique<test::TempDir>();
};

TEST_F(UpdaterSwap, ANewUpdaterReplacesTheOldOneAndWinSysGoes) {
    write(QStringLiteral("Update.exe"), "old");
    write(QStringLiteral("WinSys/Update.exe"), "new updater");
    write(QStringLiteral("WinSys/readme.txt"), "x");
    // A read-only file must not keep WinSys from being removed; Windows refuses to delete such a
    // file until it is made writable.
    QFile(path(QStringLiteral("WinSys/readme.txt"))).setPermissions(QFileDevice::ReadOwner);
    EXPECT_TRUE(shell::ReplaceUpdaterIn(dir->path()));
    EXPECT_EQ(read(QStringLiteral("Update.exe")), "new updater");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("WinSys"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Update.exe.new"))));
}

TEST_F(UpdaterSwap, WithoutWinSysNothingHappensAndAnEmptyWinSysGoes) {
    write(QStringLiteral("Update.exe"), "old");
    // No WinSys folder means there is nothing to replace, and that counts as success.
    EXPECT_TRUE(shell::ReplaceUpdaterIn(dir->path()));
    EXPECT_EQ(read(QStringLiteral("Update.exe")), "old");

    write(QStringLiteral("WinSys/other.dll"), "x");
    EXPECT_TRUE(shell::ReplaceUpdaterIn(dir->path()));
    EXPECT_EQ(read(QStringLiteral("Update.exe")), "old");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("WinSys"))));
}

// A copy that cannot be made, or cannot be put in place, keeps both updaters: the old one where
// it was and the new one in WinSys for the next start.
TEST_F(UpdaterSwap, AFailedCopyLosesNeitherUpdater) {
    struct Case {
        const char* what;
        const char* blocker;  // a folder, with a file in it, where a file must go
        const char* oldUpdater;
    };
    // In the first case a folder takes the name of the temporary copy, so the copy cannot be made.
    // In the second it takes the place of Update.exe itself, so there is no old updater file to
    // write or compare, hence the null.
    const Case cases[] = {
        {"temporary name taken", "Update.exe.new/keep", "Update.exe"},
        {"old updater cannot be replaced", "Update.exe/keep", nullptr},
    };
    for (const Case& c : cases) {
        // In the same folder the blocker of the first case would still be there in the second and
        // could be the reason for its failure.
        freshFolder();
        write(QString::fromLatin1(c.blocker), "blocked");
        if (c.oldUpdater) write(QString::fromLatin1(c.oldUpdater), "old");
        write(QStringLiteral("WinSys/Update.exe"), "new updater");
        EXPECT_FALSE(shell::ReplaceUpdaterIn(dir->path())) << c.what;
        EXPECT_EQ(read(QStringLiteral("WinSys/Update.exe")), "new updater") << c.what;
        if (c.oldUpdater) {
            EXPECT_EQ(read(QString::fromLatin1(c.oldUpdater)), "old") << c.what;
        }
    }
}

}  // namespace
