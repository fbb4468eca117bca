#pragma once
// The text rules of the date edit: how a typed date is normalised, checked, completed and turned
// into a day number. They depend only on the century settings, the separator and "today", so
// they are tested with fixed dates and need no window.
#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>

#include <functional>

namespace auditra {

// The date separator of the given regional settings. A short date format that spells the month
// out has no separator between numbers; "/" is used then.
QChar regionalDateSeparator(const QLocale& locale);

// Day, month and year as read from a date text; 0 where the text holds no digits.
struct DateParts {
    int day = 0;
    int month = 0;
    int year = 0;
};

class DateTextRules {
public:
    using TodayFunction = std::function<QDate()>;

    explicit DateTextRules(QChar separator = regionalDateSeparator(QLocale::system()),
                           TodayFunction today = &QDate::currentDate);

    QChar separator() const { return m_separator; }
    QDate today() const { return m_today(); }

    // Four-digit years when true, two digits when false.
    bool Century() const { return FCentury; }
    void setCentury(bool value) { FCentury = value; }
    // Pivot for two-digit years (0 to 99): a typed year above it belongs to the last century.
    // 0 turns it off; values outside 0..99 are ignored.
    int OverCentury() const { return FOverCentury; }
    void setOverCentury(int value);
    // Shown in the unfilled positions of the mask.
    QChar BaseChar() const { return FBaseChar; }
    void setBaseChar(QChar value) { FBaseChar = value; }

    // "dd/mm/yy" or "dd/mm/yyyy" with the separator.
    QString DateDisplayFormat() const;
    // The edit mask of the field, e.g. "!99/99/9999;1;_".
    QString GetMaskText() const;
    // The date in the format (tokens dd, mm, yy, yyyy); zeros in every field for the empty date.
    QString DateToText(const QString& format, double date) const;
    QString KeepDateChars(const QString& text) const;
    // The n-th field (from 1) of the text split at the separator; empty when there are fewer.
    QString ExtractDateField(const QString& text, int n) const;
    // dd sep mm sep yyyy from whatever the user typed; the missing century comes from today.
    QString NormalizeDateText(const QString& text) const;
    static bool IsDateTextEmpty(const QString& text);
    // Reads the fixed positions of a dd sep mm sep yy[yy] text.
    DateParts DecodeDateText(const QString& text) const;
    static int DaysOfMonth(int month, int year);
    static bool YearIsLeap(int year);
    bool IsDateTextValid(const QString& text) const;
    // The day number of the text, or kEmptyDate when it is empty or not a real date.
    double TextToDate(const QString& text) const;
    // A real date built from the text: missing parts come from today, excessive ones are cut.
    QString CompleteDateText(const QString& text) const;

private:
    QChar m_separator;
    TodayFunction m_today;
    bool FCentury = true;
    int FOverCentury = 0;
    QChar FBaseChar = u'_';
};

// The mask that GetMaskText writes ("!99/99/9999;1;_": optional digits, literal separators,
// the blank character last) in the notation of Qt's line edit ("00\/00\/0000;_").
QString inputMaskFromEditMask(const QString& editMask);

} // namespace auditra
