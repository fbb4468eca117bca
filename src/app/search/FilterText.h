#pragma once
// Readers for the texts the filter panel delivers: masked dates ("dd/mm/yyyy"), masked times
// ("99:99") and free text reduced to its digits.
#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace auditra {

// True when the text holds nothing but blanks and its mask separator: an untouched masked field
// ("  /  /    ", "  :  ") or a cleared one ("", "//") counts as not filled in.
bool isMaskedTextEmpty(const QString& text, QChar separator);

// Reads a date typed in the Brazilian order day/month/year: one or two digits for day and month,
// four for the year, blanks around the numbers ignored (a partly typed masked field reads "3 /01/2024").
// Two-digit years are refused rather than given a guessed century: the date edit completes the year
// whenever it is left, so they only arrive while still being typed. Nothing when not a real date.
std::optional<QDate> readDate(const QString& text);

// Reads a time typed as hours:minutes (one or two digits each, hours 0-23, minutes 0-59), blanks
// around the numbers ignored. Nothing when it is not such a time.
std::optional<QTime> readTime(const QString& text);

// The characters "0" to "9" of the text, in order; everything else dropped.
QString soNumeros(const QString& text);

} // namespace auditra
