// The program's folder: beside the program in a build folder, the per-user
// folder once the program is installed (a system folder such as /usr/bin is
// never written to, even by a user allowed to).
#include "common/user_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace vema {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
  const char* name;
  const char* program;        // the executable's folder, in the scratch folder
  const char* data;           // created beside it when not empty
  bool installed;             // the per-user folder is the program's folder
  const char* examples_link;  // where user/examples points; "" none
};

class ProgramFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolder, IsThePerUserFolderOnlyForAnInstalledProgram) {
  const FolderCase& c = GetParam();
  testing::TempDir root;
  const std::string program = root.file(c.program);
  fs::create_directories(program);
  if (*c.data != '\0') fs::create_directories(root.file(c.data));
  const std::string user = root.file("home/data/vema-scheduler");

  const std::string folder = program_folder_for(program, user);
  EXPECT_EQ(folder, c.installed ? user : program);
  EXPECT_EQ(fs::exists(user), c.installed);
  const fs::path link = fs::path(user) / "examples";
  if (*c.examples_link == '\0') {
    EXPECT_FALSE(fs::is_symlink(link));
  } else {
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path(root.file(c.examples_link)));
    // Opened again: the link stays as it is.
    EXPECT_EQ(program_folder_for(program, user), user);
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ProgramFolder,
    ::testing::Values(FolderCase{"build_folder", "build", "", false, ""},
                      FolderCase{"installed", "usr/bin", "usr/share/vema-scheduler/examples", true,
                                 "usr/share/vema-scheduler/examples"},
                      FolderCase{"installed_without_examples", "opt/vema/bin",
                                 "opt/vema/share/vema-scheduler", true, ""},
                      FolderCase{"bin_of_something_else", "usr/bin", "usr/share/other", false, ""},
                      FolderCase{"not_a_bin_folder", "usr/lib/vema",
                                 "usr/lib/share/vema-scheduler/examples", false, ""}),
    [](const ::testing::TestParamInfo<FolderCase>& p) { return std::string(p.param.name); });

// A folder "examples" the planner made in the per-user folder is theirs.
TEST(ProgramFolderTest, KeepsTheUsersOwnExamplesFolder) {
  testing::TempDir root;
  fs::create_directories(root.file("usr/bin"));
  fs::create_directories(root.file("usr/share/vema-scheduler/examples"));
  const std::string user = root.file("data/vema-scheduler");
  fs::create_directories(fs::path(user) / "examples");
  EXPECT_EQ(program_folder_for(root.file("usr/bin"), user), user);
  EXPECT_FALSE(fs::is_symlink(fs::path(user) / "examples"));
  EXPECT_TRUE(fs::is_directory(fs::path(user) / "examples"));
}

}  // namespace
}  // namespace vema
