#pragma once
// Opens the record editor as a user would see it: loaded, shown offscreen and active, so that
// focus moves and key presses reach its controls.

#include "fixture.h"

#include "recordeditor/frmsd1.h"

#include <QApplication>

#include <memory>

namespace test {

class EditorEvents : public EditorDb {
protected:
    std::unique_ptr<recordeditor::frmSD1> open(int code, long long id = 0, bool copy = false) {
        recordeditor::EditorRequest opening = request;
        opening.listCode = code;
        opening.recordId = id;
        opening.copy = copy;
        return std::make_unique<recordeditor::frmSD1>(opening);
    }
    // What the editor is opened with beside its list code, row and copy mode.
    recordeditor::EditorRequest request;
    // Shows the editor without waiting: the window is made active at once.
    std::unique_ptr<recordeditor::frmSD1> show(int code, long long id = 0, bool copy = false) {
        auto editor = open(code, id, copy);
        editor->show();
        QApplication::setActiveWindow(editor.get());
        return editor;
    }
    long long product(const QString& name, const QStringList& columns = {}, const QVariantList& values = {}) {
        return insert("products", QStringList{"pname"} + columns, QVariantList{name} + values);
    }
};

}  // namespace test
