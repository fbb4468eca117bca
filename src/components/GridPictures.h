#pragma once
// The log grid's six 16 x 16 pictures, drawn as vector shapes. They are made once for the whole
// process, on first use, and never change.
#include <QImage>
#include <QList>

namespace auditra {

enum GridPicture {
    SortAscending = 0,  // triangle outline pointing down
    SortDescending = 1, // triangle outline pointing up
    CheckBoxMarked = 2,
    CheckBoxEmpty = 3,
    RadioMarked = 4,
    RadioEmpty = 5,
};

// Indexed by GridPicture.
const QList<QImage>& ImageListBPL();

} // namespace auditra
