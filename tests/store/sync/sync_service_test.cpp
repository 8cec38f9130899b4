// The sync's thread as a host runs it: what arrives in the folder is typed at the next key, and
// a folder that cannot be used is told once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "store/learning/learned_store.h"
#include "store/sync/sync_service.h"
#include "store/user_words/user_words.h"
#include "tests/support/harness.h"

namespace numberinput::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Edition tablesWithWordCharacters() {
  Edition e;
  e.characters = {{12, "赵", 10},     {121234, "赵", 10}, {25, "贵", 10},
                  {251213, "贵", 10}, {34, "翁", 10},     {345541, "翁", 10}};
  e.words = {{122534, "赵某某", 900}};
  return e;
}

// Waits for what a thread does, failing after a bound far above any normal run.
bool eventually(const std::function<bool()>& done) {
  for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

class SyncServiceTest : public ::testing::Test {
 protected:
  SyncServiceTest() {
    fs::create_directories(root.path() / "Sync");
    setWarningSink([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mutex);
      warnings.emplace_back(line);
    });
  }
  ~SyncServiceTest() override { setWarningSink(nullptr); }
  // B is this process's own installation, typing through the engine.
  ServicePaths servicesOfB() {
    ServicePaths paths = ServicePaths::in((root.path() / "b" / "numberinput").string());
    paths.wordCacheFile = (root.path() / "cache" / "words.index").string();
    return paths;
  }
  sync::SyncPaths pathsOfB(const fs::path& folder) {
    const ServicePaths services = servicesOfB();
    return {folder.string(), services.dataFolder, services.wordsFile, services.learnedFile};
  }
  sync::SyncPaths pathsOfA() {
    sync::SyncPaths paths;
    paths.folder = (root.path() / "Sync").string();
    paths.dataFolder = (root.path() / "a" / "numberinput").string();
    fs::create_directories(paths.dataFolder);
    paths.wordsFile = paths.dataFolder + "/words.txt";
    paths.learnedFile = paths.dataFolder + "/learned.db";
    return paths;
  }
  size_t warned(const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<size_t>(std::count_if(warnings.begin(), warnings.end(), [&](auto& line) {
      return line.find(part) != std::string::npos;
    }));
  }

  TempDir root;
  FixtureTables tables{tablesWithWordCharacters(), tablesWithWordCharacters()};
  std::mutex mutex;
  std::vector<std::string> warnings;
};

TEST_F(SyncServiceTest, AWordAddedOnAIsTypedOnBAtTheNextKeyAfterItArrives) {
  Engine e(servicesOfB());
  e.restart();
  e.services.words.waitIdle();
  sync::SyncService b(
      pathsOfB(root.path() / "Sync"), [&] { e.services.words.refreshAgain(); }, 20ms);
  b.waitIdle();
  e.type("122534.");
  EXPECT_EQ(e.shown().front(), "赵某某");
  e.type("<Esc>");

  // A adds the word and syncs at once, as after the user's own change.
  sync::SyncService a(pathsOfA(), nullptr, 1h);
  a.waitIdle();
  ASSERT_TRUE(UserWords::edit(
      a.paths().wordsFile, [](UserWordsDocument& list) { return list.add("赵贵翁", "", false); },
      nullptr));
  a.syncSoon();
  a.waitIdle();
  ASSERT_TRUE(eventually([&] { return b.lastOutcome().wordsChanged; }));
  e.services.words.waitIdle();
  e.type("122534.");
  EXPECT_EQ(e.shown().front(), "赵贵翁");
}

TEST_F(SyncServiceTest, AFolderThatCannotBeUsedIsToldOnceAndTriedAgain) {
  const fs::path away = root.path() / "NotYet";
  sync::SyncService b(pathsOfB(away), nullptr, 20ms);
  b.waitIdle();
  ASSERT_TRUE(eventually([&] { return warned("is missing") == 1; }));
  // Many looks later, still told once.
  const size_t runs = b.runs();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(warned("is missing"), 1u);
  fs::create_directories(away);
  ASSERT_TRUE(eventually([&] { return b.runs() > runs && b.lastOutcome().problems.empty(); }));
  EXPECT_TRUE(fs::exists(away / "numberinput"));
}

TEST_F(SyncServiceTest, TheLastSyncAtExitPublishesTheLearnedCounts) {
  sync::SyncPaths paths = pathsOfA();
  {
    LearnedStore store(paths.learnedFile);
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.record("s|25", "中"));
    store.flush();
  }
  std::string id;
  {
    sync::SyncService a(paths, nullptr, 1h);
    a.waitIdle();
    id = sync::installationId(paths.dataFolder, nullptr);
    // Chosen after the sync at start: published by the one at exit.
    LearnedStore store(paths.learnedFile);
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.record("s|25", "中"));
    store.flush();
  }
  std::ifstream in(root.path() / "Sync" / "numberinput" / (id + ".learned"));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("2\t"), std::string::npos) << text;
}

}  // namespace
}  // namespace numberinput::testing
