#pragma once
// The program's updates: the window with the news of a newer version, and the swap that puts a
// new updater, left in the folder "WinSys", in place of the old one at start-up.

#include <QDialog>
#include <QString>
#include <QTextBrowser>

class QPushButton;

namespace shell {

// The news of a newer version: an HTML fragment, newest entry first. This version fetches none,
// so it is always empty.
QString UpdateNews();

// The page the window shows: entities decoded, the entries of the installed version and older
// ones dropped, links reduced to their captions, and the "all changes" link text removed.
QString TransformUpdateNews(const QString& news, const QString& installedVersion);

// A browser that loads nothing on its own: no pictures, style sheets or pages, local or remote.
class NewsView : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

class FrmObnova : public QDialog {
    Q_OBJECT
public:
    // The window on the news (an HTML fragment, newest entry first), rewritten into the page shown.
    explicit FrmObnova(const QString& news, QWidget* owner = nullptr);

    NewsView* WebBrowser1;
    QPushButton* Ok;      // "Обновить"
    QPushButton* Cancel;  // "Закрыть"
    bool updateChosen = false;  // "Обновить" was pressed

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the news modally. Returns true after "Обновить", false after "Закрыть" or the close box.
bool ShowUpdateNews(const QString& news, QWidget* owner = nullptr);

// The swap in the program folder (the start-up of the main window runs it).
void ReplaceUpdater();
// The swap in a given folder: the new updater is copied under a temporary name, checked, and
// renamed over the old one; "WinSys" is removed only then, so a failed copy loses nothing.
// Returns false when a new updater was there but could not be put in place.
bool ReplaceUpdaterIn(const QString& programFolder);
// Registers the swap as the start-up step of the main window.
void RegisterUpdaterSwap();

}  // namespace shell
