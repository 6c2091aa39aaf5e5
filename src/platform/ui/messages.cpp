#include "platform/ui/messages.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>

namespace ui {

namespace {

QString& titleStore() {
    static QString title = QStringLiteral("Трапевик");
    return title;
}

QLocale russian() { return QLocale(QLocale::Russian, QLocale::Russia); }

// Qt's file dialog writes sizes and dates in the system's language, and a folder's type in
// English, which its translation does not reach: the program's file dialogs show them in Russian.
class RussianFileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        switch (index.column()) {
        case kSizeColumn:
            if (info.isFile()) return russian().formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
            break;
        case kTypeColumn:
            if (info.isDir()) return QStringLiteral("Папка");
            break;
        case kDateColumn: return russian().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3;  // the file system model's columns
};

// Qt's file dialog gives its columns fixed widths, too narrow for a Russian type ("Архив ZIP"), a
// date with its whole year or a long name. Each time it shows a folder, the size, type and date
// columns take what their texts and captions need and the name column the rest; a dialog too
// narrow for every name whole widens as far as its screen allows, the longest names eliding there.
class FileColumnsFit : public QObject {
public:
    explicit FileColumnsFit(QFileDialog& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
        if (auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel()))
            connect(files, &QFileSystemModel::directoryLoaded, this, &FileColumnsFit::fitLater);
        connect(&dialog, &QFileDialog::directoryEntered, this, &FileColumnsFit::fitLater);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show) fitLater();
        return false;
    }

private:
    // Once the view has laid out the rows the model has just given it.
    void fitLater() { QMetaObject::invokeMethod(this, &FileColumnsFit::fit, Qt::QueuedConnection); }

    static int need(const QTreeView* view, int column) {
        const QAbstractItemView* cells = view;  // the view's own size hint of a column, which the tree hides
        return std::max(cells->sizeHintForColumn(column), view->header()->sectionSizeHint(column));
    }

    void fit() {
        auto* view = dialog_.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!view || !dialog_.isVisible() || !view->model()) return;
        QHeaderView* header = view->header();
        int details = 0;
        for (int c = kFirstDetailColumn; c < header->count(); ++c)
            if (!header->isSectionHidden(c)) details += need(view, c);
        const int wanted = details + need(view, kNameColumn);
        int room = view->viewport()->width();
        if (wanted > room) {
            const QScreen* screen = dialog_.screen();
            const int most = screen ? screen->availableGeometry().width() - (dialog_.frameGeometry().width() - dialog_.width()) : dialog_.width();
            const int wider = std::clamp(dialog_.width() + wanted - room, dialog_.width(), std::max(dialog_.width(), most));
            room += wider - dialog_.width();
            dialog_.resize(wider, dialog_.height());
            if (screen && !screen->availableGeometry().contains(dialog_.frameGeometry()))
                dialog_.move(std::max(screen->availableGeometry().left(), screen->availableGeometry().right() - dialog_.frameGeometry().width()),
                             dialog_.y());
        }
        for (int c = kFirstDetailColumn; c < header->count(); ++c)
            if (!header->isSectionHidden(c)) header->resizeSection(c, need(view, c));
        header->resizeSection(kNameColumn, std::max(0, room - details));
    }

    static constexpr int kNameColumn = 0, kFirstDetailColumn = 1;  // the file system model's columns
    QFileDialog& dialog_;
};

// The dialog is Qt's own, not the desktop's, so that all of it reads in Russian.
void showFileDetailsInRussian(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dynamic_cast<RussianFileDetails*>(dialog.proxyModel())) return;
    dialog.setProxyModel(new RussianFileDetails(&dialog));
    new FileColumnsFit(dialog);
}

MessageHandler& messageHandler() {
    static MessageHandler h;
    return h;
}

DialogHandler& dialogHandler() {
    static DialogHandler h;
    return h;
}

QPointer<QWidget>& mainWindow() {
    static QPointer<QWidget> w;
    return w;
}

