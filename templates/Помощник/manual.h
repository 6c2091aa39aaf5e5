#pragma once
// The user manual: its text, kept beside the assistant's pages in Markdown, laid out by Qt into a
// PDF of A4 pages with a title, a table of contents that gives each section's page, and the
// page number at every page's foot.

#include <QString>
#include <QStringList>

namespace manual {

// The menu paths the text names: every «A → B → C» (guillemets around captions joined by
// arrows), each as its captions in order.
QList<QStringList> MenuPathsIn(const QString& text);

// Writes the PDF of the Markdown file at source. The pictures it names are read from
// picturesFolder; a missing picture fails the build, as a missing page would. Returns an empty
// text on success, else what failed.
QString WriteManualPdf(const QString& source, const QString& picturesFolder, const QString& pdf);

}  // namespace manual
