/*
 * Settles where the user's files lie and builds the shared stores on them. The paths come either
 * from the stores' own defaults or from a single folder.
 */
#include "engine/services.h"

#include <filesystem>

#include "store/user_words/user_word_cache.h"

namespace numberinput {

ServicePaths ServicePaths::user() {
  ServicePaths paths;
  paths.learnedFile = LearnedStore::defaultPath();
  paths.wordsFile = UserWords::defaultPath();
  paths.wordCacheFile = UserWordCache::defaultPath();
  // The folder follows the learned file: /a/learned.db gives /a.
  paths.dataFolder = std::filesystem::path(paths.learnedFile).parent_path().string();
  return paths;
}

ServicePaths ServicePaths::in(const std::string& folder) {
  const std::filesystem::path base(folder);
  ServicePaths paths;
  paths.learnedFile = (base / "learned.db").string();
  paths.wordsFile = (base / "words.txt").string();
  paths.wordCacheFile = (base / "words.index").string();
  paths.dataFolder = folder;
  return paths;
}

// Members are built in declaration order, so the stores must read names from `paths`, declared
// before them. The callback captures `this`, which stays valid because Services cannot be copied.
Services::Services(const ServicePaths& given)
    : paths(given),
      learned(paths.learnedFile, true),
      words(paths.wordsFile, paths.wordCacheFile),
      sync({"", paths.dataFolder, paths.wordsFile, paths.learnedFile},
           [this] { words.refreshAgain(); }) {}

}  // namespace numberinput
