// The context model of one edition: per context (the last one or two characters written), the
// characters that follow it most often, counted on adjacent characters inside the words of
// the blended vocabulary, each word counting its weight.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/tablegen/stroke_data.h"
#include "tools/tablegen/vocabulary.h"

struct sqlite3;

namespace numberinput::tablegen {

struct ContextSettings {
  // Measured on held-out text, the context order's keys per character against the tables'
  // order (simplified / traditional): one character of context, 32 followers 0.829 / 0.829,
  // 64 followers 0.845 / 0.842 (the unlikely ones crowd the likely); two characters, 16
  // followers 0.811 / 0.802, 24: 0.809 / 0.802, 32: 0.810 / 0.805; three characters, 24
  // followers, 0.809 / 0.802 for 2 MB more. Two characters and 24 it is.
  // Characters kept per context, the likeliest.
  size_t followers = 24;
  // Contexts of one character up to this many.
  size_t length = 2;
  // Off: no model is written (the tables then rank by their own order alone).
  bool enabled = true;
};

struct ContextModel {
  // HZ (the context) and NEXT (its followers packed as store/context_order.h reads them), in
  // context order.
  std::vector<std::pair<std::string, std::string>> rows;
  size_t followers = 0;  // over all rows
  size_t bytes = 0;      // of contexts and packed followers
};

// P(follower | context) is the weight of the words holding context + follower over the weight
// of every occurrence of the context, so a context that often ends a word counts for less.
// Followers are characters with a stroke code; their codes go with them.
ContextModel buildContextModel(const Vocabulary& vocabulary, const StrokeData& strokes,
                               const ContextSettings& settings);

// The report's line on the model.
std::string formatContextModel(const ContextModel& model, const ContextSettings& settings);

// Creates the model's table in an open table file and fills it. Throws WriteError.
void insertContextModel(sqlite3* db, const ContextModel& model, const std::string& path);

}  // namespace numberinput::tablegen
