// Every test process gets a temp folder of its own, removed when it ends: tests and the game
// processes they start write scratch files there, and a run of the suite used to leave a few
// dozen of them behind in the machine's temp folder each time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class TempFolder : public testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "squid-tests-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;  // the shared folder then, as before
    folder_ = pattern;
    ::setenv("TMPDIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::string folder_;
};

[[maybe_unused]] testing::Environment* const kTempFolder =
    testing::AddGlobalTestEnvironment(new TempFolder);

}  // namespace
