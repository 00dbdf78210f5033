#pragma once

#include <functional>

class QListView;

namespace ekyc {

// Makes the rows of `view` the customer picks from act for a screen reader as they do for a finger:
// each row is a list item named by its text, and the reader's press on it calls `pick` with its row,
// the handler a tap on it calls. Qt's own rows only select on the reader's action and pick nothing.
void pickRowsOnReaderPress(QListView *view, std::function<void(int row)> pick);

} // namespace ekyc
