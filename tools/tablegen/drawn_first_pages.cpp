#include "tools/tablegen/drawn_first_pages.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace numberinput::tablegen {
namespace {

// Characters listed under longer codes that continue `prefix`, drawn and not listed under it
// yet: heaviest first, then in text order, each once; at most `count`.
std::vector<Row> fillers(const std::map<std::string, std::vector<const Row*>>& byCode,
                         const std::string& prefix, const std::set<std::string>& listed,
                         const std::function<bool(const std::string&)>& drawn, size_t count) {
  std::map<std::string, const Row*> found;
  for (auto it = byCode.upper_bound(prefix);
       it != byCode.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    for (const Row* row : it->second) {
      if (listed.count(row->hz) || !drawn(row->hz)) continue;
      auto [at, added] = found.emplace(row->hz, row);
      if (!added && row->wt > at->second->wt) at->second = row;
    }
  }
  std::vector<const Row*> order;
  for (const auto& [text, row] : found) order.push_back(row);
  std::stable_sort(order.begin(), order.end(),
                   [](const Row* a, const Row* b) { return a->wt > b->wt; });
  std::vector<Row> out;
  for (size_t i = 0; i < order.size() && i < count; ++i) {
    Row row = *order[i];
    row.srm = std::stoll(prefix);
    if (row.code.empty()) row.code = std::to_string(order[i]->srm);
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace

FirstPageMoves keepUndrawnOffFirstPages(std::vector<Row>& rows,
                                        const std::function<bool(const std::string&)>& drawn,
                                        const FullCodeTest& fullCode, size_t pageSize,
                                        size_t maxCodeLength) {
  FirstPageMoves moves;
  std::map<std::string, std::vector<const Row*>> byCode;
  for (const Row& row : rows) byCode[std::to_string(row.srm)].push_back(&row);
  std::vector<Row> out;
  out.reserve(rows.size());
  std::vector<Row> first, rest;
  for (size_t start = 0; start < rows.size();) {
    size_t end = start;
    while (end < rows.size() && rows[end].srm == rows[start].srm) ++end;
    const std::string code = std::to_string(rows[start].srm);
    size_t undrawn = 0;
    for (size_t i = start; i < end && i - start < pageSize; ++i) undrawn += !drawn(rows[i].hz);
    if (code.size() > maxCodeLength || undrawn == 0) {
      out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(start),
                 rows.begin() + static_cast<std::ptrdiff_t>(end));
      start = end;
      continue;
    }
    first.clear();
    rest.clear();
    std::set<std::string> listed;
    for (size_t i = start; i < end; ++i) {
      listed.insert(rows[i].hz);
      if (first.size() < pageSize && drawn(rows[i].hz)) {
        first.push_back(rows[i]);
      } else {
        rest.push_back(rows[i]);
      }
    }
    // A code that lists too few drawn characters brings closer some that continue it.
    if (first.size() < pageSize) {
      std::vector<Row> more = fillers(byCode, code, listed, drawn, pageSize - first.size());
      first.insert(first.end(), more.begin(), more.end());
    }
    // Still on the first page: a character this code only begins is typed under its full
    // code, and leaves this list; one whose full code this is stays.
    size_t left = 0;
    for (size_t i = 0; first.size() + i < pageSize && i < rest.size();) {
      if (drawn(rest[i].hz)) {
        ++i;
      } else if (!fullCode(rest[i].hz, code)) {
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        ++moves.dropped;
      } else {
        ++left;
        ++i;
      }
    }
    if (undrawn > left) ++moves.codes;
    moves.characters += undrawn - left;
    moves.left += left;
    const size_t count = first.size() + rest.size();
    // PD counts down to 1 over the code's new list.
    size_t place = count;
    for (auto* part : {&first, &rest}) {
      for (Row& row : *part) {
        row.pd = static_cast<int64_t>(place--);
        out.push_back(std::move(row));
      }
    }
    start = end;
  }
  rows = std::move(out);
  return moves;
}

}  // namespace numberinput::tablegen
