// The first page of a short code is where a reader looks most: a character that the desktop's
// Chinese font cannot draw shows there as an empty box. Such characters move right after the
// first page of every code of a few digits; they stay in that code's list, and under their
// full codes, as before.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tools/tablegen/table_rows.h"

namespace numberinput::tablegen {

struct FirstPageMoves {
  size_t codes = 0;       // codes whose first page lost a character
  size_t characters = 0;  // characters moved off a first page
  size_t dropped = 0;     // of those, characters only begun by a code, left out of its list
  size_t left = 0;        // characters left there: their full code, nothing drawn continues it
};

// rows: the character rows in storage order. Within each code of at most maxCodeLength digits
// whose first page holds a character that `drawn` rejects, the first pageSize characters it
// accepts come first, in their order; when the code lists fewer, drawn characters of longer
// codes that continue it (heaviest first) fill the page; the others follow in their order. A
// rejected character that still stands on the first page leaves the list unless this is its
// full code. PD counts each code's new order.
// Whether code is one of the character's full codes (its first six strokes).
using FullCodeTest = std::function<bool(const std::string& character, const std::string& code)>;

FirstPageMoves keepUndrawnOffFirstPages(std::vector<Row>& rows,
                                        const std::function<bool(const std::string&)>& drawn,
                                        const FullCodeTest& fullCode, size_t pageSize,
                                        size_t maxCodeLength);

}  // namespace numberinput::tablegen
