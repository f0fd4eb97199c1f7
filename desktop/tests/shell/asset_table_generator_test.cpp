/*
 * Runs the asset table generator as a separate program on a front end folder and checks what it
 * writes. The same input must give the same bytes, a changed script must change the table, and a
 * folder that lacks its page must be refused. The tests start the program through generate() and
 * read its results back with slurp(), all below one temporary folder that exists for the length of
 * a single test.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shell splits the command, so out is put in single quotes here and the caller must quote
// roots itself; neither path may hold a single quote. The result is the exit code, or -1 when the
// command did not end by a normal exit.
int generate(const fs::path& out, const std::string& roots) {
  const std::string cmd = std::string(ZARVO_GENERATOR) + " '" + out.string() + "' " + roots + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GeneratorTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("zarvo-gen-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(GeneratorTest, SameFrontEndGivesByteIdenticalOutput) {
  const std::string dist = std::string("'") + ZARVO_FIXTURE_DIST + "'";
  ASSERT_EQ(generate(dir / "one", dist), 0);
  ASSERT_EQ(generate(dir / "two", dist), 0);
  for (const char* name : {"asset_table.cpp", "zarvo_assets.bin"}) {
    const auto a = slurp(dir / "one" / name), b = slurp(dir / "two" / name);
    // slurp() gives an empty string for a file it cannot open, so two missing outputs would
    // otherwise compare as equal.
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_EQ(a, b) << name;
  }
  // An unchanged front end leaves the outputs untouched (no rebuild follows).
  const auto before = fs::last_write_time(dir / "one" / "asset_table.cpp");
  ASSERT_EQ(generate(dir / "one", dist), 0);
  EXPECT_EQ(fs::last_write_time(dir / "one" / "asset_table.cpp"), before);
  // Keys carry no trace of the build machine's folders.
  EXPECT_EQ(slurp(dir / "one" / "asset_table.cpp").find(ZARVO_FIXTURE_DIST), std::string::npos);
}

TEST_F(GeneratorTest, ChangedFileChangesTheTable) {
  fs::copy(ZARVO_FIXTURE_DIST, dir / "dist", fs::copy_options::recursive);
  ASSERT_EQ(generate(dir / "a", "'" + (dir / "dist").string() + "'"), 0);
  // The unnamed stream closes at the end of this statement, so the added line is in the file
  // before the second run reads it.
  std::ofstream(dir / "dist" / "assets" / "app.js", std::ios::app) << "// changed\n";
  ASSERT_EQ(generate(dir / "b", "'" + (dir / "dist").string() + "'"), 0);
  EXPECT_NE(slurp(dir / "a" / "asset_table.cpp"), slurp(dir / "b" / "asset_table.cpp"));  // the script hash moved
}

TEST_F(GeneratorTest, RefusesAFrontEndWithoutItsPage) {
  fs::create_directories(dir / "empty-ish");
  std::ofstream(dir / "empty-ish" / "a.js") << "x";
  // The exact code matters: a shell that cannot find the generator answers 127, which a plain "not
  // zero" check would take for a refusal.
  EXPECT_EQ(generate(dir / "out", "'" + (dir / "empty-ish").string() + "'"), 1);
  EXPECT_EQ(generate(dir / "out", "'" + (dir / "missing").string() + "'"), 1);
}

}  // namespace
