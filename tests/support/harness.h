// An engine driven through the test doubles, on code tables that the test writes itself.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "frontends/common/key_script.h"
#include "store/database_manager.h"
#include "tests/support/fakes.h"

namespace numberinput::testing {

struct TableRow {
  long long code;
  std::string text;
  long long weight = 0;
};

struct Edition {
  std::vector<TableRow> characters;  // zimb, in stored order
  std::vector<TableRow> words;       // cimb, in stored order
};

// A temporary folder, removed with its contents at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs check as a user that is neither root nor the owner of the test's files: in a child
// process that becomes the nobody user (65534) when the test runs as root, since root ignores
// file modes. True when check returned true.
bool asAnotherUser(const std::function<bool()>& check);

// Writes a code table with the schema the engine reads.
void writeCodeTable(const std::filesystem::path& file, const Edition& edition);

// Both editions in a folder, opened into the DatabaseManager.
class FixtureTables {
 public:
  FixtureTables(const Edition& simplified, const Edition& traditional);
  ~FixtureTables();
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
};

// Opens the tables of a folder into the DatabaseManager (again, after a test changed them).
void openTablesIn(const std::filesystem::path& dir);

// The small tables most engine tests use.
Edition simplifiedFixture();
Edition traditionalFixture();

class Engine {
 public:
  // The services' files in a folder of the engine's own, or at paths.
  explicit Engine(const std::optional<ServicePaths>& paths = std::nullopt);
  // The test's own services, which outlive the engine.
  explicit Engine(Services& services);
  // Plays a key script; returns whether each key was consumed.
  std::vector<bool> type(const std::string& script);
  bool key(const KeyEvent& event) { return controller->handleEvent(event, client); }
  NumberInputController& c() { return *controller; }
  void set(const std::string& key, const std::string& value) {
    server.defaults.values[key] = value;
  }
  // A new controller, activated, that reads the defaults as they are now.
  void restart();
  std::vector<std::string> shown() { return server.panel().candidates; }
  // Types the digit 1: true when it picked an entry of the page (a commit) rather than typing
  // a stroke, as it does after "," (the selecting state).
  bool digitPicks();

  FakeServer server;
  Services& services = server.services;
  RecordingClient client;
  std::unique_ptr<NumberInputController> controller;
};

// What a fresh engine shows after `keys`, in the edition the script value chooses.
std::vector<std::string> shownIn(const std::string& script, const std::string& keys);

}  // namespace numberinput::testing
