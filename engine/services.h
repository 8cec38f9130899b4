// What a host makes once and hands to each of its controllers: the user's learned choices and
// word list, the caches kept over the tables, and the sync. (The tables themselves are the one
// DatabaseManager the system names.) Two hosts in one process, or two tests, each have their
// own; a host's end ends them: the last choices written, the last sync run.
#pragma once

#include <string>

#include "store/context_followers.h"
#include "store/learning/learned_store.h"
#include "store/sync/sync_service.h"
#include "store/user_words/user_words.h"
#include "store/wildcard_lookup.h"

namespace numberinput {

struct ServicePaths {
  std::string learnedFile;
  std::string wordsFile;
  std::string wordCacheFile;
  std::string dataFolder;  // this installation's own files beside them (the sync's)

  // The user's: $XDG_DATA_HOME/numberinput's learned.db and words.txt, the list's cache in
  // $XDG_CACHE_HOME/numberinput, as the environment names them now.
  static ServicePaths user();
  // All in one folder (tests, tools).
  static ServicePaths in(const std::string& folder);
};

struct Services {
  explicit Services(const ServicePaths& paths = ServicePaths::user());
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  const ServicePaths paths;
  // Opened at the first controller's use, in the background.
  LearnedStore learned;
  UserWords words;
  WildcardLookup wildcards;
  context::Followers followers;
  // Last: it ends first, while what it calls is still there.
  sync::SyncSlot sync;
};

}  // namespace numberinput
