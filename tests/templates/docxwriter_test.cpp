// The syllable breaks the document writer puts into words too wide for their table cell.
#include "docxwriter.h"

#include <gtest/gtest.h>

namespace {

TEST(Hyphenation, BreaksRussianWordsAtSyllables) {
    const struct {
        const char* word;
        const char* breaks;  // "-" where a soft hyphen goes
    } cases[] = {
        {"продовольственного", "про-до-воль-ствен-но-го"},  // ь stays with л; a cluster breaks after its first consonant
        {"скоропортящейся", "ско-ро-пор-тя-щей-ся"},        // й stays with its vowel
        {"товаросопроводительные", "то-ва-ро-соп-ро-во-ди-тель-ные"},
        {"Корректирующие", "Кор-рек-ти-рую-щие"},           // no break between vowels
        {"подъезд", "подъезд"},                              // ъ stays, and no single letter before a break
        {"область", "об-ласть"},
        {"йогурт", "йо-гурт"},
        {"ККТ", "ККТ"},                                      // no vowel, no syllables
        {"ива", "ива"},
        {"осмотр", "ос-мотр"},
    };
    for (const auto& c : cases) {
        QString shown = templates::docx::hyphenated(QString::fromUtf8(c.word));
        shown.replace(QChar(0x00AD), QLatin1Char('-'));
        EXPECT_EQ(shown.toStdString(), c.breaks) << c.word;
    }
}

}  // namespace
