/*
 * Checks GameService on real storage without HTTP in between: damaged, outdated and too new SQLite
 * files, unknown locations, and several services on one database. A typical test opens a service,
 * stores a save with PlayerWithSave and reads it back with StoredBytes; the token is what carries
 * the player from one service object to another. To set up an old or a future schema, a test opens
 * the database itself, runs SQL and closes that handle before a service opens the same file. Open
 * returns null when it refuses, and the reason is found in the log that Logged collects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pqxx/pqxx>

#include "ServerFixture.h"
#include "server/Database.h"
#include "server/Schema.h"
#include "server/ServiceText.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;
using service::GameService;

// Collects log lines in text. The callback made by Options() keeps a pointer to this object, so it
// must be declared before the service that uses it and must not be moved or copied in between.
struct Logged {
  std::string text;
  service::ServiceOptions Options() {
    service::ServiceOptions o;
    o.log = [this](std::string_view line) { text += std::string(line) + "\n"; };
    return o;
  }
};

// What one player stored, read back through the service.
std::string StoredBytes(GameService& s, const service::Token& token) {
  // A failed read comes back as its status name in angle brackets, so a comparison with the
  // expected bytes fails and shows why.
  auto read = s.ReadSavedGame(token, "MySave");
  return read.ok() ? read.value.bytes : "<" + std::string(service::StatusName(read.status)) + ">";
}

// Makes a new player and leaves MySave at version 1. The open has to come first, as it creates
// version 0 for the commit to build on. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value.
service::Token PlayerWithSave(GameService& s, const std::string& bytes) {
  auto signedIn = s.SignIn({});
  EXPECT_TRUE(signedIn.ok());
  service::Token token = signedIn.value.token;
  EXPECT_TRUE(s.OpenSavedGame(token, "MySave", service::ConflictStrategy::LongestPlayedTime).ok());
  EXPECT_TRUE(s.CommitSavedGame(token, {"MySave", 0, bytes, {}}).ok());
  return token;
}

TEST(ServiceStorageTest, ADamagedSqliteFileIsSetAsideAndAFreshOneMade) {
  TempDir dir;
  const std::string path = dir.path + "/service.db";
  // The first content is no database at all. The second starts with the 16 bytes of a genuine
  // SQLite header, so the damage behind it shows only when more of the file is read.
  for (const std::string& damage :
       {std::string("this is not a database at all"),
        std::string("SQLite format 3") + std::string(1, '\0') + std::string(4000, '\x5a')}) {
    { std::ofstream(path, std::ios::binary) << damage; }
    Logged log;
    auto s = GameService::Open("sqlite:" + path, log.Options());
    ASSERT_NE(s, nullptr);
    EXPECT_NE(log.text.find("moved it to"), std::string::npos) << log.text;
    service::Token token = PlayerWithSave(*s, "fresh");
    EXPECT_EQ(StoredBytes(*s, token), "fresh");
    // Closes the database before its files are examined and removed.
    s.reset();
    // The damaged bytes are kept beside it for whoever wants to look.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir.path)) {
      if (entry.path().filename().string().find(".corrupt-") == std::string::npos) continue;
      // The write-ahead log and shared-memory files that SQLite keeps beside a database are not
      // the copy being looked for.
      if (entry.path().extension() == ".db-wal" || entry.path().string().ends_with("-shm"))
        continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      // Only an exact copy counts. In the second round the first round's copy is still in the
      // directory, but its bytes differ, so the count stays at 1.
      if (bytes == damage) ++kept;
    }
    EXPECT_EQ(kept, 1);
    fs::remove(path);
  }
}

TEST(ServiceStorageTest, AnOlderSchemaIsMigratedAndANewerOneIsNotTouched) {
  TempDir dir;
  const std::string location = "sqlite:" + dir.path + "/service.db";
  const service::Token token = service::NewToken();
  {
    // A database of the first schema, as the first release left it.
    auto db = service::OpenDatabase(location, [](std::string_view) {});
    // Applies the first schema version alone, leaving the later ones for GameService::Open to add.
    db->Migrate({service::SchemaVersions(service::SqlDialect::Sqlite).at(0)});
    // The table holds the token's hash, so the service can recognise the token as player 7.
    db->Run(
        "INSERT INTO players (id, token_hash, display_name, created_ms) VALUES (7, ?1, 'Old', 0)",
        {service::TokenHash(token)});
    db->Run("INSERT INTO saved_games VALUES (7, 'MySave', 4, 100, '', 0, ?1)",
            {service::SqlBytes{"kept"}});
  }
  {
    auto s = GameService::Open(location, {});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(StoredBytes(*s, token), "kept");
    // The newer tables work on the migrated file.
    EXPECT_EQ(s->CommitSavedGame(token, {"MySave", 3, "longer", {{}, 500}}).status,
              service::ServiceStatus::Conflict);
    // The old row is at version 4, so the commit on base 3 was a conflict. This open weighs the
    // two, the longer played one wins, and it is stored as 4 + 1 = 5.
    auto opened = s->OpenSavedGame(token, "MySave", service::ConflictStrategy::LongestPlayedTime);
    EXPECT_EQ(opened.value.version, 5);
    EXPECT_EQ(StoredBytes(*s, token), "longer");
  }
  {
    auto db = service::OpenDatabase(location, [](std::string_view) {});
    db->Run("UPDATE schema_version SET version = 99");
  }
  Logged log;
  EXPECT_EQ(GameService::Open(location, log.Options()), nullptr);
  EXPECT_NE(log.text.find("newer than this program"), std::string::npos) << log.text;
  // Refusing to open is not damage: the file is left as it was.
  EXPECT_EQ(log.text.find("moved it to"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path + "/service.db"));
}

TEST(ServiceStorageTest, UnknownLocationsAreRefused) {
  for (const char* location : {"", "sqlite:", "mysql://x", "/plain/path.db"}) {
    Logged log;
    EXPECT_EQ(GameService::Open(location, log.Options()), nullptr) << location;
    EXPECT_NE(log.text.find("cannot open the database"), std::string::npos) << location;
  }
}

// Servers starting together on one PostgreSQL database all come up on one schema.
TEST(ServiceStorageTest, ServersStartingTogetherOnPostgresMigrateOnce) {
  TestDatabase db("postgres");
  if (!db.SkipReason().empty()) GTEST_SKIP() << db.SkipReason();
  // Sized before the threads start, so each one writes to its own element and no reference moves.
  // The elements are read only after the joins.
  std::vector<std::unique_ptr<GameService>> services(4);
  std::vector<std::thread> starts;
  for (auto& s : services)
    starts.emplace_back([&s, &db] { s = GameService::Open(db.Location(), {}); });
  for (auto& t : starts) t.join();
  for (auto& s : services) ASSERT_NE(s, nullptr);
  // Written through one service and read through another, which works only if they share the same
  // tables.
  service::Token token = PlayerWithSave(*services[0], "shared");
  EXPECT_EQ(StoredBytes(*services[3], token), "shared");
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

// Two game profiles share one embedded file: two devices of one player.
TEST(ServiceStorageTest, TwoServicesOnOneSqliteFileAreTwoDevicesOfOnePlayer) {
  TempDir dir;
  const std::string location = "sqlite:" + dir.path + "/cloud.db";
  auto deviceA = GameService::Open(location, {});
  auto deviceB = GameService::Open(location, {});
  ASSERT_TRUE(deviceA && deviceB);
  service::Token token = PlayerWithSave(*deviceA, "from A");
  EXPECT_EQ(StoredBytes(*deviceB, token), "from A");
  // Device B learns from the open that the save is at version 1. Its commit makes version 2, so
  // device A's commit, still on 1, is a conflict.
  auto opened =
      deviceB->OpenSavedGame(token, "MySave", service::ConflictStrategy::LongestPlayedTime);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(deviceB->CommitSavedGame(token, {"MySave", opened.value.version, "from B", {}}).ok());
  EXPECT_EQ(deviceA->CommitSavedGame(token, {"MySave", opened.value.version, "stale A", {}}).status,
            service::ServiceStatus::Conflict);
  EXPECT_EQ(StoredBytes(*deviceA, token), "from B");
}

}  // namespace
}  // namespace servertest
