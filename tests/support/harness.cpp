/*
 * Supplies what the engine tests stand on: temporary directories, SQLite fixture tables and an
 * Engine that plays key scripts into a controller. Fixture rows go to disk first and are then
 * opened through the DatabaseManager singleton, so the tables are shared by whatever engines exist
 * at the time. An Engine keeps its server and client while restart replaces the controller between
 * them.
 */
#include "tests/support/harness.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

namespace numberinput::testing {

// Root passes file permission checks, so a test of denied access would prove nothing under it. The
// check then runs in a forked child without root rights, and only its exit status comes back:
// changes it makes in memory are lost to the caller.
bool asAnotherUser(const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  pid_t pid = fork();
  if (pid == 0) {
    // The group goes first, since after setuid the process may no longer change it. Exit code 3
    // reads as false in the parent.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TempDir::TempDir() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("numberinput-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have made the directory read-only, which would keep remove_all from deleting its
  // entries. The error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void writeCodeTable(const std::filesystem::path& file, const Edition& edition) {
  // Lets a test write the same file again; CREATE TABLE would fail on tables left from before.
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE zimb(SRM INTEGER NOT NULL, HZ TEXT NOT NULL, PD INTEGER "
                         "NOT NULL);"
                         "CREATE TABLE cimb(SRM INTEGER NOT NULL, HZ TEXT NOT NULL, PD INTEGER "
                         "NOT NULL);"
                         "CREATE INDEX zimb_srm ON zimb(SRM); CREATE INDEX cimb_srm ON cimb(SRM);"
                         "CREATE INDEX cimb_hz ON cimb(HZ);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // One transaction: a sync per row makes large fixtures slow on a busy disk.
  ASSERT_EQ(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
  for (auto [table, rows] :
       {std::tuple{"zimb", &edition.characters}, std::tuple{"cimb", &edition.words}}) {
    std::string sql = std::string("INSERT INTO ") + table + " VALUES (?, ?, ?)";
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr), SQLITE_OK);
    for (const TableRow& row : *rows) {
      sqlite3_bind_int64(insert, 1, row.code);
      sqlite3_bind_text(insert, 2, row.text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 3, row.weight);
      ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
      // A stepped statement must be reset before it takes new bindings for the next row.
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
  }
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

FixtureTables::FixtureTables(const Edition& simplified, const Edition& traditional) {
  writeCodeTable(dir_.path() / "QorUsb.db", simplified);
  writeCodeTable(dir_.path() / "Qor_CHT.dat", traditional);
  openTablesIn(dir_.path());
}

void openTablesIn(const std::filesystem::path& dir) {
  DirectoryBundle bundle(dir.string(), "org.numberinput.test");
  EXPECT_TRUE(DatabaseManager::getInstance().openDatabase(bundle));
}

// The body runs before members are destroyed, so the tables are closed before dir_ goes.
FixtureTables::~FixtureTables() {
  DatabaseManager::getInstance().closeDatabase();
}

// The rows are chosen for their order. Code 5 lists 五 (300) before 了 (900), so insertion order and
// weight order differ. Words starting with 中 rank 中国 1000, 中华人民共和国 400, 中华 300, 中文 200, 中间 50,
// which is not their code order.
Edition simplifiedFixture() {
  Edition e;
  e.characters = {
      {2, "中", 900},    {2, "和", 800},   {25, "中", 900},     {251, "中", 900},
      {2512, "中", 900}, {2512, "申", 10}, {1, "一", 1000},     {1, "二", 500},
      {5, "五", 300},    {5, "了", 900},   {3, "行{xing}", 50}, {3, "人", 40},
  };
  // Twenty candidates for one code, for paging.
  const char* many[] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸",
                        "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉"};
  for (const char* c : many) e.characters.push_back({4, c, 1});
  // Ranked by PD within a code; the association tests rely on the PD order across codes.
  e.words = {
      {251251, "中国", 1000}, {251251, "中间", 50},   {2512, "中华人民共和国", 400},
      {2513, "中华", 300},    {2514, "中文", 200},    {1234, "国家", 500},
      {1235, "国际", 80},     {3123, "人民", 600},    {3124, "人民币", 100},
      {4444, "it's", 5},      {4445, "it's fine", 4}, {12, "国", 10},
      {5555, "𠀀𠀁𠀂𠀃", 1},
  };
  return e;
}

// Code 1 gives 壹 here but 一 and 二 in the simplified fixture, so a result tells which edition
// answered.
Edition traditionalFixture() {
  Edition e;
  e.characters = {{2, "中", 900}, {2512, "中", 900}, {1, "壹", 10}};
  e.words = {{251251, "中國", 1000}, {1234, "國家", 500}};
  return e;
}

Engine::Engine(const std::optional<ServicePaths>& paths) : server(paths) {
  restart();
}

Engine::Engine(Services& given) : server(given) {
  restart();
}

// Returns one flag per step. Only keys report what the controller did with them; clicks and menu
// steps are always true, even when there is no menu. A script that does not parse fails the test
// and returns an empty list.
std::vector<bool> Engine::type(const std::string& script) {
  std::string error;
  auto steps = parseKeyScript(script, &error);
  EXPECT_TRUE(steps.has_value()) << error;
  std::vector<bool> consumed;
  if (!steps) return consumed;
  for (const ScriptStep& step : *steps) {
    switch (step.kind) {
      case ScriptStep::Kind::kKey:
        consumed.push_back(key(step.event));
        break;
      case ScriptStep::Kind::kClick:
        controller->candidateClicked(step.clickIndex);
        consumed.push_back(true);
        break;
      case ScriptStep::Kind::kMenu:
        if (Menu* menu = controller->menu()) menu->items().front().activate();
        consumed.push_back(true);
        break;
    }
  }
  return consumed;
}

// Really types the digit, so the engine's state changes; a new commit at the client means it
// picked a candidate.
bool Engine::digitPicks() {
  const size_t before = client.inserted.size();
  type("1");
  return client.inserted.size() > before;
}

// The old controller is deactivated before a new one is activated. Settings and recorded commits
// survive, as they live in the server and client.
void Engine::restart() {
  if (controller) controller->deactivateServer(client);
  controller = std::make_unique<NumberInputController>(server, client, server.services);
  controller->activateServer(client);
}

std::vector<std::string> shownIn(const std::string& script, const std::string& keys) {
  Engine e;
  e.set("switchSimplified", script);
  // The constructor has already activated a controller, so a fresh one is needed to start with the
  // setting in place.
  e.restart();
  e.type(keys);
  return e.shown();
}

}  // namespace numberinput::testing
