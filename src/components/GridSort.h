#pragma once
// How the log grid sorts an in-memory client dataset by a click on a column title, and how it
// reads the sort state back to mark the title: index definitions "idx" + field + "Asc"/"Dec".
#include <QString>

namespace auditra {

struct TClientField;
class TClientDataSet;

namespace gridsort {

QString ascendingIndexName(const QString& field);
QString descendingIndexName(const QString& field);

// The first click on a column sorts it ascending, each further click on it reverses the order;
// the dataset's index definitions are replaced when another column is clicked. A click on a memo,
// blob, calculated or lookup column, or on a closed dataset, sorts nothing (false). A dataset with
// index definitions whose current index names none of them raises the index-not-found error.
bool sortByTitle(TClientDataSet& cds, const TClientField& field);

enum class TitleLook {
    Highlighted, // the sort column by an index definition: money green, black text
    Plain,       // the fixed-cell colour, white text
    Unchanged,   // the sort column by index field names: the title keeps its colours
};

struct TitleSort {
    bool sortColumn = false;
    bool descending = false;
    TitleLook look = TitleLook::Plain;
};

// The sort state of the column showing the named field; never raises.
TitleSort titleSort(const TClientDataSet& cds, const QString& field);

} // namespace gridsort
} // namespace auditra
