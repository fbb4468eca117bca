#pragma once
// The log grid in its states: striped rows with a sorted, marked column and a check-box column;
// a radio column with one row marked.
#include <QWidget>

namespace auditra {

QWidget* gridSamples();

} // namespace auditra