// The program's own captions for the box buttons, so that they never fall back to English.
QString russianCaption(int answer) {
    switch (answer) {
    case Ok: return QStringLiteral("OK");
    case Cancel: return QStringLiteral("Отмена");
    case Abort: return QStringLiteral("Прервать");
    case Retry: return QStringLiteral("Повторить");
    case Ignore: return QStringLiteral("Пропустить");
    case Yes: return QStringLiteral("Да");
    case No: return QStringLiteral("Нет");
    default: return {};
    }
}

struct ButtonSet {
    int buttons;
    QList<QPair<QMessageBox::StandardButton, int>> list;  // in the order the box shows them
};

const ButtonSet kButtonSets[] = {
    {OkOnly, {{QMessageBox::Ok, Ok}}},
    {OkCancel, {{QMessageBox::Ok, Ok}, {QMessageBox::Cancel, Cancel}}},
    {AbortRetryIgnore, {{QMessageBox::Abort, Abort}, {QMessageBox::Retry, Retry}, {QMessageBox::Ignore, Ignore}}},
    {YesNoCancel, {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}, {QMessageBox::Cancel, Cancel}}},
    {YesNo, {{QMessageBox::Yes, Yes}, {QMessageBox::No, No}}},
    {RetryCancel, {{QMessageBox::Retry, Retry}, {QMessageBox::Cancel, Cancel}}},
};

const ButtonSet& buttonSet(int buttons) {
    for (const ButtonSet& s : kButtonSets)
        if (s.buttons == buttons) return s;
    return kButtonSets[0];
}

QMessageBox::Icon qtIcon(int icon) {
    switch (icon) {
    case Critical: return QMessageBox::Critical;
    case Question: return QMessageBox::Question;
    case Exclamation: return QMessageBox::Warning;
    case Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int defaultIndex(const Message& m, const ButtonSet& set) {
    return std::min<int>(m.defaultButton / 256, set.list.size() - 1);
}

int showRealBox(const Message& m) {
    const ButtonSet& set = buttonSet(m.buttons);
    const std::unique_ptr<QMessageBox> box = makeMessageBox(m, mainWindow().data());
    const auto clicked = QMessageBox::StandardButton(box->exec());
    for (const auto& [qb, answer] : set.list)
        if (qb == clicked) return answer;
    // Closing the box answers as its cancel button would, or OK when it has none.
    for (const auto& [qb, answer] : set.list)
        if (answer == Cancel) return Cancel;
    return set.list.back().second;
}

}  // namespace

QString appTitle() { return titleStore(); }
void setAppTitle(const QString& title) { titleStore() = title; }

int defaultAnswer(const Message& m) {
    const ButtonSet& set = buttonSet(m.buttons);
    return set.list[defaultIndex(m, set)].second;
}

std::unique_ptr<QMessageBox> makeMessageBox(const Message& m, QWidget* parent) {
    const ButtonSet& set = buttonSet(m.buttons);
    auto box = std::make_unique<QMessageBox>(qtIcon(m.icon), m.title, m.text, QMessageBox::NoButton, parent);
    for (const auto& [qb, answer] : set.list) box->addButton(qb)->setText(russianCaption(answer));
    box->setDefaultButton(set.list[defaultIndex(m, set)].first);
    return box;
}

bool installRussianTranslations() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // Month and day names, file types and the figures of Qt's own widgets, whatever the system's
    // language; the program formats its own numbers and dates itself.
    QLocale::setDefault(russian());
    auto* translator = new QTranslator(app);
    if (!translator->load(russian(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

int msgBox(const QString& text, int style, const QString& title) {
    Message m;
    m.text = text;
    m.title = title.isEmpty() ? appTitle() : title;
    m.buttons = style & 0x0F;
    m.icon = style & 0x70;
    m.defaultButton = style & 0x300;
    if (messageHandler()) return messageHandler()(m);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return defaultAnswer(m);
    return showRealBox(m);
}

int execDialog(QDialog& dialog) {
    if (auto* files = qobject_cast<QFileDialog*>(&dialog)) showFileDetailsInRussian(*files);
    if (dialogHandler()) return dialogHandler()(dialog);
    return dialog.exec();
}

void setMessageHandler(MessageHandler handler) { messageHandler() = std::move(handler); }
void setDialogHandler(DialogHandler handler) { dialogHandler() = std::move(handler); }
void setMainWindow(QWidget* window) { mainWindow() = window; }

}  // namespace ui
