#pragma once
// The checks and the body text of the letter to technical support.

#include <QString>

namespace shell {

// Checks one e-mail address or a list of addresses separated by ";" (one trailing ";" is
// allowed). True only when the list holds at least one address and every address passes; reason
// is then empty, else it names the first faulty address, in lower case and trimmed, and its fault.
bool IsValidEmailAddress(const QString& email, QString& reason);

// True for a telephone number of digits with an optional code in parentheses, ending in seven
// digits written 999-99-99 or 9999999. Blanks, "+" and every other character fail.
bool IsValidPhone(const QString& phone);

// What the letter window collects.
struct LetterFields {
    QString name;     // the user's full name
    bool byEmail = true;
    QString contact;  // e-mail addresses or a telephone number
    QString login;    // the login on the program's web site
    QString message;
};

// The body of the letter: six lines joined by CR LF, the fields as typed.
QString ComposeLetterBody(const LetterFields& fields);

// The program's version as major.minor.revision.
QString ProgramVersion();

}  // namespace shell
